// The scanner's tables read plainly, one character at a time: the reference
// the fast scanner is checked against.
#include "tests/plain_scan.h"

#include <cstdio>

#include "driver/run_state.h"

namespace plain {
namespace {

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

// Takes the next character and counts it toward the position. Every
// character taken from the input passes here exactly once; a look-ahead only
// peeks, so nothing is ever counted twice.
int Next(Input& in) {
  int c = ReadChar(in);
  if (c == '\n') {
    ++line_num;
    line_pos = 0;
  } else if (c != kEnd) {
    ++line_pos;
  }
  return c;
}

// A tab inside a comment closes the object so that the tab stands between objects.
void CommentTab(Output& out) {
  PutString(out, "\"}");
  EmitTab(out);
  PutString(out, "{@C \"");
}

// Writes what the input's end leaves open and reports it. Returns the result
// of the scan.
int FinishAtEnd(State state, Output& out) {
  switch (state) {  // ORDER STATES
  case State::START:
    return 1;
  case State::SLASH:
    PutString(out, "/\n");
    return 1;
  case State::COMMENT:
  case State::LINE_COMMENT:
  case State::COMMENT_STAR:
    PutString(out, "\"}\n");
    Report("C text ended inside a comment");
    return 1;
  case State::INCLUSION:
  case State::LINE_INCLUSION:
  case State::INCLUSION_STAR:
    Fatal("C text ended inside a Kesra inclusion");
  case State::STRING_LIT:
  case State::STRING_ESCAPE:
    PutString(out, "\"}\n");
    Report("C text ended inside a string literal");
    return 1;
  case State::CHAR_LIT:
  case State::CHAR_ESCAPE:
    PutString(out, "\"}\n");
    Report("C text ended inside a character literal");
    return 1;
  }
  return 1;
}

}  // namespace

void EmitTab(Output& out) {
  if (tab_by_spacing) {
    PutChar(out, ' ');
    while (line_pos % tab_in != 0) {
      PutChar(out, ' ');
      ++line_pos;
    }
    return;
  }
  while (line_pos % tab_in != 0) ++line_pos;
  float value = tab_out * static_cast<float>(line_pos / tab_in);
  char text[96];
  std::snprintf(text, sizeof text, " $>%.1f%ct ", static_cast<double>(value), tab_unit);
  PutString(out, text);
}

int Scan(Input& in, Output& out) {
  State state = State::START;
  for (;;) {
    int c = Next(in);
    if (c == kEnd) break;
  again:
    switch (state) {
    case State::START:
      switch (c) {
      case '\f': PutString(out, "\n@NP\n"); break;
      case '\t': EmitTab(out); break;
      case '#': PutString(out, "$$"); break;
      case '\\': PutString(out, "\"\\\\\""); break;
      case '{': PutString(out, "${"); break;
      case '}': PutString(out, "$}"); break;
      case '@': Report("@ character in C program text"); return 0;
      case '/': state = State::SLASH; break;
      case '\'': PutString(out, "{@L \""); state = State::CHAR_LIT; break;
      case '"': PutString(out, "{@S \""); state = State::STRING_LIT; break;
      default: PutChar(out, static_cast<char>(c)); break;
      }
      break;
    case State::SLASH:
      if (c == '*' || c == '/') {  // a comment, or markup if "@" follows
        int after = PeekChar(in);
        if (after == kEnd) {
          Report("unexpected end-of-file");
          return 0;
        }
        if (after == '@') {
          Next(in);
          state = c == '*' ? State::INCLUSION : State::LINE_INCLUSION;
        } else {
          PutString(out, c == '*' ? "{@C \"/*" : "{@C \"//");
          state = c == '*' ? State::COMMENT : State::LINE_COMMENT;
        }
        break;
      }
      PutChar(out, '/');  // a plain slash: the character after it is C text
      state = State::START;
      goto again;
    case State::COMMENT:
      switch (c) {
      case '\t': CommentTab(out); break;
      case '\n':  // the object is reopened only if the comment has more text
        if (PeekChar(in) != kEnd) PutString(out, "\"}\n{@C \"");
        break;
      case '\\': PutString(out, "\\\\"); break;
      case '"': PutString(out, "\\\""); break;
      case '*': PutChar(out, '*'); state = State::COMMENT_STAR; break;
      default: PutChar(out, static_cast<char>(c)); break;
      }
      break;
    case State::LINE_COMMENT:
      switch (c) {
      case '\t': CommentTab(out); break;
      case '\n': PutString(out, "\"}\n"); state = State::START; break;
      case '\\': PutString(out, "\\\\"); break;
      case '"': PutString(out, "\\\""); break;
      default: PutChar(out, static_cast<char>(c)); break;
      }
      break;
    case State::INCLUSION:
      if (c == '*') {
        state = State::INCLUSION_STAR;
      } else {
        PutChar(out, static_cast<char>(c));
      }
      break;
    case State::LINE_INCLUSION:
      PutChar(out, static_cast<char>(c));
      if (c == '\n') state = State::START;
      break;
    case State::INCLUSION_STAR:
      if (c == '/') {
        state = State::START;
      } else if (c == '*') {
        PutChar(out, '*');
      } else {
        PutChar(out, '*');
        PutChar(out, static_cast<char>(c));
        state = State::INCLUSION;
      }
      break;
    case State::COMMENT_STAR:
      state = State::COMMENT;
      switch (c) {
      case '/': PutString(out, "/\"}"); state = State::START; break;
      case '*': PutChar(out, '*'); state = State::COMMENT_STAR; break;
      case '\t': CommentTab(out); break;
      case '\n': PutString(out, "\"}\n{@C \""); break;  // no look-ahead here
      case '\\': PutString(out, "\\\\"); break;
      case '"': PutString(out, "\\\""); break;
      default: PutChar(out, static_cast<char>(c)); break;
      }
      break;
    case State::STRING_LIT:
      switch (c) {
      case '\t':
        Report("replaced tab character in string by \\t");
        PutString(out, "\\\\t");
        break;
      case '\\': PutString(out, "\\\\"); state = State::STRING_ESCAPE; break;
      case '"': PutString(out, "\"}"); state = State::START; break;
      case '\n':
        Report("unterminated C string");
        PutString(out, "\"}\n");
        state = State::START;
        break;
      default: PutChar(out, static_cast<char>(c)); break;
      }
      break;
    case State::STRING_ESCAPE:
      state = State::STRING_LIT;
      switch (c) {
      case '\t':
        Report("replacing literal tab character after \\ by t");
        PutChar(out, 't');
        break;
      case '\\': PutString(out, "\\\\"); break;
      case '"': PutString(out, "\\\""); break;
      case '\n':
        Report("multi-line string printed as two strings, sorry");
        PutString(out, "\"}\n{@S \"");
        break;
      default: PutChar(out, static_cast<char>(c)); break;
      }
      break;
    case State::CHAR_LIT:
      switch (c) {
      case '\t':
        Report("replacing literal tab character by \\t");
        PutString(out, "\\\\t");
        break;
      case '\\': PutString(out, "\\\\"); state = State::CHAR_ESCAPE; break;
      case '"': PutString(out, "\\\""); break;
      case '\n':
        Report("unterminated C character constant");
        PutString(out, "\"}\n");
        state = State::START;
        break;
      case '\'': PutString(out, "\"}"); state = State::START; break;
      default: PutChar(out, static_cast<char>(c)); break;
      }
      break;
    case State::CHAR_ESCAPE:
      state = State::CHAR_LIT;
      switch (c) {
      case '"': PutString(out, "\\\""); break;
      case '\\': PutString(out, "\\\\"); break;
      case '\n':
        Report("unterminated C character constant");
        PutString(out, "\"}\n");
        state = State::START;
        break;
      default: PutChar(out, static_cast<char>(c)); break;  // tab and "'" too
      }
      break;
    }
  }
  if (in.read_failed) return 0;  // the caller reports it
  return FinishAtEnd(state, out);
}

}  // namespace plain
