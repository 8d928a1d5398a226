// --help and --version, and the list of flags they and the tests show.
#ifndef TARVEX_DRIVER_HELP_H
#define TARVEX_DRIVER_HELP_H

#include <span>

// A flag as --help shows it: the flag, what follows it (after a space if the
// value may be a separate argument), and its meaning.
struct FlagLine {
  const char* flag;
  const char* value;
  const char* meaning;
};

// Every flag the program takes, in the order of --help. The tests check that
// --help, the completion and the manual each name every one of them.
extern const std::span<const FlagLine> kFlags;

// Answers a command line that is "--help" or "--version" alone, the words a
// newcomer tries first, on standard output with status 0, and ends the
// process. Any other command line returns at once: elsewhere these words
// stay unknown flags, as every other long word does.
void AnswerHelpOrVersion(int argc, char** argv);

#endif  // TARVEX_DRIVER_HELP_H
