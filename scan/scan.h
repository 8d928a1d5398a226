// The scanner: C text in, Kesra markup out, with tab expansion.
#ifndef TARVEX_SCAN_SCAN_H
#define TARVEX_SCAN_SCAN_H

#include <cstddef>
#include <string_view>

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

// The walks that copy the bytes no state acts on: 32 bytes at a time with
// AVX2, 16 at a time with SSE2 or with NEON (arm64), or a byte at a time.
// All write the same markup; Scan takes the fastest the processor has unless
// told otherwise.
enum class ScanWalk { AVX2, SSE2, NEON, BYTES };

// Whether this build and processor can take `walk`.
bool CanUseWalk(ScanWalk walk);

// Makes Scan take `walk` from now on. Returns false, changing nothing, when
// it cannot.
bool UseWalk(ScanWalk walk);

// Every byte that some state acts on rather than copies, in increasing
// order, found from the state tables themselves: for tests and fuzzing that
// must reach every row.
std::string_view ActedOnBytes();

// For tests: the first byte on which a vector mask of `walk` disagrees with
// the bytes it is meant to stop at (those its state's rows act on, and the
// newline), or -1 when all agree.
int FirstMaskMismatch(ScanWalk walk);

#if defined(TARVEX_CHECKED_STORES)
// Checked builds end the process when a store of the vector walk could pass
// the end of the output buffer. This sets the room the walk makes before
// each vector (0: the computed room), so that a test can see the check fire.
void SetWalkRoomForTest(std::ptrdiff_t room);
#endif

#endif  // TARVEX_SCAN_SCAN_H
