// The readers of the -l and -L values: the lines numbered and the lines written.
#ifndef TARVEX_DRIVER_LINE_FLAGS_H
#define TARVEX_DRIVER_LINE_FLAGS_H

#include "driver/flags.h"

// -l, its text attached: every line numbered, or, with N attached, the
// number shown on the lines whose number is a multiple of N.
WalkStop ReadNumberInterval(const char* arg, Setting& setting);

// -L, its text attached: lines A to B written ("-LA-B"), from A to the end
// ("-LA-"), or every line again ("-L").
WalkStop ReadLineRange(const char* arg, Setting& setting);

#endif  // TARVEX_DRIVER_LINE_FLAGS_H
