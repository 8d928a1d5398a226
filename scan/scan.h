// The scanner: C text in, Kesra markup out, with tab expansion.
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

// Writes one tab for the current line_pos, which already counts the tab's
// own column, and moves line_pos on to the tab stop.
void EmitTab(Output& out);

#endif  // TARVEX_SCAN_SCAN_H
