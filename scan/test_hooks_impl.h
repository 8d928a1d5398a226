// The hooks the tests and the fuzz targets use, declared in test_hooks.h:
// compiled only into the core that the tests link, never into the program
// that ships. scan.cpp includes it last, where TARVEX_TEST_HOOKS is defined.
// The map of the scanner's parts: CONTRIBUTING.md, "The scanner's files".
#ifndef TARVEX_SCAN_TEST_HOOKS_IMPL_H
#define TARVEX_SCAN_TEST_HOOKS_IMPL_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "driver/run_state.h"
#include "scan/engines.h"
#include "scan/position.h"
#include "scan/reading.h"
#include "scan/room.h"
#include "scan/rows.h"
#include "scan/scan.h"
#include "scan/show_tables.h"
#include "scan/step_room.h"
#include "scan/stops.h"
#include "scan/tabs.h"
#include "scan/test_hooks.h"
#include "scan/written.h"
#include "stream/text_stream.h"

void WriteTabForTest(Output& out) {
  int64_t gap;
  if (!PutTabInOneStore(out, line_pos, gap)) gap = EmitLongTab(out, line_pos);
  CountTabGap(gap);
}

ScanEngine DispatchedEngine() { return FastestEngine(); }

bool UseEngine(ScanEngine engine) {
  if (!CanUseEngine(engine)) return false;
  converter = ConverterOf(engine);
  return true;
}

std::string_view ActedOnBytes() { return {kActedOn.first.data(), kActedOn.second}; }

int FirstMaskMismatch(ScanEngine engine) {
  switch (engine) {
#if defined(__SSE2__)
#if defined(__x86_64__)
  case ScanEngine::AVX2: return CanUseEngine(engine) ? avx2::FirstMaskMismatch() : -1;
#endif
  case ScanEngine::SSE2: return sse2::FirstMaskMismatch();
#endif
#if defined(__aarch64__)
  case ScanEngine::NEON: return neon::FirstMaskMismatch();
#endif
  default: return -1;  // the byte engine reads the sets themselves
  }
}

std::ptrdiff_t RoomPerStep() { return RoomFor(kStep); }

namespace {

// The operations of a row on a RowIo.
struct RowIoOps {
  RowIo& io;
  template <std::size_t N>
  void Put(const char (&text)[N]) {
    io.Put(std::string_view(text, N - 1));
  }
  void Copy(int c) { io.Copy(c); }
  void Tab() { io.Tab(); }
  void EndLine() { io.Copy('\n'); }
  void PageBreak() { io.Put("\n@NP\n"); }
  void Warn(const char* message) { io.Warn(message); }
  int Peek() { return io.Peek(); }
  void Take() { io.Take(); }
  bool ReadFailed() const { return false; }
};

}  // namespace

bool ActOnRow(int& state, int c, RowIo& io) {
  State s = static_cast<State>(state);
  RowIoOps ops{io};
  const bool going = Act(s, c, ops);
  state = static_cast<int>(s);
  return going;
}

namespace {

// What the end of the input writes, written to `out` as Scan writes it.
struct EndIo {
  Output& out;
  template <std::size_t N>
  void Put(const char (&text)[N]) {
    PutString(out, std::string_view(text, N - 1));
  }
  void Copy(int c) { PutChar(out, static_cast<char>(c)); }
  void EndLine() { Copy('\n'); }
};

}  // namespace

int FinishRows(int state, Output& out) {
  EndIo io{out};
  return FinishAtEnd(static_cast<State>(state), io);
}

#if defined(TARVEX_CHECKED_STORES)
void SetRoomPerStepForTest(std::ptrdiff_t room) { room_for_test = room; }

namespace {

// How far past `from` the stores checked since `furthest_store` was cleared reached.
std::ptrdiff_t StoredPast(const char* from) {
  if (furthest_store == 0) return 0;
  return static_cast<std::ptrdiff_t>(furthest_store - reinterpret_cast<uintptr_t>(from));
}

}  // namespace

std::ptrdiff_t CheckedStoreReach(std::ptrdiff_t room, std::ptrdiff_t size) {
  static Output out;
  AttachOutput(out, -1);
  char* const at = out.end - room;
  furthest_store = 0;
  CheckRoom(out, at, size);
  return StoredPast(at);
}

namespace {

// Runs the row for byte b in `state` as an engine hands it to the rows, the
// byte after it being `after` (kEnd: none), and returns how far past
// out.next it stored without looking at the room.
std::ptrdiff_t StoredThroughTheRows(State state, int b, int after) {
  static Input in;  // too large for a stack
  static Output out;
  std::string text(1, static_cast<char>(b));
  if (after != kEnd) text += static_cast<char>(after);
  AttachMemoryInput(in, text);
  Refill(in);
  AttachOutput(out, -1);
  out.failed = true;  // a flush drops what it holds
  line_num = 1;
  line_pos = 0;
  Cursor at;
  at.From(out, in.next);
  BlockIo io{in, out, at, in.next, in.end};
  furthest_store = 0;
  io.Take();
  Act(state, b, io);
  return StoredPast(out.buffer);
}

// The vector engine every processor of this build's family can take.
#if defined(__SSE2__)
namespace baseline_engine = sse2;
#elif defined(__aarch64__)
namespace baseline_engine = neon;
#endif

// Writes the row for byte b in state S as a vector engine writes it itself,
// and returns how far it stored; -1 where no engine of this build writes rows
// itself (the byte engine hands every byte to the rows).
template <State S>
std::ptrdiff_t StoredByTheEngine(unsigned char b) {
#if defined(__SSE2__) || defined(__aarch64__)
  static Output out;
  AttachOutput(out, -1);
  const unsigned char text[] = {b, 'x'};  // a character follows, as the engine asks
  line_num = 1;
  line_pos = 0;
  Cursor at;
  at.From(out, text);
  uint64_t lines = 0;
  furthest_store = 0;
  if (!baseline_engine::TakeWrittenHit<S>(text, text + 2, text, lines, at, out, SpacedTabMask()))
    return 0;
  return StoredPast(out.buffer);
#else
  (void)b;
  return -1;
#endif
}

}  // namespace

std::vector<RowStore> MeasureRowStores() {
  std::vector<RowStore> stores;
  ForEachState([&stores](auto s) {
    constexpr State S = s.value;
    for (int b = 0; b < 256; ++b) {
      ForEachTrial(S, b, [&](const Trial& t) {
        int after = t.io.peeked;
        if (after == kAnyCharacter) {  // a byte the row does not compare the look-ahead to
          after = 0;
          while (std::count(t.io.compared.begin(), t.io.compared.begin() + t.io.compared_count,
                            after) > 0) {
            ++after;
          }
        }
        stores.push_back({static_cast<int>(S), b, after, false, t.io.stored_in_room,
                          StoredThroughTheRows(S, b, after)});
      });
      if constexpr (kCopiesRuns[static_cast<int>(S)]) {
        if (kRowKinds<S>[b] != RowKind::OTHER) {
          const std::ptrdiff_t stored = StoredByTheEngine<S>(static_cast<unsigned char>(b));
          if (stored >= 0)
            stores.push_back({static_cast<int>(S), b, 'x', true, MostStoredInRoom(S, b), stored});
        }
      }
    }
  });
  return stores;
}
#endif

#endif  // TARVEX_SCAN_TEST_HOOKS_IMPL_H
