// The run's own opens, as the walk makes them: each input, -o and -e file is
// opened, then handed to the guard (guard.h) with the file the open reached,
// before a byte is read from it or it is emptied; and the closed standard
// descriptors are filled first, so that no file the run opens takes their
// place.
#ifndef TARVEX_DRIVER_OPENING_FILES_H
#define TARVEX_DRIVER_OPENING_FILES_H

#include <sys/types.h>

#include <map>
#include <optional>

#include "driver/flags.h"
#include "driver/guard.h"
#include "stream/text_stream.h"

// The walk's files as the run opens them.
struct OpeningFiles {
  Guard guard;
  Input input;  // the input being converted

  // Opens `name` as the input and makes it the file of the position.
  // Refuses a directory.
  WalkStop OpenInput(const char* name, bool to_standard_output = false);
  // -o: the output, created or emptied at once; a name for standard output
  // or standard error continues that stream instead.
  WalkStop OpenOutput(const char* name);
  // -e: later diagnostics go to the named file. A file an earlier -e wrote
  // goes on where that one left off; a name for standard error or standard
  // output continues that stream.
  WalkStop OpenErrorFile(const char* name);
  void Apply(const Setting& setting) { ApplySetting(setting); }

 private:
  Output file_output;                        // the stream opened by -o
  Output error_file;                         // the stream opened by -e
  std::optional<FileKey> error_file_key;     // the file error_file writes
  std::map<FileKey, off_t> error_file_ends;  // where each closed -e file left off
};

// Fills a closed standard descriptor with an empty file of its own that
// takes no writes: otherwise the first file opened would take its place, and
// reports or the document would be written into it. A write to it then
// fails, by whatever name, and is reported as such.
void GuardStandardDescriptors();

#endif  // TARVEX_DRIVER_OPENING_FILES_H
