// Where each engine stops, found from the rows: the byte engine's and the
// vector engine's stop sets, the lead that stops a vector engine only before
// certain bytes, the nibble tables that find a set, and what the rows of a
// state that decides each byte settle in.
// The map of the scanner's parts: CONTRIBUTING.md, "The scanner's files".
#ifndef TARVEX_SCAN_STOPS_H
#define TARVEX_SCAN_STOPS_H

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "scan/reading.h"
#include "scan/rows.h"

namespace {

// A set of bytes, given by its table Set::kTable, as the engines use it:
// listed, and as nibble tables (made below).
template <class Set>
struct Listed {
  static constexpr std::size_t kCount =
      static_cast<std::size_t>(std::count(Set::kTable.begin(), Set::kTable.end(), true));
  static constexpr std::array<unsigned char, kCount> kBytes = [] {
    std::array<unsigned char, kCount> bytes{};
    std::size_t n = 0;
    for (int b = 0; b < 256; ++b) {
      if (Set::kTable[b]) bytes[n++] = static_cast<unsigned char>(b);
    }
    return bytes;
  }();
};

// The bytes an engine stops at in state S: those the rows act on, and the
// newline, so that no run crosses a line (a run counts columns only).
template <State S>
struct ByteStops {
  static constexpr std::array<bool, 256> kTable = [] {
    std::array<bool, 256> table = kActsOn[static_cast<int>(S)];
    table['\n'] = true;
    return table;
  }();
};

// The states whose newline row only copies and counts it: the vector engines
// count their newlines from the vector instead of stopping at each.
constexpr std::array<bool, kStates + 1> kCountsLines = [] {
  std::array<bool, kStates + 1> counts{};
  for (int s = 1; s <= kStates; ++s) counts[s] = kCopiesRuns[s] && !kActsOn[s]['\n'];
  return counts;
}();

// For a state S that copies runs: the one byte whose row only copies it and
// moves to a state that decides the byte after it (the "*" of a comment),
// or -1 if S has none or several. A vector engine stops at it only when the
// byte after it does more than return to S (kSettlesIn, below).
template <State S>
constexpr int kLead = [] {
  int lead = -1;
  if (!kCopiesRuns[static_cast<int>(S)]) return -1;
  for (int b = 0; b < 256; ++b) {
    Trial t = Try(S, b);
    if (!t.going || !t.io.OnlyCopiedC() || kCopiesRuns[static_cast<int>(t.next)]) continue;
    if (lead >= 0) return -1;
    lead = b;
  }
  return lead;
}();

// The states with a lead, counted.
constexpr int LeadCount() {
  int count = 0;
  ForEachState([&count](auto s) { count += kLead<s.value> >= 0; });
  return count;
}

// What the rows give today, said where a change to them would show: one
// lead, the "*" of a comment. Change these with the rows, and regenerate
// tables.txt.
static_assert(LeadCount() == 1 && kLead<State::COMMENT> == '*', "the rows' lead has changed");

// The bytes a vector engine stops at in state S: those the rows act on, but
// for the lead, and the newline unless the engine counts it. The end of each
// block is marked apart.
template <State S>
struct VectorStops {
  static constexpr std::array<bool, 256> kTable = [] {
    std::array<bool, 256> table = kActsOn[static_cast<int>(S)];
    table['\n'] = !kCountsLines[static_cast<int>(S)];
    if (kLead<S> >= 0) table[kLead<S>] = false;
    return table;
  }();
};

// A byte set as two tables of 16 entries, looked up by the low and by the
// high half of a byte: the AND of the two entries is nonzero exactly for the
// bytes of the set. Each distinct set of low halves that some high half has
// gets a bit of its own, so a set fits when it has at most eight.
struct NibbleTables {
  std::array<unsigned char, 16> low{};
  std::array<unsigned char, 16> high{};
  bool fits = true;
};

constexpr NibbleTables MakeNibbleTables(const std::array<bool, 256>& set) {
  NibbleTables tables;
  std::array<unsigned, 16> lows{};  // by high half: the low halves in the set
  for (int b = 0; b < 256; ++b) {
    if (set[b]) lows[b >> 4] |= 1u << (b & 15);
  }
  std::array<unsigned, 8> groups{};
  int group_count = 0;
  for (int h = 0; h < 16; ++h) {
    if (lows[h] == 0) continue;
    int g = 0;
    while (g < group_count && groups[g] != lows[h]) ++g;
    if (g == 8) return NibbleTables{{}, {}, false};
    if (g == group_count) groups[group_count++] = lows[h];
    tables.high[h] = static_cast<unsigned char>(1u << g);
  }
  for (int g = 0; g < group_count; ++g) {
    for (int l = 0; l < 16; ++l) {
      if ((groups[g] >> l) & 1) tables.low[l] |= static_cast<unsigned char>(1u << g);
    }
  }
  return tables;
}

template <class Set>
constexpr NibbleTables kNibbles = MakeNibbleTables(Set::kTable);

// The bytes the SSE2 engine's C-text mask (CTextMask, vector_engine.inc) picks out,
// one compare for a group of them: those the C text rows act on, and every
// byte below 13 in one compare (the rows copy those they do not act on).
// Wider engines look the bytes up in tables made from the rows instead.
constexpr std::array<bool, 256> kCTextMask = [] {
  std::array<bool, 256> mask{};
  for (int b = 0; b <= 12; ++b) mask[b] = true;
  for (unsigned char b : {'"', '#', '\'', '/', '@', '\\', '{', '}'}) mask[b] = true;
  return mask;
}();

static_assert(
    [] {
      for (int b = 0; b < 256; ++b) {
        if (kCTextMask[b] != (ByteStops<State::START>::kTable[b] || b <= 12)) return false;
      }
      return true;
    }(),
    "the C text rows act on other bytes than kCTextMask lists: make it and CTextMask fit them");

// For a state S that decides each byte: the state that copies runs which
// byte b merely returns to, b being copied as that state copies it (as an
// ordinary byte after "*" in a comment or after a backslash in a literal); 0
// when b needs the rows. The engines let such a byte be copied with its run.
template <State S>
constexpr std::array<State, 256> kSettlesInFrom = [] {
  std::array<State, 256> settles{};
  for (int b = 0; b < 256; ++b) {
    Trial t = Try(S, b);
    const int next = static_cast<int>(t.next);
    bool plain = t.io.OnlyCopiedC() && t.going && kCopiesRuns[next] && !kActsOn[next][b];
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

// The state that copies runs which some byte merely returns `state` to, or
// State{} when none does.
constexpr State SettlesInSome(State state) {
  for (State to : kSettlesIn[static_cast<int>(state)]) {
    if (to != State{}) return to;
  }
  return State{};
}

// Today: the byte after "*" in a comment, or after a backslash in a string
// or a character literal, often returns to the state before; the byte after
// "/" in C text and after "*" in markup never does.
static_assert(SettlesInSome(State::COMMENT_STAR) == State::COMMENT &&
                  SettlesInSome(State::STRING_ESCAPE) == State::STRING_LIT &&
                  SettlesInSome(State::CHAR_ESCAPE) == State::CHAR_LIT &&
                  SettlesInSome(State::SLASH) == State{} &&
                  SettlesInSome(State::INCLUSION_STAR) == State{},
              "the states the rows settle in have changed");

// For a state S that copies runs: the one state that decides each byte which
// its rows move to (a "/" in C text, a "*" in a comment, a backslash in a
// literal), or S itself when they move to none, or to several, whatever a
// look-ahead sees.
template <State S>
constexpr State kDecidingAfter = [] {
  State deciding = S;
  bool several = false;
  auto note = [&](State next) {
    if (kCopiesRuns[static_cast<int>(next)]) return;
    several = several || (deciding != S && deciding != next);
    deciding = next;
  };
  for (int b = 0; b < 256; ++b) ForEachTrial(S, b, [&note](const Trial& t) { note(t.next); });
  return several ? S : deciding;
}();

// Today: five states that copy runs each hand the byte after a hit to one
// state that decides it; the line comment and the line inclusion to none.
static_assert(kDecidingAfter<State::START> == State::SLASH &&
                  kDecidingAfter<State::COMMENT> == State::COMMENT_STAR &&
                  kDecidingAfter<State::INCLUSION> == State::INCLUSION_STAR &&
                  kDecidingAfter<State::STRING_LIT> == State::STRING_ESCAPE &&
                  kDecidingAfter<State::CHAR_LIT> == State::CHAR_ESCAPE &&
                  kDecidingAfter<State::LINE_COMMENT> == State::LINE_COMMENT &&
                  kDecidingAfter<State::LINE_INCLUSION> == State::LINE_INCLUSION,
              "the states that decide the byte after a hit have changed");

// For a state S with a lead: the bytes after the lead at which a vector engine
// stops there, those that do not merely return to S; none without a lead. A
// second lead does not stop it either when its row after the first does what
// it does in S (copies it and stays), as after "*" in a comment: the engine
// takes it for a lead in S.
template <State S>
struct AfterLeadSet {
  static constexpr std::array<bool, 256> kTable = [] {
    std::array<bool, 256> table{};
    if constexpr (kLead<S> >= 0) {
      const State after = Try(S, kLead<S>).next;
      for (int b = 0; b < 256; ++b) table[b] = kSettlesIn[static_cast<int>(after)][b] != S;
      const Trial again = Try(after, kLead<S>);
      if (again.going && again.io.OnlyCopiedC() && again.next == after) {
        table[kLead<S>] = false;
      }
    }
    return table;
  }();
};

// Today: after the "*" of a comment, the vector engine stops before a tab, a
// newline, a quote, a slash or a backslash, the bytes whose rows do more in
// COMMENT_STAR than return to COMMENT.
static_assert(
    [] {
      for (int b = 0; b < 256; ++b) {
        const bool stops = b == '\t' || b == '\n' || b == '"' || b == '/' || b == '\\';
        if (AfterLeadSet<State::COMMENT>::kTable[b] != stops) return false;
      }
      return true;
    }(),
    "the bytes after the lead that stop the vector engine have changed");

// Every byte at which an engine hands the text to the rows: those that some
// state that copies runs acts on, in increasing order.
constexpr auto kActedOn = [] {
  std::array<char, 257> bytes{};
  std::size_t n = 0;
  for (int b = 0; b < 256; ++b) {
    bool acted = false;
    for (int s = 1; s <= kStates; ++s) acted = acted || (kCopiesRuns[s] && kActsOn[s][b]);
    if (acted) bytes[n++] = static_cast<char>(b);
  }
  return std::pair{bytes, n};
}();

}  // namespace

#endif  // TARVEX_SCAN_STOPS_H
