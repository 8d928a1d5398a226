// A small model of the scanner, apart from its code: what decides the result,
// the position and the end state, and what one tab writes. The tests and the
// fuzz target check the scanner against it.
#ifndef TARVEX_TESTS_SCAN_MODEL_H
#define TARVEX_TESTS_SCAN_MODEL_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "scan/states.h"

// What the text looks like to the scanner: carriage returns dropped, cut at byte 26.
inline std::string Clean(std::string_view raw) {
  std::string text;
  for (char c : raw) {
    if (c == 26) break;
    if (c != '\r') text += c;
  }
  return text;
}

struct Expected {
  int result = 1;  // 1, 0, or -1: the text ends inside a markup inclusion
  State end_state = State::START;
  bool inclusion = false;  // a markup inclusion was opened
  const char* error = nullptr;
  int64_t line = 0;
  int64_t pos = 0;
};

// Whether `state` is inside a markup inclusion, where the input may not end.
inline bool IsInclusion(State state) {
  return state == State::INCLUSION || state == State::LINE_INCLUSION ||
         state == State::INCLUSION_STAR;
}

// What closes the markup inclusion open in `state`, so that the input may end.
inline std::string InclusionCloser(State state) {
  switch (state) {
  case State::INCLUSION: return "*/";
  case State::LINE_INCLUSION: return "\n";
  case State::INCLUSION_STAR: return "/";
  default: return "";
  }
}

// The state machine reduced to what decides the result, the position and the
// end state of a clean text. Every character counts once; a tab in C text or
// a comment moves on to the next multiple of `interval`.
inline Expected Model(const std::string& t, int64_t line, int64_t pos, int64_t interval) {
  using enum State;
  Expected e;
  auto count = [&](unsigned char c) {
    if (c == '\n') {
      ++line;
      pos = 0;
    } else {
      ++pos;
    }
  };
  auto tab_stop = [&] { pos += (interval - pos % interval) % interval; };
  auto finish = [&](int result, const char* error) {
    e.result = result;
    e.error = error;
    e.line = line;
    e.pos = pos;
    return e;
  };
  State s = START;
  std::size_t i = 0;
  while (i < t.size()) {
    unsigned char c = t[i++];
    count(c);
    if (s == SLASH) {
      if (c == '*' || c == '/') {
        if (i == t.size()) return finish(0, "unexpected end-of-file");
        if (t[i] == '@') {
          count(t[i++]);
          s = c == '*' ? INCLUSION : LINE_INCLUSION;
          e.inclusion = true;
        } else {
          s = c == '*' ? COMMENT : LINE_COMMENT;
        }
        continue;
      }
      s = START;  // the character after a plain slash is ordinary text
    }
    switch (s) {
    case START:
      if (c == '\t') tab_stop();
      if (c == '@') return finish(0, "@ character in C program text");
      if (c == '/') s = SLASH;
      if (c == '\'') s = CHAR_LIT;
      if (c == '"') s = STRING_LIT;
      break;
    case SLASH: break;  // taken above
    case COMMENT:
      if (c == '\t') tab_stop();
      if (c == '*') s = COMMENT_STAR;
      break;
    case LINE_COMMENT:
      if (c == '\t') tab_stop();
      if (c == '\n') s = START;
      break;
    case INCLUSION:
      if (c == '*') s = INCLUSION_STAR;
      break;
    case LINE_INCLUSION:
      if (c == '\n') s = START;
      break;
    case INCLUSION_STAR: s = c == '/' ? START : c == '*' ? INCLUSION_STAR : INCLUSION; break;
    case COMMENT_STAR:
      if (c == '\t') tab_stop();
      s = c == '/' ? START : c == '*' ? COMMENT_STAR : COMMENT;
      break;
    case STRING_LIT:
      if (c == '\\') s = STRING_ESCAPE;
      if (c == '"' || c == '\n') s = START;
      break;
    case STRING_ESCAPE: s = STRING_LIT; break;
    case CHAR_LIT:
      if (c == '\\') s = CHAR_ESCAPE;
      if (c == '\'' || c == '\n') s = START;
      break;
    case CHAR_ESCAPE: s = c == '\n' ? START : CHAR_LIT; break;
    }
  }
  e.end_state = s;
  return finish(IsInclusion(s) ? -1 : 1, nullptr);
}

// `raw` with what closes a markup inclusion left open where the scanner's text
// ends (before any byte 26) inserted there: an input that ends inside one
// ends the process.
inline std::string WithInclusionClosed(std::string raw) {
  Expected e = Model(Clean(raw), 1, 0, 8);
  if (e.result != -1) return raw;
  std::size_t cut = raw.find('\x1a');
  if (cut == std::string::npos) cut = raw.size();
  raw.insert(cut, InclusionCloser(e.end_state));
  return raw;
}

// What one tab writes when line_pos, counting the tab, is `pos`, read plainly:
// spaces one by one up to the stop, or the operator formatted anew.
inline std::string PlainTab(int64_t pos, bool spacing, int64_t interval, float width, char unit) {
  std::string text;
  if (spacing) {
    text += ' ';
    while (pos % interval != 0) {
      text += ' ';
      ++pos;
    }
    return text;
  }
  pos += (interval - pos % interval) % interval;
  char op[96];
  std::snprintf(op, sizeof op, " $>%.1f%ct ",
                static_cast<double>(width * static_cast<float>(pos / interval)), unit);
  return op;
}

#endif  // TARVEX_TESTS_SCAN_MODEL_H
