// The run's opens: each input, -o and -e file is opened, then its act is put
// to the guard (guard.h) with the file the open reached, before a byte is
// read from it or it is emptied; and the closed standard descriptors are
// filled first, so that no file the run opens takes their place.
#ifndef TARVEX_DRIVER_OPENING_FILES_H
#define TARVEX_DRIVER_OPENING_FILES_H

#include "driver/stop.h"
#include "stream/text_stream.h"

// Opens `name` as the input `in` and makes it the file of the position: the
// read's act. Refuses a directory.
WalkStop OpenInput(const char* name, Input& in);
// -o: the output, created or emptied once the guard lets it; a name for a
// standard stream goes on in that stream.
WalkStop OpenOutput(const char* name);
// -e: later diagnostics go to the named file. A name for an earlier -e file
// or a standard stream goes on in that stream.
WalkStop OpenErrorFile(const char* name);

// Fills a closed standard descriptor with an empty file of its own that
// takes no writes: otherwise the first file opened would take its place, and
// reports or the document would be written into it. A write to it then
// fails, by whatever name, and is reported as such.
void GuardStandardDescriptors();

#endif  // TARVEX_DRIVER_OPENING_FILES_H
