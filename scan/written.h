// The rows a vector engine writes itself, with one store, found from the
// rows: a short text or a tab, in a state that stays.
// The map of the scanner's parts: CONTRIBUTING.md, "The scanner's files".
#ifndef TARVEX_SCAN_WRITTEN_H
#define TARVEX_SCAN_WRITTEN_H

#include <array>

#include "scan/reading.h"
#include "scan/room.h"
#include "scan/rows.h"
#include "stream/text_stream.h"

namespace {

// What the row for byte b in a state that copies runs writes when it only
// writes a text of at most one store and stays, the same text whatever
// character a look-ahead sees: such a row the engines write themselves, with
// one store, where a character follows b in the block. `size` 0: any other row.
struct RowText {
  std::array<char, kOneStore> text{};
  int size = 0;
};

constexpr bool OnlyWritesText(const Trial& t, State state) {
  return t.going && t.next == state && t.io.only_writes && t.io.tabs == 0 && t.io.text_size > 0;
}

constexpr RowText TextOfRow(State state, int b) {
  const Trial t = Try(state, b);
  if (!kCopiesRuns[static_cast<int>(state)] || !OnlyWritesText(t, state)) return {};
  for (int i = 0; i < t.io.compared_count; ++i) {
    if (t.io.compared[i] == kEnd) continue;  // the engines take the text only before a character
    const Trial seen = Try(state, b, t.io.compared[i]);
    if (!OnlyWritesText(seen, state) || seen.io.text_size != t.io.text_size ||
        seen.io.text != t.io.text || seen.io.compared_count != t.io.compared_count) {
      return {};
    }
  }
  return {t.io.text, t.io.text_size};
}

template <State S>
constexpr std::array<RowText, 256> kRowTexts = [] {
  std::array<RowText, 256> texts{};
  for (int b = 0; b < 256; ++b) texts[b] = TextOfRow(S, b);
  return texts;
}();

// Whether the row for byte b in `state`, one that copies runs, writes one tab
// and does nothing else: the engines write the tab themselves.
constexpr bool OnlyTab(State state, int b) {
  const Trial t = Try(state, b);
  return kCopiesRuns[static_cast<int>(state)] && t.going && t.next == state && t.io.only_writes &&
         t.io.tabs == 1 && t.io.text_size == 0 && t.io.compared_count == 0;
}

// The rows the engines write themselves, by state and byte.
enum class RowKind : unsigned char { OTHER, TEXT, TAB };

template <State S>
constexpr std::array<RowKind, 256> kRowKinds = [] {
  std::array<RowKind, 256> kinds{};
  for (int b = 0; b < 256; ++b) {
    if (!kActsOn[static_cast<int>(S)][b]) continue;  // a byte the engines copy, and count
    if (kRowTexts<S>[b].size > 0) kinds[b] = RowKind::TEXT;
    if (OnlyTab(S, b)) kinds[b] = RowKind::TAB;
  }
  return kinds;
}();

}  // namespace

#endif  // TARVEX_SCAN_WRITTEN_H
