// Lines numbered and cut, worked out from what they mean alone, to compare
// the scanner with: the output of a plain conversion is cut into the
// input's lines, found by a small reading of the C text of its own, and each
// line is given its number or left out.
#ifndef TARVEX_TESTS_LINE_MODEL_H
#define TARVEX_TESTS_LINE_MODEL_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What the numbering and the cutting need of each line of the input.
struct ModelLine {
  bool in_markup = false;       // the line begins inside a /*@ ... */ inclusion
  int leading_page_breaks = 0;  // form feeds of C text before anything else of the line
  int page_breaks = 0;          // form feeds of C text in the whole line
};

// The lines of `text` (cleaned as text mode cleans it, read to its end
// without an error); `ends_with_newline` tells whether the last has one.
inline std::vector<ModelLine> ModelLines(std::string_view text, bool& ends_with_newline) {
  enum Where { C_TEXT, COMMENT, LINE_COMMENT, MARKUP, LINE_MARKUP, STRING, CHARACTER };
  Where where = C_TEXT;
  std::vector<ModelLine> lines;
  bool line_open = false;   // a byte of the current line has been read
  bool only_feeds = false;  // and all of them were form feeds of C text
  auto at = [&](std::size_t i) { return i < text.size() ? text[i] : '\0'; };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!line_open) {
      lines.push_back({where == MARKUP, 0, 0});
      line_open = true;
      only_feeds = true;
    }
    ModelLine& line = lines.back();
    const char c = text[i];
    if (c == '\f' && where == C_TEXT) {
      ++line.page_breaks;
      if (only_feeds) ++line.leading_page_breaks;
      continue;
    }
    only_feeds = false;
    if (c == '\n') {
      line_open = false;
      if (where == LINE_COMMENT || where == LINE_MARKUP || where == CHARACTER) where = C_TEXT;
      if (where == STRING) where = C_TEXT;  // a string the line does not continue ends
      continue;
    }
    switch (where) {
    case C_TEXT:
      if (c == '"') where = STRING;
      if (c == '\'') where = CHARACTER;
      if (c == '/' && (at(i + 1) == '*' || at(i + 1) == '/')) {
        const bool block = at(i + 1) == '*';
        const bool markup = at(i + 2) == '@';
        where = block ? (markup ? MARKUP : COMMENT) : (markup ? LINE_MARKUP : LINE_COMMENT);
        i += markup ? 2 : 1;
      }
      break;
    case COMMENT:
    case MARKUP:
      if (c == '*' && at(i + 1) == '/') {
        where = C_TEXT;
        ++i;
      }
      break;
    case STRING:
    case CHARACTER:
      if (c == '\\' && i + 1 < text.size()) {
        if (text[i + 1] == '\n') {  // a string goes on to the next line, a character ends
          if (where == CHARACTER) where = C_TEXT;
          line_open = false;
        }
        ++i;
      } else if ((c == '"' && where == STRING) || (c == '\'' && where == CHARACTER)) {
        where = C_TEXT;
      }
      break;
    case LINE_COMMENT:
    case LINE_MARKUP: break;
    }
  }
  ends_with_newline = !line_open;
  return lines;
}

// The start of line `number` under -l`interval`.
inline std::string ModelNumber(int64_t number, int64_t interval) {
  std::string digits = std::to_string(number);
  if (digits.size() < 4) digits.insert(0, 4 - digits.size(), ' ');
  if (number % interval != 0) digits.assign(digits.size(), ' ');
  return digits + "  ";
}

// What the scan with -l`interval` (0: none) and -L`first`-`last` (last 0:
// to the end) writes, given `plain`, what it writes without them, of the
// cleaned `text`.
inline std::string ModelNumberedAndCut(std::string_view text, std::string_view plain,
                                       int64_t interval, int64_t first, int64_t last) {
  bool ends_with_newline = false;
  const std::vector<ModelLine> lines = ModelLines(text, ends_with_newline);
  const std::string_view page_break = "\n@NP\n";
  std::string out;
  std::size_t from = 0;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const ModelLine& line = lines[k];
    const int64_t number = static_cast<int64_t>(k) + 1;
    // A line's output ends at the newline written for its own: the one after
    // those of its page breaks. The last line without one runs to the end.
    std::size_t to = from;
    int newlines = 2 * line.page_breaks + 1;
    const bool final = k + 1 == lines.size();
    while (to < plain.size() && newlines > 0) {
      if (plain[to++] == '\n') --newlines;
    }
    if (final && !ends_with_newline) to = plain.size();
    const std::string_view output = plain.substr(from, to - from);
    from = to;
    if (number < first || (last != 0 && number > last)) continue;
    const std::size_t feeds = std::min(
        output.size(), static_cast<std::size_t>(line.leading_page_breaks) * page_break.size());
    out += output.substr(0, feeds);
    if (interval > 0 && !line.in_markup) out += ModelNumber(number, interval);
    out += output.substr(feeds);
  }
  out += plain.substr(from);  // after the last newline: no line's
  return out;
}

#endif  // TARVEX_TESTS_LINE_MODEL_H
