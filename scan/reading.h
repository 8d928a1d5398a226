// The rows read at compile time: Act run on a recorder that notes what each
// row does, and the first facts found so: which bytes each state acts on and
// which states copy runs.
// The map of the scanner's parts: CONTRIBUTING.md, "The scanner's files".
#ifndef TARVEX_SCAN_READING_H
#define TARVEX_SCAN_READING_H

#include <algorithm>
#include <array>
#include <cstddef>
#include <type_traits>
#include <utility>

#include "scan/room.h"
#include "scan/rows.h"

namespace {

struct Recorder;

// What a look-ahead shows the recorder: a character that a row can only
// compare, so that each value it is compared to is noted and tried.
struct Looked {
  Recorder* io;
  constexpr bool operator==(int c) const;
};

// Stands in for the streams while Act runs at compile time, noting what the
// row does: what it writes, as text, whether by Put or by Copy, so that the
// engines derive the same from two spellings of the same row.
struct Recorder {
  int c;       // the character acted on
  int peeked;  // what a look-ahead sees
  // Bytes the row stores past out.next with StoreInRoom, without a look at
  // the buffer's end; a tab counts as its one store.
  std::ptrdiff_t stored_in_room = 0;
  std::array<int, 8> compared{};  // the values a look-ahead was compared to
  int compared_count = 0;
  std::array<char, kOneStore> text{};  // what the row wrote, while it fits
  int text_size = 0;
  int tabs = 0;  // times the row wrote a tab
  bool looked_ahead = false;
  bool only_writes = true;  // no report, no take, and the text fits one store
  template <std::size_t N>
  constexpr void Put(const char (&put)[N]) {
    stored_in_room += N - 1;
    for (std::size_t i = 0; i + 1 < N; ++i) Note(put[i]);
  }
  constexpr void Copy(int b) {
    ++stored_in_room;
    Note(static_cast<char>(b));
  }
  constexpr void Tab() {
    stored_in_room += kOneStore;
    ++tabs;
  }
  // Noted as the bytes they write where no line is numbered or cut: the
  // engines that take such lines write them so.
  constexpr void EndLine() { Copy('\n'); }
  constexpr void PageBreak() { Put("\n@NP\n"); }
  constexpr void Warn(const char*) { only_writes = false; }
  constexpr Looked Peek() {
    looked_ahead = true;
    return {this};
  }
  constexpr void Take() { only_writes = false; }
  // Whether the row wrote c as it stands, once, and did nothing else: the
  // engines copy such a byte with its run.
  constexpr bool OnlyCopiedC() const {
    return only_writes && !looked_ahead && tabs == 0 && text_size == 1 &&
           text[0] == static_cast<char>(c);
  }
  constexpr void Note(char b) {
    if (text_size == kOneStore) {
      only_writes = false;
      return;
    }
    text[text_size++] = b;
  }
  constexpr bool ReadFailed() const { return false; }
  constexpr void NoteCompared(int value) {
    for (int i = 0; i < compared_count; ++i) {
      if (compared[i] == value) return;
    }
    compared.at(compared_count++) = value;  // past the end: no constant, no build
  }
};

constexpr bool Looked::operator==(int c) const {
  io->NoteCompared(c);
  return io->peeked == c;
}

// What a look-ahead sees when it does not matter what: a value no character
// has, so it equals nothing a row compares it to.
constexpr int kAnyCharacter = 256;

// What the row for c in `state` does, a look-ahead seeing `peeked`.
struct Trial {
  Recorder io;
  State next;
  bool going;
};

constexpr Trial Try(State state, int c, int peeked = kAnyCharacter) {
  Trial t{{c, peeked}, state, true};
  t.going = Act(t.next, c, t.io);
  return t;
}

// Calls f with what the row for byte b in `state` does under every
// look-ahead that matters: one that no row compares to, and each value the
// row compares it to, those met after a first look-ahead among them.
template <class F>
constexpr void ForEachTrial(State state, int b, F f) {
  Trial t = Try(state, b);
  f(t);
  for (int i = 0; i < t.io.compared_count; ++i) {
    const Trial seen = Try(state, b, t.io.compared[i]);
    f(seen);
    for (int j = 0; j < seen.io.compared_count; ++j) t.io.NoteCompared(seen.io.compared[j]);
  }
}

// Whether `state` acts on byte b, rather than copying it and staying.
constexpr bool ActsOn(State state, int b) {
  Trial t = Try(state, b);
  return !t.io.OnlyCopiedC() || t.next != state || !t.going;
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

// The states that copy most bytes as they stand: the engines copy runs in
// them. The others decide the next state at each byte.
constexpr std::array<bool, kStates + 1> kCopiesRuns = [] {
  std::array<bool, kStates + 1> copies{};
  for (int s = 1; s <= kStates; ++s) {
    copies[s] = std::count(kActsOn[s].begin(), kActsOn[s].end(), false) > 128;
  }
  return copies;
}();

}  // namespace

#endif  // TARVEX_SCAN_READING_H
