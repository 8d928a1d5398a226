// Lines numbered (-l) or cut (-L): the stream the rows write through when
// either is in force, which alone decides what a line's start writes, and
// the scan a byte at a time that takes it. The rows say where a line ends
// (EndLine) and where a page break is written (PageBreak); nothing else of
// the scanner knows of numbers or ranges.
// The map of the scanner's parts: CONTRIBUTING.md, "The scanner's files".
#ifndef TARVEX_SCAN_LINES_H
#define TARVEX_SCAN_LINES_H

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "driver/run_state.h"
#include "scan/position.h"
#include "scan/reading.h"
#include "scan/rows.h"
#include "scan/stops.h"
#include "scan/tabs.h"
#include "stream/text_stream.h"

namespace {

namespace lines {

#include "scan/dispatch.inc"

// Whether the settings in force number or cut the lines.
inline bool Numbered() { return number_interval > 0; }
inline bool NumberedOrCut() { return Numbered() || first_line > 1 || last_line > 0; }

// Writes the start of `line` under -l: its number right-aligned in four
// columns and two spaces, or as many spaces where the number is not shown.
void PutLineNumber(Output& out, int64_t line) {
  char text[32];
  char* const end = text + sizeof text;
  char* p = end;
  *--p = ' ';
  *--p = ' ';
  const bool shown = line % number_interval == 0;
  int columns = 0;
  for (int64_t n = line; n != 0 || columns == 0; n /= 10, ++columns) {
    *--p = shown ? static_cast<char>('0' + n % 10) : ' ';
  }
  for (; columns < 4; ++columns) *--p = ' ';
  PutString(out, std::string_view(p, static_cast<std::size_t>(end - p)));
}

// The rows' view of the streams: each write belongs to the line the output
// is in, and is left out where that line is outside the range; the first
// write of a line, but a page break, is preceded by its number.
struct LineIo {
  Output& out;
  Input& in;
  // The line the output is in: from just after the newline written for the
  // line before. 0 past the file's last newline, where the output is the
  // framing of no line, neither numbered nor cut.
  int64_t line = 1;
  bool number_due = true;   // nothing of the line is written yet
  bool line_began = false;  // by the row just acted on: the scan decides its number

  bool Kept() const {
    return line == 0 || (line >= first_line && (last_line == 0 || line <= last_line));
  }
  void StartLine() {
    if (!number_due) return;
    number_due = false;
    if (Numbered()) PutLineNumber(out, line);
  }
  void Write(std::string_view text) {
    if (!Kept()) return;
    StartLine();
    PutString(out, text);
  }
  template <std::size_t N>
  void Put(const char (&text)[N]) {
    Write(std::string_view(text, N - 1));
  }
  void Copy(int c) {
    const char b = static_cast<char>(c);
    Write(std::string_view(&b, 1));
  }
  void Tab() {
    if (!Kept()) {
      CountTabGap(TabGapAt(line_pos));
      return;
    }
    StartLine();
    RowTab(out);
  }
  // The next line starts, unless the input has ended: a file that ends
  // with a newline has no line after it.
  void EndLine() {
    if (Kept()) {
      StartLine();
      PutChar(out, '\n');
    }
    if (line == 0) return;
    ++line;
    number_due = PeekChar(in) != kEnd;
    line_began = number_due;
    if (!number_due) line = 0;
  }
  // Written before the line's number where that is still to come.
  void PageBreak() {
    if (Kept()) PutString(out, "\n@NP\n");
  }
  void Warn(const char* message) { Report("%s", message); }
  int Peek() { return PeekChar(in); }
  void Take() { Next(in); }
  bool ReadFailed() const { return in.read_failed; }
};

// Copies the bytes from in.next that state S does not act on through `io`,
// counting their columns; the byte engine's stops hold the newline, so the
// run lies within one line.
template <State S>
void CopyRun(Input& in, LineIo& io) {
  for (;;) {
    if (in.next == in.end && !Refill(in)) return;
    const unsigned char* q = in.next;
    while (q < in.end && !ByteStops<S>::kTable[*q]) ++q;
    const auto size = static_cast<std::size_t>(q - in.next);
    if (size > 0) {  // an empty run is no write: a page break may come first
      io.Write(std::string_view(reinterpret_cast<const char*>(in.next), size));
      line_pos += static_cast<int64_t>(size);
    }
    in.next = q;
    if (q < in.end) return;
  }
}

// Scan, with the lines numbered or cut.
int Scan(Input& in, Output& out) {
  State state = State::START;
  LineIo io{out, in};
  for (;;) {
    OnState(
        state, [&](auto s) __attribute__((always_inline)) {
          if constexpr (kCopiesRuns[static_cast<int>(s.value)]) CopyRun<s.value>(in, io);
        });
    const int c = Next(in);
    if (c == kEnd) break;
    if (!Act(state, c, io)) return 0;
    if (io.line_began) {  // a line that begins inside markup is the formatter's text
      io.line_began = false;
      if (state == State::INCLUSION) io.number_due = false;
    }
  }
  if (in.read_failed) return 0;  // the caller reports it
  const int result = FinishAtEnd(state, io);
  // A last line without a newline that wrote only page breaks still gets its number.
  if (io.line != 0 && line_pos > 0 && io.Kept()) io.StartLine();
  return result;
}

}  // namespace lines

}  // namespace

#endif  // TARVEX_SCAN_LINES_H
