// The look at the names on the command line before the walk: a command line
// whose -o or -e would write over a file the run reads is refused before
// anything is opened for writing or read.
#ifndef TARVEX_DRIVER_NAMES_H
#define TARVEX_DRIVER_NAMES_H

// Each notes a name the walk would open, as it meets it. A collision of two
// existing files is refused at once, with a fatal report; where the walk
// would stop at the name, WalkEnds is thrown.

// A file parameter, or the -i file. `to_standard_output`: the document goes
// to standard output at that moment.
void NoteInput(const char* name, bool to_standard_output);
void NoteOutput(const char* name);     // the -o file
void NoteErrorFile(const char* name);  // an -e file

#endif  // TARVEX_DRIVER_NAMES_H
