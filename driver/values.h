// The values of flags: the value rule and the number readers.
#ifndef TARVEX_DRIVER_VALUES_H
#define TARVEX_DRIVER_VALUES_H

#include <cstdint>

// Whether a flag of this letter takes a value that may be a separate
// argument: i o e p f s v.
bool TakesValue(char letter);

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

#endif  // TARVEX_DRIVER_VALUES_H
