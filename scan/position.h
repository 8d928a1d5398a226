// The position, and the rows' views of the streams that keep it: Scan's
// own (StreamIo) and an engine's block (BlockIo).
// The map of the scanner's parts: CONTRIBUTING.md, "The scanner's files".
#ifndef TARVEX_SCAN_POSITION_H
#define TARVEX_SCAN_POSITION_H

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "driver/run_state.h"
#include "scan/room.h"
#include "scan/step_room.h"
#include "scan/tabs.h"
#include "stream/text_stream.h"

namespace {

// The position: line_num and line_pos of the run state, as Scan counts
// them a character at a time (Count), or an engine's Cursor, which keeps where
// the line starts in its block in place of the column: the column at a byte
// is then how far the line's start lies behind it (ColumnAt). Every change
// to the position is made by the helpers here.

// Counts c, just taken from the input, toward the position. Every character
// Scan takes passes here exactly once, however it was read.
[[gnu::always_inline]] inline void Count(int c) {
  if (c == '\n') {
    ++line_num;
    line_pos = 0;
  } else {
    ++line_pos;
  }
}

// Moves the position on past a tab, counted already, that reaches `gap`
// columns after its own.
[[gnu::always_inline]] inline void CountTabGap(int64_t gap) { line_pos += gap; }

// An input position as a number, for arithmetic with the column: 64 bits
// everywhere, since a line may be longer than a 32-bit address space.
[[gnu::always_inline]] inline int64_t Address(const unsigned char* p) {
  return static_cast<int64_t>(reinterpret_cast<uintptr_t>(p));
}

// Where the engine writes, and where the current line starts in the input (an
// address, before the block if the line began in an earlier one), kept apart
// from out.next and line_pos while it copies runs: a vector store may alias
// those, so the compiler would load them again after every store. The column
// is worked out from the line's start only when something reads it. They are
// handed back, for the input at `p`, before anything else reads them.
struct Cursor {
  char* next;
  int64_t line_start;
  // The column of the byte before p: how many bytes of its line lie before p.
  [[gnu::always_inline]] int64_t ColumnAt(const unsigned char* p) const {
    return Address(p) - line_start;
  }
  // Counts `count` newlines, taken, the last of them at `last`.
  [[gnu::always_inline]] void CountLines(int64_t count, const unsigned char* last) {
    line_num += count;
    line_start = Address(last + 1);
  }
  // As CountTabGap.
  [[gnu::always_inline]] void CountTabGap(int64_t gap) { line_start -= gap; }
  void From(const Output& out, const unsigned char* p) {
    next = out.next;
    line_start = Address(p) - line_pos;
  }
  void To(Output& out, const unsigned char* p) const {
    out.next = next;
    line_pos = ColumnAt(p);
  }
};

// Takes the next character and counts it. A look-ahead only peeks, so
// nothing is ever counted twice.
int Next(Input& in) {
  int c = ReadChar(in);
  if (c != kEnd) Count(c);
  return c;
}

// A tab for the rows, at line_pos: after a long one the engine's room is made
// again.
[[gnu::always_inline]] inline void RowTab(Output& out) {
  int64_t gap;
  if (PutTabInOneStore(out, line_pos, gap)) {
    CountTabGap(gap);
    return;
  }
  CountTabGap(EmitLongTab(out, line_pos));
  if (out.end - out.next < RoomFor(kStep)) Flush(out);
}

// The rows' view of the streams in Scan: the streams themselves.
struct StreamIo {
  Output& out;
  Input& in;
  template <std::size_t N>
  [[gnu::always_inline]] void Put(const char (&text)[N]) {
    PutString(out, std::string_view(text, N - 1));
  }
  [[gnu::always_inline]] void Copy(int c) { PutChar(out, static_cast<char>(c)); }
  [[gnu::always_inline]] void Tab() { RowTab(out); }
  [[gnu::always_inline]] void EndLine() { Copy('\n'); }
  [[gnu::always_inline]] void PageBreak() { Put("\n@NP\n"); }
  void Warn(const char* message) { Report("%s", message); }
  int Peek() { return PeekChar(in); }
  void Take() { Next(in); }
  bool ReadFailed() const { return in.read_failed; }
};

// PeekChar for an engine that has taken the bytes of its block before `next`.
int PeekPastBlock(Input& in, const unsigned char* next) {
  in.next = next;
  return PeekChar(in);
}

// The rows' view of the stream inside an engine: the bytes of the block as they
// stand, the stream only when a look-ahead reaches the block's end, and a
// copy of the engine's cursor, where they write without looking at the room:
// the engine made it (kLongestHit bytes). The position is the cursor's too:
// out.next and line_pos are handed over only where something else reads them.
struct BlockIo {
  Input& in;
  Output& out;
  Cursor at;
  const unsigned char* next;  // the byte after those taken
  const unsigned char* end;
  bool crossed = false;  // a look-ahead read on: next and end are in.next and in.end
  template <std::size_t N>
  [[gnu::always_inline]] void Put(const char (&text)[N]) {
    StoreInRoom(out, at.next, text, N - 1);
    at.next += N - 1;
  }
  [[gnu::always_inline]] void Copy(int c) {
    CheckRoom(out, at.next, 1);
    *at.next++ = static_cast<char>(c);
  }
  [[gnu::always_inline]] void EndLine() { Copy('\n'); }
  [[gnu::always_inline]] void PageBreak() { Put("\n@NP\n"); }
  [[gnu::always_inline]] void Tab() {
    at.To(out, next);
    RowTab(out);
    at.From(out, next);
  }
  [[gnu::always_inline]] void Warn(const char* message) {
    at.To(out, next);
    Report("%s", message);
  }
  [[gnu::always_inline]] int Peek() {
    if (next < end) [[likely]]
      return *next;
    at.To(out, next);  // the cursor's line start is an address in this block
    int c = PeekPastBlock(in, next);
    next = in.next;
    end = in.end;
    crossed = true;
    at.From(out, next);
    return c;
  }
  // Takes the byte at `next`, counting it toward the position.
  [[gnu::always_inline]] void Take() {
    if (*next == '\n') at.CountLines(1, next);
    ++next;
  }
  bool ReadFailed() const { return in.read_failed; }
};

}  // namespace

#endif  // TARVEX_SCAN_POSITION_H
