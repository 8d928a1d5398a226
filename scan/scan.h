// The scanner: C text in, Kesra markup out, with tab expansion. Its parts,
// each in a file of its own under scan/: the states and their rows
// (rows.inc), the stores made in room made beforehand (room.inc), tabs
// (tabs.inc), what the walks learn of the rows at compile time (derived.inc,
// its results in tables.txt), and the walks that carry Scan through the text
// (walks.inc, with runs.inc and dispatch.inc); scan.cpp puts them together.
#ifndef TARVEX_SCAN_SCAN_H
#define TARVEX_SCAN_SCAN_H

#include "stream/text_stream.h"

// Converts `in` from its current position to its end, writing markup to
// `out` and advancing line_num and line_pos. Returns 1 when the end was
// reached (warnings may have been reported), 0 after an error in the text
// ("@" in C text, or the input ending right after "/*" or "//"), or when
// the input could not be read: that one is left to the caller to report,
// since only the caller knows what the input is. An input that ends inside
// a markup inclusion ends the process with status 1.
int Scan(Input& in, Output& out);

#endif  // TARVEX_SCAN_SCAN_H
