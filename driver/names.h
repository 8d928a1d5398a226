// The look at the names on the command line, before anything is opened: the
// inputs it names, and the walk's opens as the names show them, so that a
// line whose names already show a collision is refused before anything is
// written or read.
#ifndef TARVEX_DRIVER_NAMES_H
#define TARVEX_DRIVER_NAMES_H

#include <unistd.h>

#include <vector>

#include "driver/flags.h"
#include "driver/guard.h"

// Every input the line names, in order: each file parameter, in either
// mode, and each -i value, taken by the value rule wherever it stands,
// whether or not the walk would reach it or accept it.
std::vector<const char*> InputNames(int argc, char** argv);

// The walk's opens as the look makes them: each name is resolved as it
// stands now and handed to the guard, and nothing is opened. Where the open
// would fail, or the look cannot tell what a name reaches (a link to no
// file yet), the look ends with a stop that is no collision: the walk then
// meets that name for real, and its open decides.
struct LookingFiles {
  Guard guard;

  WalkStop OpenInput(const char* name) { return LookAtInput(name, false); }
  WalkStop ConvertFile(const char* name, bool to_standard_output);
  WalkStop OpenOutput(const char* name) { return LookAtWritten(name, STDOUT_FILENO); }
  WalkStop OpenErrorFile(const char* name) { return LookAtWritten(name, STDERR_FILENO); }
  void Apply(const Setting&) {}  // the look sets nothing

 private:
  WalkStop LookAtInput(const char* name, bool to_standard_output);
  WalkStop LookAtWritten(const char* name, int first);
};

#endif  // TARVEX_DRIVER_NAMES_H
