// Scan itself, and with it every part of the scanner, in one translation unit,
// so that every engine has the rows and the tabs inlined into it; the hooks
// the tests use come last, in the tests' build alone.
// The map of the scanner's parts: CONTRIBUTING.md, "The scanner's files".
#include "scan/scan.h"

#include "scan/engines.h"
#include "scan/hits.h"
#include "scan/lines.h"
#include "scan/position.h"
#include "scan/rows.h"
#include "stream/text_stream.h"

int Scan(Input& in, Output& out) {
  if (lines::NumberedOrCut()) return lines::Scan(in, out);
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
  return FinishAtEnd(state, io);
}

void RefuseNumbersBesideTabOperators() {
  if (lines::Numbered() && !tab_by_spacing) Fatal("-l: line numbers need tabs written as spaces");
}

#if defined(TARVEX_TEST_HOOKS)
#include "scan/test_hooks_impl.h"  // for the tests alone, never in the program that ships
#endif
