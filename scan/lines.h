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
#include <cstring>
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

// Whether the settings in force number the lines, or number or cut them.
inline bool Numbered() { return number_interval > 0; }
inline bool NumberedOrCut() { return Numbered() || first_line > 1 || last_line > 0; }

// The start of a line under -l: its number right-aligned in four columns
// and two spaces, or as many spaces where the number is not shown. Kept as
// text and moved on a line at a time, since a division for each line would
// cost about what the line's conversion does.
class LineStart {
 public:
  explicit LineStart(int32_t interval) : interval_(interval), remainder_(1 % interval) {
    std::memset(text_, ' ', sizeof text_);
    text_[kLast] = '1';
  }
  void MoveOn() {
    char* p = text_ + kLast;
    while (*p == '9') *p-- = '0';
    if (*p == ' ') ++digits_;
    *p = *p == ' ' ? '1' : static_cast<char>(*p + 1);
    if (++remainder_ == interval_) remainder_ = 0;
  }
  void Put(Output& out) const {
    const int columns = (digits_ < 4 ? 4 : digits_) + 2;
    const char* from = remainder_ == 0 ? text_ + kLast + 3 - columns : kBlank;
    PutString(out, std::string_view(from, static_cast<std::size_t>(columns)));
  }

 private:
  static constexpr int kLast = 20;  // the place of the last digit; two spaces follow
  static constexpr char kBlank[kLast + 3] = "                      ";
  char text_[kLast + 3];
  int digits_ = 1;
  int32_t interval_;
  int32_t remainder_;  // the line's number modulo the interval
};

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

  // Whether the line is written: worked out once for each line, since
  // the settings, being globals, would be loaded again after every store.
  bool kept = first_line == 1;
  const int32_t interval = number_interval;
  LineStart start{interval > 0 ? interval : 1};

  void MoveToLine(int64_t next) {
    line = next;
    kept = line == 0 || (line >= first_line && (last_line == 0 || line <= last_line));
  }
  bool Kept() const { return kept; }
  void StartLine() {
    if (!number_due) return;
    number_due = false;
    if (interval > 0) start.Put(out);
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
    number_due = PeekChar(in) != kEnd;
    line_began = number_due;
    MoveToLine(number_due ? line + 1 : 0);
    start.MoveOn();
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
