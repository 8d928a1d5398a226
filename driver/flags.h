// The argument walk's helpers: the value rule and the formatting and information flags.
#ifndef TARVEX_DRIVER_FLAGS_H
#define TARVEX_DRIVER_FLAGS_H

#include <cstdint>
#include <span>
#include <string>

// Where the walk ends before its last argument: the report to make and the
// exit status after it.
struct WalkStop {
  bool stops = false;
  std::string message;
  int status = 1;
  bool collision = false;  // two streams of the run would share a file
  explicit operator bool() const { return stops; }
};

// A stop whose report is the printf-style message.
[[gnu::format(printf, 1, 2)]] WalkStop Stop(const char* format, ...);

// A stop whose report is `message`, with status 0 once it is written: -V and -u.
WalkStop StopWithStatusZero(const char* message);

// The value of the flag argv[i]: the text after its letter if there is any,
// else the next argument unless it is missing or begins with "-" (then i is
// moved onto it). nullptr when the flag has no value.
const char* TakeValue(int argc, char** argv, int& i);

// Reads a decimal integer: leading white space, an optional sign, at least
// one digit; what follows is ignored. False if there is no integer, or if it
// does not fit in 32 bits.
bool ReadInteger(const char* text, int32_t* value);

// Reads a decimal number directly followed by one character: leading white
// space, an optional sign, digits with an optional decimal point (at least
// one digit), an optional exponent that has digits. The number is the longest
// such text; the character after it is the unit, whatever it is. Names such
// as "nan" and "inf" and hexadecimal numbers are not numbers. False unless
// both are read.
bool ReadNumberAndUnit(const char* text, float* value, char* unit);

// What a formatting flag sets, read and checked but not yet acted on.
struct Setting {
  char letter = 0;             // the flag: p f s v t T l L n
  const char* text = nullptr;  // the option text; nullptr: absent
  int style = 0;               // -p: 1 fixed, 2 varying, 3 symbol
  int32_t tab_in = 0;          // -t with a text
  float tab_out = 0.0f;        // -T with a text
  char tab_unit = 0;
  int32_t number_interval = 0;  // -l
  int64_t first_line = 1;       // -L; last_line 0: to the end
  int64_t last_line = 0;
};

// Reads the flag argv[i] of any letter but r, i, o, e, consuming a separate
// value where the flag takes one, and checks it; `style_chosen`: an earlier
// -p was read. Returns where the walk stops, if it stops there (-V and -u
// always do); else `setting` holds what the flag sets. Sets nothing itself,
// so that the look at the names can read the line as the walk will.
WalkStop ReadFormattingOrInformationFlag(int argc, char** argv, int& i, bool raw_mode,
                                         bool style_chosen, Setting& setting);

// Acts on a formatting flag that was read: sets the run state.
void ApplySetting(const Setting& setting);

// The texts of -V and -u.
extern const char* const kVersionLine;
extern const char* const kUsageLine;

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

#endif  // TARVEX_DRIVER_FLAGS_H
