// The scanner: C text in, Kesra markup out, with tab expansion. Its parts,
// each in a file of its own under scan/, all put in one translation unit by
// scan.cpp so that the engines inline the rows:
// - states.h: the states, which the tests name too; rows.inc: their rows
//   (Act), and what a row may do;
// - room.inc: the stores made in room made beforehand; tabs.inc: tabs;
// - what the engines learn of the rows at compile time: reading.inc (the
//   rows read), stops.inc (where each engine stops), written.inc (the rows a
//   vector engine writes itself), step_room.inc (the room per step), all of
//   it written out in tables.txt;
// - the engines that carry Scan through the text: position.inc (the
//   position and the rows' views of the streams), hits.inc (a byte handed to
//   the rows, and the byte engine), vector_engine.inc (the vector engine,
//   once for every width), dispatch.inc (a state to an engine's code for it),
//   engines.inc (the widths and the choice of an engine);
// - test_hooks.inc (with show_tables.inc), for the tests alone.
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

// The engines that copy the bytes no state acts on: 64 bytes at a time, in
// vectors of 32 with AVX2 or of 16 with SSE2 or NEON (arm64), or a byte at a
// time. All write the same markup; Scan takes the fastest the processor has,
// unless a test chose another (test_hooks.h).
enum class ScanEngine { AVX2, SSE2, NEON, BYTES };

#endif  // TARVEX_SCAN_SCAN_H
