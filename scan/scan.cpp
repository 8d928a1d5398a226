// The scanner: a twelve-state machine over the characters of one C text,
// with the bytes that need no action copied in runs.
#include "scan/scan.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <immintrin.h>
#endif
#if defined(__aarch64__)
#include <arm_neon.h>
#endif

#include "driver/run_state.h"

namespace {

// clang-format off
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
// clang-format on
constexpr int kStates = 12;

// Counts c, just taken from the input, toward the position. Every character
// taken passes here exactly once, however it was read.
[[gnu::always_inline]] inline void Count(int c) {
  if (c == '\n') {
    ++line_num;
    line_pos = 0;
  } else {
    ++line_pos;
  }
}

// Takes the next character and counts it. A look-ahead only peeks, so
// nothing is ever counted twice.
int Next(Input& in) {
  int c = ReadChar(in);
  if (c != kEnd) Count(c);
  return c;
}

// A tab written with one store of this many bytes, or by EmitLongTab.
constexpr std::ptrdiff_t kTabStore = 16;

// ---------------------------------------------------------------------------
// The state tables. Each row is written once, in Act; the walks hand it every
// byte they do not copy, and what the walks need to know of the rows (which
// bytes each state acts on, how much a row writes) is found by running Act at
// compile time.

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
// block of the input (the walks), or a recorder (the compile-time reading).
// clang-format off
template <class Io>
[[gnu::always_inline]] constexpr bool Act(State& state, int c, Io& io) {
  switch (state) {
  case State::SLASH:
    if (c == '*' || c == '/') {  // a comment, or markup if "@" follows
      int after = io.Peek();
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
    case '\f': io.Put("\n@NP\n"); break;
    case '\t': io.Tab(); break;
    case '#': io.Put("$$"); break;
    case '\\': io.Put("\"\\\\\""); break;
    case '{': io.Put("${"); break;
    case '}': io.Put("$}"); break;
    case '@': io.Warn("@ character in C program text"); return false;
    case '/': state = State::SLASH; break;
    case '\'': io.Put("{@L \""); state = State::CHAR_LIT; break;
    case '"': io.Put("{@S \""); state = State::STRING_LIT; break;
    default: io.Copy(c); break;
    }
    return true;
  case State::COMMENT_STAR:
    state = State::COMMENT;
    switch (c) {
    case '/': io.Put("/\"}"); state = State::START; return true;
    case '*': io.Copy('*'); state = State::COMMENT_STAR; return true;
    case '\n': io.Put("\"}\n{@C \""); return true;  // no look-ahead here
    }
    [[fallthrough]];  // its other rows are those of COMMENT
  case State::COMMENT:
    switch (c) {
    case '\t': CommentTab(io); break;
    case '\n':  // the object is reopened only if the comment has more text
      if (io.Peek() != kEnd) io.Put("\"}\n{@C \"");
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
    case '\n': io.Put("\"}\n"); state = State::START; break;
    case '\\': io.Put("\\\\"); break;
    case '"': io.Put("\\\""); break;
    default: io.Copy(c); break;
    }
    return true;
  case State::INCLUSION:
    if (c == '*') {
      state = State::INCLUSION_STAR;
    } else {
      io.Copy(c);
    }
    return true;
  case State::LINE_INCLUSION:
    io.Copy(c);
    if (c == '\n') state = State::START;
    return true;
  case State::INCLUSION_STAR:
    if (c == '/') {
      state = State::START;
    } else if (c == '*') {
      io.Copy('*');
    } else {
      io.Copy('*');
      io.Copy(c);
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
      io.Put("\"}\n");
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
      io.Put("\"}\n{@S \"");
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
      io.Put("\"}\n");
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
      io.Put("\"}\n");
      state = State::START;
      break;
    default: io.Copy(c); break;  // tab and "'" too
    }
    return true;
  }
  return true;
}
// clang-format on

// Writes what the input's end leaves open and reports it. Returns the result
// of the scan.
int FinishAtEnd(State state, Output& out) {
  switch (state) {  // ORDER STATES
  case State::START: return 1;
  case State::SLASH: PutString(out, "/\n"); return 1;
  case State::COMMENT:
  case State::LINE_COMMENT:
  case State::COMMENT_STAR:
    PutString(out, "\"}\n");
    Report("C text ended inside a comment");
    return 1;
  case State::INCLUSION:
  case State::LINE_INCLUSION:
  case State::INCLUSION_STAR: Fatal("C text ended inside a Kesra inclusion");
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

// ---------------------------------------------------------------------------
// The rows read at compile time.

// Stands in for the streams while Act runs at compile time, noting what the
// row does.
struct Recorder {
  int c;                       // the character acted on
  int peeked;                  // what a look-ahead sees
  bool acted = false;          // the row did more than copy c
  int copies = 0;              // times the row copied c
  std::ptrdiff_t written = 0;  // bytes stored past out.next, a tab counting as its store
  template <std::size_t N>
  constexpr void Put(const char (&)[N]) {
    acted = true;
    written += N - 1;
  }
  constexpr void Copy(int b) {
    acted = acted || b != c;
    copies += b == c;
    ++written;
  }
  constexpr void Tab() {
    acted = true;
    written += kTabStore;
  }
  constexpr void Warn(const char*) { acted = true; }
  constexpr int Peek() {
    acted = true;
    return peeked;
  }
  constexpr void Take() { acted = true; }
  constexpr bool ReadFailed() const { return false; }
};

// What the row for c in `state` does, a look-ahead seeing `peeked`.
struct Trial {
  Recorder io;
  State next;
  bool going;
};

constexpr Trial Try(State state, int c, int peeked) {
  Trial t{{c, peeked}, state, true};
  t.going = Act(t.next, c, t.io);
  return t;
}

// Whether `state` acts on byte b, rather than copying it and staying.
constexpr bool ActsOn(State state, int b) {
  Trial t = Try(state, b, 'x');
  return t.io.acted || t.io.copies != 1 || t.next != state || !t.going;
}

// Calls f(std::integral_constant<State, S>{}) for every state S. The facts
// below are found state by state, each in a constant evaluation of its own,
// so that no one evaluation runs the rows too often for a compiler's limit.
template <class F, int... I>
constexpr void ForEachStateOf(F f, std::integer_sequence<int, I...>) {
  (f(std::integral_constant<State, static_cast<State>(I + 1)>{}), ...);
}

template <class F>
constexpr void ForEachState(F f) {
  ForEachStateOf(f, std::make_integer_sequence<int, kStates>{});
}

template <State S>
constexpr std::array<bool, 256> kActsOnIn = [] {
  std::array<bool, 256> acts{};
  for (int b = 0; b < 256; ++b) acts[b] = ActsOn(S, b);
  return acts;
}();

// The bytes each state acts on, by state and byte.
constexpr std::array<std::array<bool, 256>, kStates + 1> kActsOn = [] {
  std::array<std::array<bool, 256>, kStates + 1> acts{};
  ForEachState([&acts](auto s) { acts[static_cast<int>(s.value)] = kActsOnIn<s.value>; });
  return acts;
}();

// The states that copy most bytes as they stand: the walks copy runs in
// them. The others decide the next state at each byte.
constexpr std::array<bool, kStates + 1> kCopiesRuns = [] {
  std::array<bool, kStates + 1> copies{};
  for (int s = 1; s <= kStates; ++s) {
    copies[s] = std::count(kActsOn[s].begin(), kActsOn[s].end(), false) > 128;
  }
  return copies;
}();

// The bytes a walk stops at in state S: those the rows act on, and the
// newline, so that no run crosses a line (a run counts columns only) and the
// newline after each block of input stops every run at the block's end.
template <State S>
struct WalkSet {
  static constexpr std::array<bool, 256> kTable = [] {
    std::array<bool, 256> table = kActsOn[static_cast<int>(S)];
    table['\n'] = true;
    return table;
  }();
  static constexpr std::size_t kCount =
      static_cast<std::size_t>(std::count(kTable.begin(), kTable.end(), true));
  static constexpr std::array<unsigned char, kCount> kBytes = [] {
    std::array<unsigned char, kCount> bytes{};
    std::size_t n = 0;
    for (int b = 0; b < 256; ++b) {
      if (kTable[b]) bytes[n++] = static_cast<unsigned char>(b);
    }
    return bytes;
  }();
};

// The bytes the vector walks' hand-made C-text mask picks out: those the C
// text rows act on, found in groups, and every byte below 13 in one compare
// (the rows copy the ones they do not act on). While the rows stay as they
// are it is used instead of one compare per byte; once they change, the walks
// fall back to the mask made from the rows until it is made to fit again.
constexpr std::array<bool, 256> kCTextMask = [] {
  std::array<bool, 256> mask{};
  for (int b = 0; b <= 12; ++b) mask[b] = true;
  for (unsigned char b : {'"', '#', '\'', '/', '@', '\\', '{', '}'}) mask[b] = true;
  return mask;
}();

constexpr bool kCTextMaskFits = [] {
  for (int b = 0; b < 256; ++b) {
    if (kCTextMask[b] != (WalkSet<State::START>::kTable[b] || b <= 12)) return false;
  }
  return true;
}();

// For a state S that decides each byte: the state that copies runs which
// byte b merely returns to, b being copied as that state copies it (as an
// ordinary byte after "*" in a comment or after a backslash in a literal); 0
// when b needs the rows. The walks let such a byte be copied with its run.
template <State S>
constexpr std::array<State, 256> kSettlesInFrom = [] {
  std::array<State, 256> settles{};
  for (int b = 0; b < 256; ++b) {
    Trial t = Try(S, b, 'x');
    const int next = static_cast<int>(t.next);
    bool plain =
        !t.io.acted && t.io.copies == 1 && t.going && kCopiesRuns[next] && !kActsOn[next][b];
    if (!kCopiesRuns[static_cast<int>(S)] && plain && b != '\n') settles[b] = t.next;
  }
  return settles;
}();

constexpr std::array<std::array<State, 256>, kStates + 1> kSettlesIn = [] {
  std::array<std::array<State, 256>, kStates + 1> settles{};
  ForEachState(
      [&settles](auto s) { settles[static_cast<int>(s.value)] = kSettlesInFrom<s.value>; });
  return settles;
}();

// The most that one row of state S stores past out.next, over every byte and
// whatever a look-ahead sees.
template <State S>
constexpr std::ptrdiff_t kLongestRowIn = [] {
  std::ptrdiff_t longest = 0;
  for (int b = 0; b < 256; ++b) {
    for (int peeked : {kEnd, int{'@'}, int{'\n'}, int{'x'}}) {
      longest = std::max(longest, Try(S, b, peeked).io.written);
    }
  }
  return longest;
}();

// The most that one row stores, over the states that copy runs or over the others.
constexpr std::ptrdiff_t LongestRow(bool copies_runs) {
  std::ptrdiff_t longest = 0;
  ForEachState([&longest, copies_runs](auto s) {
    if (kCopiesRuns[static_cast<int>(s.value)] == copies_runs)
      longest = std::max(longest, kLongestRowIn<s.value>);
  });
  return longest;
}

// A walk hands the rows one byte of a state that copies runs and, when that
// leaves a state that decides each byte, the byte after it (TakeHit).
constexpr std::ptrdiff_t kLongestHit = LongestRow(true) + LongestRow(false);

// Room made in the output before each vector of `width` bytes. The walk
// stores a whole vector after each byte it hands to the rows, without a
// check: a vector holds at most `width` such bytes, and for each the rows
// store at most kLongestHit bytes, or make this room again themselves (a
// tab longer than one store).
constexpr std::ptrdiff_t RoomFor(std::ptrdiff_t width) { return width + width * kLongestHit; }
constexpr std::ptrdiff_t kWidest = 32;
static_assert(RoomFor(kWidest) <= static_cast<std::ptrdiff_t>(kOutputBlock) / 16,
              "the walk's room would flush the output long before it is full");

// Every byte some state acts on, in increasing order.
constexpr auto kActedOn = [] {
  std::array<char, 257> bytes{};
  std::size_t n = 0;
  for (int b = 0; b < 256; ++b) {
    bool acted = false;
    for (int s = 1; s <= kStates; ++s) acted = acted || kActsOn[s][b];
    if (acted) bytes[n++] = static_cast<char>(b);
  }
  return std::pair{bytes, n};
}();

// ---------------------------------------------------------------------------
// Tabs.

// A tab written as fewer than 16 spaces, with one store. Returns false,
// having done nothing, for any other tab.
[[gnu::always_inline]] inline bool PutShortTab(Output& out) {
  static const char kSpaces[kTabStore] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                          ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  int64_t gap = tab_in - 1 - (line_pos - 1) % tab_in;  // line_pos counts the tab: it is > 0
  if (gap >= kTabStore) return false;
  std::memcpy(out.next, kSpaces, kTabStore);
  out.next += gap + 1;
  line_pos += gap;
  return true;
}

// Writes the tab-stop operator for `stop` into `text`; returns its length.
int FormatOperator(int64_t stop, char (&text)[96]) {
  float value = tab_out * static_cast<float>(stop);  // single precision, as the interval was read
  return std::snprintf(text, sizeof text, " $>%.1f%ct ", static_cast<double>(value), tab_unit);
}

// The operator texts of the first stops, made once for the settings in force:
// formatting each tab anew would cost more than all the rest of the scan.
constexpr int64_t kCachedStops = 64;
struct OperatorText {
  char text[kTabStore];
  int size;  // 0: not made yet; above kTabStore: too long for one store
};
struct OperatorCache {
  uint32_t tab_out_bits = 0;  // the settings the texts were made for
  char tab_unit = 0;
  OperatorText stops[kCachedStops] = {};
};
OperatorCache operator_cache;

// A tab written as a cached operator, with one store. Returns false, having
// done nothing, for a stop past the cache or a text too long for one store.
[[gnu::always_inline]] inline bool PutCachedOperator(Output& out) {
  int64_t gap = tab_in - 1 - (line_pos - 1) % tab_in;
  int64_t stop = (line_pos + gap) / tab_in;
  if (static_cast<uint64_t>(stop) >= kCachedStops) return false;
  OperatorCache& cache = operator_cache;
  if (std::bit_cast<uint32_t>(tab_out) != cache.tab_out_bits || tab_unit != cache.tab_unit) {
    cache = OperatorCache{std::bit_cast<uint32_t>(tab_out), tab_unit};
  }
  OperatorText& op = cache.stops[stop];
  if (op.size == 0) {
    char text[96];
    op.size = FormatOperator(stop, text);
    if (op.size <= kTabStore) std::memcpy(op.text, text, kTabStore);
  }
  if (op.size > kTabStore) return false;
  std::memcpy(out.next, op.text, kTabStore);
  out.next += op.size;
  line_pos += gap;
  return true;
}

// A tab written with one store of kTabStore bytes, if the output has the
// room and the tab is short enough; returns false, having done nothing, if not.
[[gnu::always_inline]] inline bool PutTabInOneStore(Output& out) {
  if (out.end - out.next < kTabStore) return false;
  return tab_by_spacing ? PutShortTab(out) : PutCachedOperator(out);
}

// EmitTab for a tab that PutTabInOneStore declined.
void EmitLongTab(Output& out) {
  int64_t gap = tab_in - 1 - (line_pos - 1) % tab_in;
  line_pos += gap;
  if (tab_by_spacing) {
    PutRepeated(out, ' ', 1 + gap);
    return;
  }
  char text[96];
  FormatOperator(line_pos / tab_in, text);
  PutString(out, text);
}

// A tab for the rows: after a long one the walk's room is made again.
[[gnu::always_inline]] inline void RowTab(Output& out) {
  if (PutTabInOneStore(out)) return;
  EmitLongTab(out);
  if (out.end - out.next < RoomFor(kWidest)) Flush(out);
}

// ---------------------------------------------------------------------------
// The rows over real streams.

// Writes for the rows.
struct Writer {
  Output& out;
  template <std::size_t N>
  [[gnu::always_inline]] void Put(const char (&text)[N]) {
    PutString(out, std::string_view(text, N - 1));
  }
  [[gnu::always_inline]] void Copy(int c) { PutChar(out, static_cast<char>(c)); }
  [[gnu::always_inline]] void Tab() { RowTab(out); }
  void Warn(const char* message) { Report("%s", message); }
};

// The rows' view of the input in Scan: the stream itself.
struct StreamIo : Writer {
  Input& in;
  int Peek() { return PeekChar(in); }
  void Take() { Next(in); }
  bool ReadFailed() const { return in.read_failed; }
};

// PeekChar for a walk that has taken the bytes of its block before `next`.
int PeekPastBlock(Input& in, const unsigned char* next) {
  in.next = next;
  return PeekChar(in);
}

// The rows' view of the input inside a walk: the bytes of the block as they
// stand, and the stream only when a look-ahead reaches the block's end.
struct BlockIo : Writer {
  Input& in;
  const unsigned char* next;  // the byte after the one acted on
  const unsigned char* end;
  bool crossed = false;  // a look-ahead read on: next and end are in.next and in.end
  [[gnu::always_inline]] int Peek() {
    if (next < end) return *next;
    int c = PeekPastBlock(in, next);
    next = in.next;
    end = in.end;
    crossed = true;
    return c;
  }
  [[gnu::always_inline]] void Take() { Count(*next++); }  // only after a Peek that saw a character
  bool ReadFailed() const { return in.read_failed; }
};

// What a walk does after handing a byte to the rows.
enum class Then { GO_ON, LEAVE, FAIL };

// Hands the byte at q, in state S, to the rows, and the byte after it too when
// that leaves a state that decides each byte (if it is in the block). Sets
// `next` to the first byte not taken. The walk goes on from there unless the
// rows failed, moved the state on, or read past the block.
template <State S>
[[gnu::always_inline]] inline Then TakeHit(const unsigned char* q, const unsigned char* end,
                                           const unsigned char*& next, State& state, Input& in,
                                           Output& out) {
  BlockIo io{{out}, in, q + 1, end};
  State s = S;
  bool going;
  if (*q == '\n') {  // the commonest byte acted on: its rows, resolved here
    Count('\n');
    going = Act(s, '\n', io);
  } else {
    Count(*q);
    going = Act(s, *q, io);
  }
  if (going && !kCopiesRuns[static_cast<int>(s)] && io.next < io.end) {
    if (kSettlesIn[static_cast<int>(s)][*io.next] == S) {
      s = S;  // the byte after q is copied with the run
    } else {
      int c = *io.next++;
      Count(c);
      going = Act(s, c, io);
    }
  }
  next = io.next;
  if (!going) {
    state = s;
    return Then::FAIL;
  }
  if (s != S || io.crossed) {
    state = s;
    return Then::LEAVE;
  }
  return Then::GO_ON;
}

// ---------------------------------------------------------------------------
// The walks.

namespace bytes {

// A byte at a time: copies the bytes outside the state's set in runs, hands
// the others to the rows, and counts them all toward the position. Returns
// at the end of the input, or when the rows failed, moved the state on or read
// past the block.
struct Walk {
  template <State S>
  [[gnu::always_inline]] static bool Run(State& state, Input& in, Output& out) {
    for (;;) {
      if (in.next == in.end && !Refill(in)) return true;
      const unsigned char* p = in.next;
      const unsigned char* const end = in.end;
      while (p < end) {
        const unsigned char* q = p;
        while (q < end && !WalkSet<S>::kTable[*q]) ++q;
        PutBytes(out, reinterpret_cast<const char*>(p), static_cast<std::size_t>(q - p));
        line_pos += q - p;
        p = q;
        if (q == end) break;
        Then then = TakeHit<S>(q, end, p, state, in, out);
        if (then != Then::GO_ON) {
          in.next = p;
          return then == Then::LEAVE;
        }
      }
      in.next = end;
    }
  }
};

#include "scan/dispatch.inc"
}  // namespace bytes

#if defined(TARVEX_CHECKED_STORES)
std::ptrdiff_t room_for_test = 0;

// Unused where the processor has no vector walk.
[[noreturn, maybe_unused]] void StorePastBuffer() {
  std::fputs("tarvex: the scanner's vector walk stored past the output buffer\n", stderr);
  std::abort();
}
#endif

#if defined(__SSE2__)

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

#if defined(__x86_64__)
// The same walk, 32 bytes at a time, for processors that have AVX2.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
struct Avx2 {
  using V = __m256i;
  static constexpr int kWidth = 32;
  static V Load(const unsigned char* p) {
    return _mm256_loadu_si256(reinterpret_cast<const V*>(p));
  }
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
#endif  // __x86_64__
#endif  // __SSE2__

#if defined(__aarch64__)
// The same walk, 16 bytes at a time, with the Advanced SIMD of every arm64 processor.
struct Neon {
  using V = uint8x16_t;
  static constexpr int kWidth = 16;
  static V Load(const unsigned char* p) { return vld1q_u8(p); }
  static void Store(char* p, V x) { vst1q_u8(reinterpret_cast<uint8_t*>(p), x); }
  static V Splat(char c) { return vdupq_n_u8(static_cast<uint8_t>(c)); }
  static V Eq(V a, V b) { return vceqq_u8(a, b); }
  static V Or(V a, V b) { return vorrq_u8(a, b); }
  static V And(V a, V b) { return vandq_u8(a, b); }
  static V Min(V a, V b) { return vminq_u8(a, b); }
  // A bit per byte of a compare, lowest first, as the walk reads them: each
  // byte keeps the bit of its place in its half, and three pairwise adds sum
  // each half into one byte.
  static unsigned Bits(V x) {
    const V place = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
    V sums = vandq_u8(x, place);
    sums = vpaddq_u8(sums, sums);
    sums = vpaddq_u8(sums, sums);
    sums = vpaddq_u8(sums, sums);
    return vgetq_lane_u16(vreinterpretq_u16_u8(sums), 0);
  }
};

namespace neon {
using Vec = Neon;
#include "scan/runs.inc"
}  // namespace neon
#endif  // __aarch64__

bool HasWalk(ScanWalk walk) {
  switch (walk) {
  case ScanWalk::AVX2:
#if defined(__SSE2__) && defined(__x86_64__)
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
  case ScanWalk::SSE2:
#if defined(__SSE2__)
    return true;
#else
    return false;
#endif
  case ScanWalk::NEON:
#if defined(__aarch64__)
    return true;
#else
    return false;
#endif
  case ScanWalk::BYTES: return true;
  }
  return false;
}

ScanWalk FastestWalk() {
  for (ScanWalk walk : {ScanWalk::AVX2, ScanWalk::SSE2, ScanWalk::NEON}) {
    if (HasWalk(walk)) return walk;
  }
  return ScanWalk::BYTES;
}

using ConvertRunFunction = bool (*)(State& state, Input& in, Output& out);

// The conversion of each walk: converts what `state` can convert by itself,
// and may move `state` on. Returns false when Scan must return 0.
ConvertRunFunction ConvertRunOf(ScanWalk walk) {
  switch (walk) {
#if defined(__SSE2__)
#if defined(__x86_64__)
  case ScanWalk::AVX2: return avx2::ConvertRun;
#endif
  case ScanWalk::SSE2: return sse2::ConvertRun;
#endif
#if defined(__aarch64__)
  case ScanWalk::NEON: return neon::ConvertRun;
#endif
  default: return bytes::ConvertRun;
  }
}

bool ConvertRunFirst(State& state, Input& in, Output& out);

// The walk Scan takes, chosen at the first scan: the processor is asked once.
ConvertRunFunction convert_run = ConvertRunFirst;

bool ConvertRunFirst(State& state, Input& in, Output& out) {
  UseWalk(FastestWalk());
  return convert_run(state, in, out);
}

}  // namespace

void EmitTab(Output& out) {
  if (!PutTabInOneStore(out)) EmitLongTab(out);
}

int Scan(Input& in, Output& out) {
  State state = State::START;
  StreamIo io{{out}, in};
  for (;;) {
    State before = state;
    if (!convert_run(state, in, out)) return 0;
    if (state != before) continue;  // the walk moved on: convert in the new state
    int c = Next(in);
    if (c == kEnd) break;
    if (!Act(state, c, io)) return 0;
  }
  if (in.read_failed) return 0;  // the caller reports it
  return FinishAtEnd(state, out);
}

bool CanUseWalk(ScanWalk walk) { return HasWalk(walk); }

bool UseWalk(ScanWalk walk) {
  if (!HasWalk(walk)) return false;
  convert_run = ConvertRunOf(walk);
  return true;
}

std::string_view ActedOnBytes() { return {kActedOn.first.data(), kActedOn.second}; }

int FirstMaskMismatch(ScanWalk walk) {
  switch (walk) {
#if defined(__SSE2__)
#if defined(__x86_64__)
  case ScanWalk::AVX2: return HasWalk(walk) ? avx2::FirstMaskMismatch() : -1;
#endif
  case ScanWalk::SSE2: return sse2::FirstMaskMismatch();
#endif
#if defined(__aarch64__)
  case ScanWalk::NEON: return neon::FirstMaskMismatch();
#endif
  default: return -1;  // the byte walk reads the sets themselves
  }
}

#if defined(TARVEX_CHECKED_STORES)
void SetWalkRoomForTest(std::ptrdiff_t room) { room_for_test = room; }
#endif
