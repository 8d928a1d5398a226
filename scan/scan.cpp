// The scanner: a twelve-state machine over the characters of one C text,
// with the bytes that need no action copied in runs.
#include "scan/scan.h"

#include <array>
#include <cstdio>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "driver/run_state.h"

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

// The bytes a state must act on one at a time; the others are copied as they
// stand. Each set holds the newline, so that no run crosses a line.
template <unsigned char... Specials>
struct ByteSet {
  static constexpr std::array<bool, 256> kTable = [] {
    std::array<bool, 256> table{};
    ((table[Specials] = true), ...);
    return table;
  }();
#if defined(__SSE2__)
  // One bit for each of the 16 bytes of x that is in the set.
  static unsigned Mask(__m128i x) {
    __m128i hit = _mm_setzero_si128();
    ((hit = _mm_or_si128(hit, _mm_cmpeq_epi8(x, _mm_set1_epi8(static_cast<char>(Specials))))), ...);
    return static_cast<unsigned>(_mm_movemask_epi8(hit));
  }
#endif
};

using StartBytes = ByteSet<'\n', '\t', '\f', '#', '\\', '{', '}', '@', '/', '\'', '"'>;
using CommentBytes = ByteSet<'\n', '\t', '\\', '"', '*'>;
using LineCommentBytes = ByteSet<'\n', '\t', '\\', '"'>;
using InclusionBytes = ByteSet<'\n', '*'>;
using LineInclusionBytes = ByteSet<'\n'>;
using StringBytes = ByteSet<'\n', '\t', '\\', '"'>;
using CharBytes = ByteSet<'\n', '\t', '\\', '"', '\''>;

// Copies the bytes outside Set from the input to the output and counts them
// toward the position; stops before a byte in Set, or at the end of the input.
template <class Set>
void CopyRun(Input& in, Output& out) {
  for (;;) {
    if (in.next == in.end && !Refill(in)) return;
    const unsigned char* p = in.next;
    const unsigned char* end = in.end;
#if defined(__SSE2__)
    // Sixteen bytes at a time, each stored at once and kept if ordinary;
    // the zeroed slack after the block makes the last load safe.
    for (;;) {
      if (out.end - out.next < 16) Flush(out);
      __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out.next), x);
      unsigned mask = Set::Mask(x);
      std::ptrdiff_t left = end - p;
      if (left < 16) mask |= 1u << left;
      if (mask == 0) {
        out.next += 16;
        p += 16;
        continue;
      }
      unsigned n = static_cast<unsigned>(__builtin_ctz(mask));
      out.next += n;
      p += n;
      break;
    }
#else
    while (p < end && !Set::kTable[*p]) ++p;
    PutBytes(out, reinterpret_cast<const char*>(in.next), static_cast<std::size_t>(p - in.next));
#endif
    line_pos += p - in.next;
    in.next = p;
    if (p < end) return;
  }
}

// Copies the run of bytes that `state` passes through unchanged.
void CopyRunOf(State state, Input& in, Output& out) {
  switch (state) {  // ORDER STATES
  case State::START: CopyRun<StartBytes>(in, out); break;
  case State::COMMENT: CopyRun<CommentBytes>(in, out); break;
  case State::LINE_COMMENT: CopyRun<LineCommentBytes>(in, out); break;
  case State::INCLUSION: CopyRun<InclusionBytes>(in, out); break;
  case State::LINE_INCLUSION: CopyRun<LineInclusionBytes>(in, out); break;
  case State::STRING_LIT: CopyRun<StringBytes>(in, out); break;
  case State::CHAR_LIT: CopyRun<CharBytes>(in, out); break;
  case State::SLASH:
  case State::INCLUSION_STAR:
  case State::COMMENT_STAR:
  case State::STRING_ESCAPE:
  case State::CHAR_ESCAPE:
    break;  // each byte decides the next state
  }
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
  int64_t gap = (tab_in - line_pos % tab_in) % tab_in;
  line_pos += gap;
  if (tab_by_spacing) {
    PutRepeated(out, ' ', 1 + gap);
    return;
  }
  // Single precision, as the interval was read.
  float value = tab_out * static_cast<float>(line_pos / tab_in);
  char text[96];
  std::snprintf(text, sizeof text, " $>%.1f%ct ", static_cast<double>(value), tab_unit);
  PutString(out, text);
}

int Scan(Input& in, Output& out) {
  State state = State::START;
  for (;;) {
    CopyRunOf(state, in, out);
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
  if (in.read_failed) Fatal("cannot read input file %s", file_name.c_str());
  return FinishAtEnd(state, out);
}
