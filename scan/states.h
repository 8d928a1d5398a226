// The scanner's twelve states, by name: the rows (rows.h) act in them, and
// the tests name them from here, so that a table of the tests and the program
// cannot mean different states by one number.
#ifndef TARVEX_SCAN_STATES_H
#define TARVEX_SCAN_STATES_H

// It opens no namespace: rows.h includes it inside the scanner's unnamed
// namespace, where a type of the file's own lets the compiler build the
// engines tighter than a type seen by other files (bench/callgrind.sh shows
// it), and the tests at the top level. So the test hooks, which both sides
// see, pass a state as its number.

// clang-format off
enum class State {  // ORDER STATES
  START = 1,       // ordinary C text
  SLASH,           // a "/" read in C text, not yet written
  COMMENT,         // inside "/*"; a comment object is open
  LINE_COMMENT,    // inside "//"; a comment object is open
  INCLUSION,       // markup opened by "/*@"
  LINE_INCLUSION,  // markup opened by "//@"
  INCLUSION_STAR,  // a "*" read in markup, not yet written
  COMMENT_STAR,    // a "*" just written in a "/*" comment
  STRING_LIT,      // a string object is open
  STRING_ESCAPE,   // after a backslash in a string
  CHAR_LIT,        // a character object is open
  CHAR_ESCAPE,     // after a backslash in a character literal
};
// clang-format on
constexpr int kStates = 12;

#endif  // TARVEX_SCAN_STATES_H
