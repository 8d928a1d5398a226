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
#include <string_view>
#include <utility>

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

#if defined(TARVEX_CHECKED_STORES)
void SetWalkRoomForTest(std::ptrdiff_t room) { room_for_test = room; }
#endif
