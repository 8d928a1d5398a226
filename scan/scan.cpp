// The scanner: a twelve-state machine over the characters of one C text,
// with the bytes that need no action copied in runs.
#include "scan/scan.h"

#include <array>
#include <cstdio>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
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

// The bytes each state must act on one at a time; the others are copied as
// they stand. Each set holds the newline, so that no run crosses a line.
template <unsigned char... Specials>
struct ByteSet {
  static constexpr std::array<bool, 256> kTable = [] {
    std::array<bool, 256> table{};
    ((table[Specials] = true), ...);
    return table;
  }();
};

using CTextBytes = ByteSet<'\n', '\t', '\f', '#', '\\', '{', '}', '@', '/', '\'', '"'>;
using CommentBytes = ByteSet<'\n', '\t', '\\', '"', '*'>;
using LineCommentBytes = ByteSet<'\n', '\t', '\\', '"'>;
using InclusionBytes = ByteSet<'\n', '*'>;
using LineInclusionBytes = ByteSet<'\n'>;
using StringBytes = ByteSet<'\n', '\t', '\\', '"'>;
using CharBytes = ByteSet<'\n', '\t', '\\', '"', '\''>;

// Room made in the output before each vector is converted. The walk stores
// a whole vector after each byte it hands to a fast path, without a check: a
// vector holds at most kWidest such bytes, and for each a fast path writes at
// most kLongestFastWrite bytes, or makes this room again itself.
constexpr std::ptrdiff_t kWidest = 32;
constexpr std::ptrdiff_t kLongestFastWrite = 23;  // a short tab in a comment
constexpr std::ptrdiff_t kRoom = kWidest + kWidest * kLongestFastWrite;

// A tab written as fewer than 16 spaces, with one store. Returns false,
// having done nothing, for any other tab or when the output lacks the room.
[[gnu::always_inline]] inline bool PutShortTab(Output& out) {
  static const char kSpaces[16] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                   ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  if (!tab_by_spacing) return false;
  int64_t gap = tab_in - 1 - (line_pos - 1) % tab_in;  // line_pos counts the tab: it is > 0
  if (gap >= 16 || out.end - out.next < 16) return false;
  std::memcpy(out.next, kSpaces, 16);
  out.next += gap + 1;
  line_pos += gap;
  return true;
}

// EmitTab for a tab that PutShortTab declined.
void EmitLongTab(Output& out);

// EmitTab for the walk, inlined; makes the walk's room again after a long tab.
[[gnu::always_inline]] inline void WalkTab(Output& out) {
  if (PutShortTab(out)) return;
  EmitLongTab(out);
  if (out.end - out.next < kRoom) Flush(out);
}

// A tab inside a comment closes the object so that the tab stands between objects.
[[gnu::always_inline]] inline void CommentTab(Output& out) {
  PutString(out, "\"}");
  WalkTab(out);
  PutString(out, "{@C \"");
}

// The fast paths below take the bytes of a set that need no look-ahead
// beyond the block: each writes what the state tables write for the byte at
// q (already counted) and for any byte after it that it consumes (which it
// counts), may move `state` on, and returns the byte after those it took; or
// it returns nullptr to leave q to the tables in Scan. KEEP IN STEP with Scan.
using Byte = const unsigned char*;

struct NoFastPath {
  Byte operator()(Byte, Byte, Output&, State&) const { return nullptr; }
};

struct CTextFastPath {
  [[gnu::always_inline]] Byte operator()(Byte q, Byte end, Output& out, State& state) const {
    switch (*q) {
    case '\n':
      ++line_num;
      line_pos = 0;
      PutChar(out, '\n');
      return q + 1;
    case '\t': WalkTab(out); return q + 1;
    case '#': PutString(out, "$$"); return q + 1;
    case '\\': PutString(out, "\"\\\\\""); return q + 1;
    case '{': PutString(out, "${"); return q + 1;
    case '}': PutString(out, "$}"); return q + 1;
    case '/':  // a comment opener, when the byte after it shows it is no markup
      if (end - q < 3 || (q[1] != '*' && q[1] != '/') || q[2] == '@') return nullptr;
      PutString(out, q[1] == '*' ? "{@C \"/*" : "{@C \"//");
      state = q[1] == '*' ? State::COMMENT : State::LINE_COMMENT;
      ++line_pos;
      return q + 2;
    default: return nullptr;  // quotes, "@" and form feed
    }
  }
};

struct CommentFastPath {
  [[gnu::always_inline]] Byte operator()(Byte q, Byte end, Output& out, State& state) const {
    switch (*q) {
    case '\n':
      if (q + 1 == end) return nullptr;  // the look-ahead would cross the block
      ++line_num;
      line_pos = 0;
      PutString(out, "\"}\n{@C \"");
      return q + 1;
    case '\t': CommentTab(out); return q + 1;
    case '\\': PutString(out, "\\\\"); return q + 1;
    case '"': PutString(out, "\\\""); return q + 1;
    case '*':
      if (q + 1 == end || q[1] == '*' || q[1] == '\n') return nullptr;
      if (q[1] == '/') {
        PutString(out, "*/\"}");
        state = State::START;
        ++line_pos;
        return q + 2;
      }
      // Followed by a byte that COMMENT_STAR treats as COMMENT does, a "*"
      // is plain comment text.
      PutChar(out, '*');
      return q + 1;
    default: return nullptr;
    }
  }
};

// A literal's closing quote, and a backslash with the byte it escapes when
// that is neither a tab nor a newline (those are reported) nor past the block.
template <char kQuote>
struct LiteralFastPath {
  [[gnu::always_inline]] Byte operator()(Byte q, Byte end, Output& out, State& state) const {
    if (*q == kQuote) {
      PutString(out, "\"}");
      state = State::START;
      return q + 1;
    }
    if (*q != '\\' || q + 1 == end || q[1] == '\t' || q[1] == '\n') return nullptr;
    PutString(out, "\\\\");
    if (q[1] == '\\') {
      PutString(out, "\\\\");
    } else if (q[1] == '"') {
      PutString(out, "\\\"");
    } else {
      PutChar(out, static_cast<char>(q[1]));
    }
    ++line_pos;
    return q + 2;
  }
};

struct LineCommentFastPath {
  [[gnu::always_inline]] Byte operator()(Byte q, Byte, Output& out, State& state) const {
    if (*q != '\n') return nullptr;
    ++line_num;
    line_pos = 0;
    PutString(out, "\"}\n");
    state = State::START;
    return q + 1;
  }
};

// Converts what `state` can convert by itself with Walk::Run, a walk over
// runs (of one vector width, or a byte at a time); may move `state` on.
// Always inlined, so that an AVX2 walk is inlined into AVX2 code.
template <class Walk>
[[gnu::always_inline]] inline void ConvertRunWith(State& state, Input& in, Output& out) {
  switch (state) {  // ORDER STATES
  case State::START: Walk::template Run<CTextBytes>(state, in, out, CTextFastPath{}); break;
  case State::COMMENT: Walk::template Run<CommentBytes>(state, in, out, CommentFastPath{}); break;
  case State::LINE_COMMENT:
    Walk::template Run<LineCommentBytes>(state, in, out, LineCommentFastPath{});
    break;
  case State::INCLUSION: Walk::template Run<InclusionBytes>(state, in, out, NoFastPath{}); break;
  case State::LINE_INCLUSION:
    Walk::template Run<LineInclusionBytes>(state, in, out, NoFastPath{});
    break;
  case State::STRING_LIT:
    Walk::template Run<StringBytes>(state, in, out, LiteralFastPath<'"'>{});
    break;
  case State::CHAR_LIT: Walk::template Run<CharBytes>(state, in, out, LiteralFastPath<'\''>{}); break;
  case State::SLASH:
  case State::INCLUSION_STAR:
  case State::COMMENT_STAR:
  case State::STRING_ESCAPE:
  case State::CHAR_ESCAPE:
    break;  // each byte decides the next state
  }
}

#if defined(__SSE2__) && !defined(TARVEX_NO_SIMD)

// The vector operations the walk needs, for 16 and for 32 bytes.
struct Sse2 {
  using V = __m128i;
  static constexpr int kWidth = 16;
  static V Load(const unsigned char* p) { return _mm_loadu_si128(reinterpret_cast<const V*>(p)); }
  static void Store(char* p, V x) { _mm_storeu_si128(reinterpret_cast<V*>(p), x); }
  static V Splat(char c) { return _mm_set1_epi8(c); }
  static V Eq(V a, V b) { return _mm_cmpeq_epi8(a, b); }
  static V Or(V a, V b) { return _mm_or_si128(a, b); }
  static V And(V a, V b) { return _mm_and_si128(a, b); }
  static V Min(V a, V b) { return _mm_min_epu8(a, b); }
  static unsigned Bits(V x) { return static_cast<unsigned>(_mm_movemask_epi8(x)); }
};

namespace sse2 {
using Vec = Sse2;
#include "scan/runs.inc"
}  // namespace sse2

#if defined(__x86_64__) && !defined(TARVEX_NO_AVX2)
// The same walk, 32 bytes at a time, for processors that have AVX2; chosen
// at run time.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
struct Avx2 {
  using V = __m256i;
  static constexpr int kWidth = 32;
  static V Load(const unsigned char* p) { return _mm256_loadu_si256(reinterpret_cast<const V*>(p)); }
  static void Store(char* p, V x) { _mm256_storeu_si256(reinterpret_cast<V*>(p), x); }
  static V Splat(char c) { return _mm256_set1_epi8(c); }
  static V Eq(V a, V b) { return _mm256_cmpeq_epi8(a, b); }
  static V Or(V a, V b) { return _mm256_or_si256(a, b); }
  static V And(V a, V b) { return _mm256_and_si256(a, b); }
  static V Min(V a, V b) { return _mm256_min_epu8(a, b); }
  static unsigned Bits(V x) { return static_cast<unsigned>(_mm256_movemask_epi8(x)); }
};

namespace avx2 {
using Vec = Avx2;
#include "scan/runs.inc"
}  // namespace avx2
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

const bool has_avx2 = __builtin_cpu_supports("avx2");
#endif

// Converts what `state` can convert by itself; may move `state` on.
void ConvertRun(State& state, Input& in, Output& out) {
#if defined(__x86_64__) && !defined(TARVEX_NO_AVX2)
  if (has_avx2) return avx2::ConvertRun(state, in, out);
#endif
  sse2::ConvertRun(state, in, out);
}

#else  // no vectors: a byte at a time, through the tables

// Converts text in one state: copies the bytes outside Set as they stand,
// hands the bytes in Set to `fast`, and counts them all toward the position.
// Returns at the first byte `fast` declines, or at the end of the input.
template <class Set, class FastPath>
void Convert(State& state, Input& in, Output& out, FastPath fast) {
  const State self = state;
  for (;;) {
    if (in.next == in.end && !Refill(in)) return;
    const unsigned char* p = in.next;
    const unsigned char* const end = in.end;
    while (p < end) {
      const unsigned char* q = p;
      while (q < end && !Set::kTable[*q]) ++q;
      PutBytes(out, reinterpret_cast<const char*>(p), static_cast<std::size_t>(q - p));
      line_pos += q - p;
      p = q;
      if (q == end) break;
      ++line_pos;
      Byte after = fast(q, end, out, state);
      if (after == nullptr) {
        --line_pos;
        in.next = q;
        return;
      }
      if (state != self) {
        in.next = after;
        return;
      }
      p = after;
    }
    in.next = end;
  }
}

struct ScalarWalk {
  template <class Set, class FastPath>
  static void Run(State& state, Input& in, Output& out, FastPath fast) {
    Convert<Set>(state, in, out, fast);
  }
};

// Converts what `state` can convert by itself; may move `state` on.
void ConvertRun(State& state, Input& in, Output& out) { ConvertRunWith<ScalarWalk>(state, in, out); }

#endif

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
  if (!PutShortTab(out)) EmitLongTab(out);
}

namespace {

void EmitLongTab(Output& out) {
  int64_t gap = tab_in - 1 - (line_pos - 1) % tab_in;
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

}  // namespace

int Scan(Input& in, Output& out) {
  State state = State::START;
  for (;;) {
    State before = state;
    ConvertRun(state, in, out);
    if (state != before) continue;  // a fast path moved on: convert in the new state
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
          if (in.read_failed) return 0;  // the caller reports it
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
