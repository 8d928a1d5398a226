// Scan, put together from the scanner's parts: each part stands in a file of
// its own and is included here, in one translation unit, so that every engine
// has the rows and the tabs inlined into it. Then Scan itself; the hooks the
// tests use come last, in the tests' build alone.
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
#include "stream/text_stream.h"

// clang-format off
#include "scan/rows.inc"       // the states and what each does with each character
#include "scan/room.inc"       // stores in room made beforehand, checked in checked builds
#include "scan/tabs.inc"       // tabs, as spaces or as tab-stop operators
#include "scan/reading.inc"    // the rows read at compile time: what each state acts on
#include "scan/stops.inc"      // where each engine stops, found from the rows
#include "scan/written.inc"    // the rows a vector engine writes itself, with one store
#include "scan/step_room.inc"  // the room an engine makes before each step
#include "scan/position.inc"   // the position, and the rows' views of the streams
#include "scan/hits.inc"       // a byte handed to the rows, and the byte engine
#include "scan/engines.inc"    // the vector engines and the choice of an engine
// clang-format on

int Scan(Input& in, Output& out) {
  State state = State::START;
  StreamIo io{out, in};
  for (;;) {
    State before = state;
    if (!converter(state, in, out)) return 0;
    if (state != before) continue;  // the engine moved on: convert in the new state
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

#if defined(TARVEX_TEST_HOOKS)
#include "scan/test_hooks.inc"  // for the tests alone, never in the program that ships
#endif
