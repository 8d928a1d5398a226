// The command-line walk: the two modes, the streams and the file parameters.
#ifndef TARVEX_DRIVER_WALK_H
#define TARVEX_DRIVER_WALK_H

// Guards the standard descriptors, sets the run state to its defaults, then
// acts on each argument in turn, and ends the process with status 0 or 1.
[[noreturn]] void WalkCommandLine(int argc, char** argv);

#endif  // TARVEX_DRIVER_WALK_H
