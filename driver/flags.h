// The flags that format the document or ask for information.
#ifndef TARVEX_DRIVER_FLAGS_H
#define TARVEX_DRIVER_FLAGS_H

#include "driver/stop.h"

// Acts on the flag argv[i] of any letter but r, i, o, e: reads it, taking a
// separate value where the flag takes one, checks it and sets the run state.
// `style_chosen`: an earlier -p was met, set by this one. Returns where the
// walk stops, if it stops there (-V and -u always do).
WalkStop FormattingOrInformationFlag(int argc, char** argv, int& i, bool raw_mode,
                                     bool& style_chosen);

// The texts of -V and -u.
extern const char* const kVersionLine;
extern const char* const kUsageLine;

#endif  // TARVEX_DRIVER_FLAGS_H
