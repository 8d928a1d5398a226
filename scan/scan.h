// The scanner's interface: Scan, which turns C text into Kesra markup with
// tab expansion, and the engines it may take.
// The map of the scanner's parts: CONTRIBUTING.md, "The scanner's files".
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

// Ends the run with a report of the file about to be converted where its
// lines are to be numbered (-l) while tabs are written as tab-stop
// operators, which a number's columns would not move. Call it before
// anything of the file is written.
void RefuseNumbersBesideTabOperators();

// The engines that copy the bytes no state acts on: 64 bytes at a time, in
// vectors of 32 with AVX2 or of 16 with SSE2 or NEON (arm64), or a byte at a
// time. All write the same markup; Scan takes the fastest the processor has,
// unless a test chose another (test_hooks.h).
enum class ScanEngine { AVX2, SSE2, NEON, BYTES };

// Whether this build has `engine`, for some processor of its family.
bool IsBuiltEngine(ScanEngine engine);

// Whether this build and processor can take `engine`.
bool CanUseEngine(ScanEngine engine);

#endif  // TARVEX_SCAN_SCAN_H
