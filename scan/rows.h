// The scanner's rows: Act, where what each of the states (states.h) does
// with each character is written once, for Scan, for every engine and for the
// reading of the rows at compile time; and what the end of the input does in
// each state.
// The map of the scanner's parts: CONTRIBUTING.md, "The scanner's files".
#ifndef TARVEX_SCAN_ROWS_H
#define TARVEX_SCAN_ROWS_H

#include <cstddef>

#include "driver/run_state.h"
#include "stream/text_stream.h"

namespace {

#include "scan/states.h"  // the states, inside this namespace

// Copies c as it stands; a newline so copied ends the line.
template <class Io>
constexpr void CopyAsItStands(Io& io, int c) {
  if (c == '\n') {
    io.EndLine();
  } else {
    io.Copy(c);
  }
}

// Ends a line inside an object: the object is closed before the newline and
// `reopen` opens it again after it, so that each line's output is whole.
template <class Io, std::size_t N>
constexpr void EndLineInObject(Io& io, const char (&reopen)[N]) {
  io.Put("\"}");
  io.EndLine();
  io.Put(reopen);
}

// A tab inside a comment closes the object so that the tab stands between objects.
template <class Io>
constexpr void CommentTab(Io& io) {
  io.Put("\"}");
  io.Tab();
  io.Put("{@C \"");
}

// Acts on c, just taken and counted, in `state`: writes and reports through
// `io`, may look at or take the next character through it, and moves `state`
// on. Returns false when Scan must return 0. `io` is the streams (Scan), a
// block of the input (the engines), or a recorder (the compile-time reading).
//
// What a row may do, since the engines learn what they need of the rows by
// running them at compile time (reading.h):
// - Act stays constexpr.
// - It writes only through io.Put, which takes a string literal and nothing
//   else (its length is read from its type), io.Copy(byte), io.Tab(),
//   io.EndLine(), the one place a newline is written for a line's end, and
//   io.PageBreak(), the one place a form feed's page break is written; it
//   reports through io.Warn. A stream that numbers or cuts lines acts in
//   those two. The engines read what a row writes, not how: io.Put("*") and
//   io.Copy('*') are the same row to them, and io.EndLine() is io.Copy('\n').
// - io.Peek() looks at the next character without taking it (kEnd at the end
//   of the input). A row may only compare what it sees, with == or !=, to a
//   character or kEnd: the reading tries every value a row compares it to.
//   io.Take() takes the character a Peek saw, never kEnd; io.ReadFailed()
//   says whether a kEnd seen was a failed read.
// - Those are all the operations. A new one must be given to each type Act
//   runs with: Recorder (reading.h), StreamIo and BlockIo (position.h), and
//   RowIoOps (test_hooks_impl.h), for the tests' reference (RowIo, test_hooks.h).
// clang-format off
template <class Io>
[[gnu::always_inline]] constexpr bool Act(State& state, int c, Io& io) {
  switch (state) {
  case State::SLASH:
    if (c == '*' || c == '/') {  // a comment, or markup if "@" follows
      auto after = io.Peek();
      if (after == kEnd) {
        if (io.ReadFailed()) return false;  // the caller reports it
        io.Warn("unexpected end-of-file");
        return false;
      }
      if (after == '@') {
        io.Take();
        state = c == '*' ? State::INCLUSION : State::LINE_INCLUSION;
      } else if (c == '*') {
        io.Put("{@C \"/*");
        state = State::COMMENT;
      } else {
        io.Put("{@C \"//");
        state = State::LINE_COMMENT;
      }
      return true;
    }
    io.Copy('/');  // a plain slash: the character after it is C text
    state = State::START;
    [[fallthrough]];
  case State::START:
    switch (c) {
    case '\f': io.PageBreak(); break;
    case '\t': io.Tab(); break;
    case '#': io.Put("$$"); break;
    case '\\': io.Put("\"\\\\\""); break;
    case '{': io.Put("${"); break;
    case '}': io.Put("$}"); break;
    case '@': io.Warn("@ character in C program text"); return false;
    case '/': state = State::SLASH; break;
    case '\'': io.Put("{@L \""); state = State::CHAR_LIT; break;
    case '"': io.Put("{@S \""); state = State::STRING_LIT; break;
    default: CopyAsItStands(io, c); break;
    }
    return true;
  case State::COMMENT_STAR:
    state = State::COMMENT;
    switch (c) {
    case '/': io.Put("/\"}"); state = State::START; return true;
    case '*': io.Copy('*'); state = State::COMMENT_STAR; return true;
    case '\n': EndLineInObject(io, "{@C \""); return true;  // no look-ahead here
    }
    [[fallthrough]];  // its other rows are those of COMMENT
  case State::COMMENT:
    switch (c) {
    case '\t': CommentTab(io); break;
    case '\n':  // the object is reopened only if the comment has more text
      if (io.Peek() != kEnd) EndLineInObject(io, "{@C \"");
      break;
    case '\\': io.Put("\\\\"); break;
    case '"': io.Put("\\\""); break;
    case '*': io.Copy('*'); state = State::COMMENT_STAR; break;
    default: io.Copy(c); break;
    }
    return true;
  case State::LINE_COMMENT:
    switch (c) {
    case '\t': CommentTab(io); break;
    case '\n': io.Put("\"}"); io.EndLine(); state = State::START; break;
    case '\\': io.Put("\\\\"); break;
    case '"': io.Put("\\\""); break;
    default: io.Copy(c); break;
    }
    return true;
  case State::INCLUSION:
    if (c == '*') {
      state = State::INCLUSION_STAR;
    } else {
      CopyAsItStands(io, c);
    }
    return true;
  case State::LINE_INCLUSION:
    CopyAsItStands(io, c);
    if (c == '\n') state = State::START;
    return true;
  case State::INCLUSION_STAR:
    if (c == '/') {
      state = State::START;
    } else if (c == '*') {
      io.Copy('*');
    } else {
      io.Copy('*');
      CopyAsItStands(io, c);
      state = State::INCLUSION;
    }
    return true;
  case State::STRING_LIT:
    switch (c) {
    case '\t':
      io.Warn("replaced tab character in string by \\t");
      io.Put("\\\\t");
      break;
    case '\\': io.Put("\\\\"); state = State::STRING_ESCAPE; break;
    case '"': io.Put("\"}"); state = State::START; break;
    case '\n':
      io.Warn("unterminated C string");
      io.Put("\"}");
      io.EndLine();
      state = State::START;
      break;
    default: io.Copy(c); break;
    }
    return true;
  case State::STRING_ESCAPE:
    state = State::STRING_LIT;
    switch (c) {
    case '\t':
      io.Warn("replacing literal tab character after \\ by t");
      io.Copy('t');
      break;
    case '\\': io.Put("\\\\"); break;
    case '"': io.Put("\\\""); break;
    case '\n':
      io.Warn("multi-line string printed as two strings, sorry");
      EndLineInObject(io, "{@S \"");
      break;
    default: io.Copy(c); break;
    }
    return true;
  case State::CHAR_LIT:
    switch (c) {
    case '\t':
      io.Warn("replacing literal tab character by \\t");
      io.Put("\\\\t");
      break;
    case '\\': io.Put("\\\\"); state = State::CHAR_ESCAPE; break;
    case '"': io.Put("\\\""); break;
    case '\n':
      io.Warn("unterminated C character constant");
      io.Put("\"}");
      io.EndLine();
      state = State::START;
      break;
    case '\'': io.Put("\"}"); state = State::START; break;
    default: io.Copy(c); break;
    }
    return true;
  case State::CHAR_ESCAPE:
    state = State::CHAR_LIT;
    switch (c) {
    case '"': io.Put("\\\""); break;
    case '\\': io.Put("\\\\"); break;
    case '\n':
      io.Warn("unterminated C character constant");
      io.Put("\"}");
      io.EndLine();
      state = State::START;
      break;
    default: io.Copy(c); break;  // tab and "'" too
    }
    return true;
  }
  return true;
}
// clang-format on

// Writes, through `io`, what the input's end leaves open and reports it.
// Returns the result of the scan.
template <class Io>
int FinishAtEnd(State state, Io& io) {
  switch (state) {  // the states grouped by what their end does
  case State::START: return 1;
  case State::SLASH:
    io.Copy('/');
    io.EndLine();
    return 1;
  case State::COMMENT:
  case State::LINE_COMMENT:
  case State::COMMENT_STAR:
    io.Put("\"}");
    io.EndLine();
    Report("C text ended inside a comment");
    return 1;
  case State::INCLUSION:
  case State::LINE_INCLUSION:
  case State::INCLUSION_STAR: Fatal("C text ended inside a Kesra inclusion");
  case State::STRING_LIT:
  case State::STRING_ESCAPE:
    io.Put("\"}");
    io.EndLine();
    Report("C text ended inside a string literal");
    return 1;
  case State::CHAR_LIT:
  case State::CHAR_ESCAPE:
    io.Put("\"}");
    io.EndLine();
    Report("C text ended inside a character literal");
    return 1;
  }
  return 1;
}

}  // namespace

#endif  // TARVEX_SCAN_ROWS_H
