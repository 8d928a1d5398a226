// A small model of the scanner, apart from its code: what decides the result,
// the position and the end state, and what one tab writes. The tests and the
// fuzz target check the scanner against it.
#ifndef TARVEX_TESTS_SCAN_MODEL_H
#define TARVEX_TESTS_SCAN_MODEL_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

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
  int end_state = 1;
  bool inclusion = false;  // a markup inclusion was opened
  const char* error = nullptr;
  int64_t line = 0;
  int64_t pos = 0;
};

// The state machine reduced to what decides the result, the position and the
// end state of a clean text. Every character counts once; a tab in C text or
// a comment moves on to the next multiple of `interval`. The states are
// numbered as in the scanner: ORDER STATES 1 ordinary text, 2 slash, 3
// comment, 4 line comment, 5 inclusion, 6 line inclusion, 7 star in an
// inclusion, 8 star in a comment, 9 string, 10 string escape, 11 character
// literal, 12 character escape.
inline Expected Model(const std::string& t, int64_t line, int64_t pos, int64_t interval) {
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
  int s = 1;
  std::size_t i = 0;
  while (i < t.size()) {
    unsigned char c = t[i++];
    count(c);
    if (s == 2) {
      if (c == '*' || c == '/') {
        if (i == t.size()) return finish(0, "unexpected end-of-file");
        if (t[i] == '@') {
          count(t[i++]);
          s = c == '*' ? 5 : 6;
          e.inclusion = true;
        } else {
          s = c == '*' ? 3 : 4;
        }
        continue;
      }
      s = 1;  // the character after a plain slash is ordinary text
    }
    switch (s) {
    case 1:
      if (c == '\t') tab_stop();
      if (c == '@') return finish(0, "@ character in C program text");
      if (c == '/') s = 2;
      if (c == '\'') s = 11;
      if (c == '"') s = 9;
      break;
    case 3:
      if (c == '\t') tab_stop();
      if (c == '*') s = 8;
      break;
    case 4:
      if (c == '\t') tab_stop();
      if (c == '\n') s = 1;
      break;
    case 5:
      if (c == '*') s = 7;
      break;
    case 6:
      if (c == '\n') s = 1;
      break;
    case 7: s = c == '/' ? 1 : c == '*' ? 7 : 5; break;
    case 8:
      if (c == '\t') tab_stop();
      s = c == '/' ? 1 : c == '*' ? 8 : 3;
      break;
    case 9: s = c == '\\' ? 10 : (c == '"' || c == '\n') ? 1 : 9; break;
    case 10: s = 9; break;
    case 11: s = c == '\\' ? 12 : (c == '\'' || c == '\n') ? 1 : 11; break;
    case 12: s = c == '\n' ? 1 : 11; break;
    }
  }
  e.end_state = s;
  return finish(s >= 5 && s <= 7 ? -1 : 1, nullptr);
}

// `raw` with what closes a markup inclusion left open where the scanner's text
// ends (before any byte 26) inserted there: an input that ends inside one
// ends the process.
inline std::string WithInclusionClosed(std::string raw) {
  Expected e = Model(Clean(raw), 1, 0, 8);
  if (e.result != -1) return raw;
  static const char* const closers[] = {"*/", "\n", "/"};  // ORDER STATES 5, 6 and 7
  std::size_t cut = raw.find('\x1a');
  if (cut == std::string::npos) cut = raw.size();
  raw.insert(cut, closers[e.end_state - 5]);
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
