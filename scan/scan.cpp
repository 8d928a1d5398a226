// Scan, put together from the scanner's parts: each part stands in a file of
// its own and is included here, in one translation unit, so that every walk
// has the rows and the tabs inlined into it. Then Scan itself, and the hooks
// the tests use.
#include "scan/scan.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <immintrin.h>
#endif
#if defined(__aarch64__)
#include <arm_neon.h>
#endif

#include "driver/run_state.h"
#include "scan/test_hooks.h"
#include "stream/text_stream.h"

// clang-format off
#include "scan/rows.inc"     // the states and what each does with each character
#include "scan/room.inc"     // stores in room made beforehand, checked in checked builds
#include "scan/tabs.inc"     // tabs, as spaces or as tab-stop operators
#include "scan/derived.inc"  // what the walks know of the rows, found at compile time
#include "scan/walks.inc"    // the walks over runs of ordinary bytes, and their choice
#include "scan/show_derived.inc"  // what derived.inc finds, as text (tables.txt)
// clang-format on

int Scan(Input& in, Output& out) {
  State state = State::START;
  StreamIo io{out, in};
  for (;;) {
    State before = state;
    if (!convert_run(state, in, out)) return 0;
    if (state != before) continue;  // the walk moved on: convert in the new state
    int c = Next(in);
    if (c == kEnd) break;
#if defined(TARVEX_COUNT_HITS)
    ++hit_count.single;
#endif
    if (!Act(state, c, io)) return 0;
  }
  if (in.read_failed) return 0;  // the caller reports it
  return FinishAtEnd(state, out);
}

// ---------------------------------------------------------------------------
// For the tests (test_hooks.h).

void EmitTab(Output& out) {
  int64_t gap;
  if (!PutTabInOneStore(out, line_pos, gap)) gap = EmitLongTab(out, line_pos);
  CountTabGap(gap);
}

bool IsBuiltWalk(ScanWalk walk) { return IsBuilt(walk); }

bool CanUseWalk(ScanWalk walk) { return HasWalk(walk); }

bool UseWalk(ScanWalk walk) {
  if (!HasWalk(walk)) return false;
  convert_run = ConvertRunOf(walk);
  return true;
}

std::string_view ActedOnBytes() { return {kActedOn.first.data(), kActedOn.second}; }

int FirstMaskMismatch(ScanWalk walk) {
  switch (walk) {
#if defined(__SSE2__)
#if defined(__x86_64__)
  case ScanWalk::AVX2: return HasWalk(walk) ? avx2::FirstMaskMismatch() : -1;
#endif
  case ScanWalk::SSE2: return sse2::FirstMaskMismatch();
#endif
#if defined(__aarch64__)
  case ScanWalk::NEON: return neon::FirstMaskMismatch();
#endif
  default: return -1;  // the byte walk reads the sets themselves
  }
}

std::ptrdiff_t WalkRoomPerStep() { return RoomFor(kStep); }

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

int FinishRows(int state, Output& out) { return FinishAtEnd(static_cast<State>(state), out); }

#if defined(TARVEX_CHECKED_STORES)
void SetWalkRoomForTest(std::ptrdiff_t room) { room_for_test = room; }

namespace {

// How far past `from` the stores checked since `furthest_store` was cleared reached.
std::ptrdiff_t StoredPast(const char* from) {
  if (furthest_store == 0) return 0;
  return static_cast<std::ptrdiff_t>(furthest_store - reinterpret_cast<uintptr_t>(from));
}

// Runs the row for byte b in `state` as a walk hands it to the rows, the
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

#if defined(__SSE2__)
namespace written = sse2;
#elif defined(__aarch64__)
namespace written = neon;
#endif

// Writes the row for byte b in state S as a vector walk writes it itself,
// and returns how far it stored; -1 where no walk of this build writes rows
// itself (the byte walk hands every byte to the rows).
template <State S>
std::ptrdiff_t StoredByTheWalk(unsigned char b) {
#if defined(__SSE2__) || defined(__aarch64__)
  static Output out;
  AttachOutput(out, -1);
  const unsigned char text[] = {b, 'x'};  // a character follows, as the walk asks
  line_num = 1;
  line_pos = 0;
  Cursor at;
  at.From(out, text);
  uint64_t lines = 0;
  furthest_store = 0;
  if (!written::TakeWrittenHit<S>(text, text + 2, text, lines, at, out, SpacedTabMask())) return 0;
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
        stores.push_back({static_cast<int>(S), b, after, kCopiesRuns[static_cast<int>(S)], false,
                          t.io.written, StoredThroughTheRows(S, b, after)});
      });
      if constexpr (kCopiesRuns[static_cast<int>(S)]) {
        if (kRowKinds<S>[b] != RowKind::OTHER) {
          const std::ptrdiff_t stored = StoredByTheWalk<S>(static_cast<unsigned char>(b));
          if (stored >= 0)
            stores.push_back({static_cast<int>(S), b, 'x', true, true, MostWritten(S, b), stored});
        }
      }
    }
  });
  return stores;
}
#endif
