// The look at the names on the command line before the walk: it opens
// nothing, and tells what each open of the walk would meet, so that a
// command line on which two streams would share a file is refused before
// anything is written or read.
#ifndef TARVEX_DRIVER_NAMES_H
#define TARVEX_DRIVER_NAMES_H

#include <set>

#include "driver/files.h"
#include "driver/flags.h"

// The walk's files as the look sees them. Where an open would fail, or only
// the open itself can tell which file a name reaches, the look ends with a
// stop that is no collision: the walk then meets that name for real.
struct NotingFiles {
  static constexpr bool kAtRun = false;
  RunFiles files;
  std::set<FileKey> created;  // files the walk will have created by now

  WalkStop OpenInput(const char* name) { return LookAtInput(name, false); }
  WalkStop ConvertFile(const char* name, bool to_standard_output);
  WalkStop OpenOutput(const char* name);
  WalkStop OpenErrorFile(const char* name);

 private:
  WalkStop LookAtInput(const char* name, bool to_standard_output);
};

#endif  // TARVEX_DRIVER_NAMES_H
