// The -l and -L flags: the lines numbered and the lines written.
#ifndef TARVEX_DRIVER_LINE_FLAGS_H
#define TARVEX_DRIVER_LINE_FLAGS_H

#include "driver/stop.h"

// -l, its text attached: every line numbered, or, with N attached, the
// number shown on the lines whose number is a multiple of N. Sets
// number_interval, or returns the flag's stop.
WalkStop NumberInterval(const char* arg);

// -L, its text attached: lines A to B written ("-LA-B"), from A to the end
// ("-LA-"), or every line again ("-L"). Sets first_line and last_line, or
// returns the flag's stop.
WalkStop LineRange(const char* arg);

#endif  // TARVEX_DRIVER_LINE_FLAGS_H
