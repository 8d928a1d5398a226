// Tabs: how far a tab reaches and the stop it reaches, each worked out in one
// place, and the tab written as spaces or as a tab-stop operator, with one
// store where it is short, or in full. Each takes the tab's column and leaves
// the position to its caller.
// The map of the scanner's parts: CONTRIBUTING.md, "The scanner's files".
#ifndef TARVEX_SCAN_TABS_H
#define TARVEX_SCAN_TABS_H

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "driver/run_state.h"
#include "scan/room.h"
#include "stream/text_stream.h"

namespace {

// Whether the tab interval is a power of two, as it nearly always is: then
// a mask and a shift stand in for a division, which takes many cycles.
[[gnu::always_inline]] inline bool TabInIsPowerOfTwo() { return (tab_in & (tab_in - 1)) == 0; }

// TabGapAt for an interval that is a power of two, `mask` being the
// interval less one: tab_in - 1 - (column - 1) % tab_in, without a division.
[[gnu::always_inline]] inline int64_t PowerOfTwoTabGapAt(int64_t column, int64_t mask) {
  return -column & mask;
}

// The columns a tab adds after its own, up to the next tab stop, where the
// tab's own column is `column` (at least 1).
[[gnu::always_inline]] inline int64_t TabGapAt(int64_t column) {
  if (TabInIsPowerOfTwo()) return PowerOfTwoTabGapAt(column, tab_in - 1);
  return tab_in - 1 - (column - 1) % tab_in;
}

// The number of the tab stop that a tab at `column` adding `gap` columns reaches.
[[gnu::always_inline]] inline int64_t TabStopAt(int64_t column, int64_t gap) {
  return TabInIsPowerOfTwo() ? (column + gap) >> std::countr_zero(static_cast<uint32_t>(tab_in))
                             : (column + gap) / tab_in;
}

// A tab written with one store: the kOneStore bytes to store, how many of
// them count, and the columns the tab adds after its own. `size` is 0 when
// the tab needs more than one store.
struct ShortTab {
  const char* text;
  int64_t size;
  int64_t gap;
};

// The store of a tab written as spaces.
constexpr char kTabSpaces[kOneStore] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                        ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

// A tab written as fewer than kOneStore spaces.
[[gnu::always_inline]] inline ShortTab SpacesTab(int64_t gap) {
  return {kTabSpaces, gap < kOneStore ? gap + 1 : 0, gap};
}

// Writes the tab-stop operator for `stop` into `text`; returns its length.
int FormatOperator(int64_t stop, char (&text)[96]) {
  float value = tab_out * static_cast<float>(stop);  // single precision, as the interval was read
  return std::snprintf(text, sizeof text, " $>%.1f%ct ", static_cast<double>(value), tab_unit);
}

// The operator texts of the first stops, made once for the settings in force,
// so that a tab as an operator is one store, as a tab as spaces is, rather
// than a call of snprintf.
constexpr int64_t kCachedStops = 64;
struct OperatorText {
  char text[kOneStore];
  int size;  // 0: not made yet; above kOneStore: too long for one store
};
struct OperatorCache {
  uint32_t tab_out_bits = 0;  // the settings the texts were made for
  char tab_unit = 0;
  OperatorText stops[kCachedStops] = {};
};
OperatorCache operator_cache;

// A tab at `column` adding `gap` columns, written as a cached operator; not
// with one store for a stop past the cache or a text too long for one store.
[[gnu::always_inline]] inline ShortTab CachedOperatorTab(int64_t column, int64_t gap) {
  int64_t stop = TabStopAt(column, gap);
  if (static_cast<uint64_t>(stop) >= kCachedStops) return {nullptr, 0, gap};
  OperatorCache& cache = operator_cache;
  if (std::bit_cast<uint32_t>(tab_out) != cache.tab_out_bits || tab_unit != cache.tab_unit) {
    cache = OperatorCache{std::bit_cast<uint32_t>(tab_out), tab_unit};
  }
  OperatorText& op = cache.stops[stop];
  if (op.size == 0) {
    char text[96];
    op.size = FormatOperator(stop, text);
    if (op.size <= kOneStore) std::memcpy(op.text, text, kOneStore);
  }
  return {op.text, op.size <= kOneStore ? op.size : 0, gap};
}

// For the engines, which meet tabs often: the mask that gives a tab's gap from
// its column (TabGapAt) when the settings make every tab spaces written with
// one store, a stop of a power-of-two interval at most kOneStore apart; -1
// when they do not.
inline int64_t SpacedTabMask() {
  if (!tab_by_spacing || !TabInIsPowerOfTwo() || tab_in > kOneStore) return -1;
  return tab_in - 1;
}

// The tab of a column, written with one store, under a SpacedTabMask of at least 0.
[[gnu::always_inline]] inline ShortTab SpacedTab(int64_t column, int64_t mask) {
  const int64_t gap = PowerOfTwoTabGapAt(column, mask);
  return {kTabSpaces, gap + 1, gap};
}

// A tab at `column`, which counts the tab, written with one store, as spaces
// or as an operator.
[[gnu::always_inline]] inline ShortTab TabInOneStore(int64_t column) {
  const int64_t gap = TabGapAt(column);
  return tab_by_spacing ? SpacesTab(gap) : CachedOperatorTab(column, gap);
}

// Writes a tab at `column`, which counts the tab, with one store of
// kOneStore bytes, if the output has the room and the tab is short enough,
// and sets `gap` to the columns it adds after its own. Returns false, having
// done nothing, if not.
[[gnu::always_inline]] inline bool PutTabInOneStore(Output& out, int64_t column, int64_t& gap) {
  if (out.end - out.next < kOneStore) return false;
  const ShortTab tab = TabInOneStore(column);
  if (tab.size == 0) return false;
  StoreInRoom(out, out.next, tab.text, kOneStore);
  out.next += tab.size;
  gap = tab.gap;
  return true;
}

// Writes a tab at `column` that PutTabInOneStore declined, in full. Returns
// the columns it adds after its own.
int64_t EmitLongTab(Output& out, int64_t column) {
  const int64_t gap = TabGapAt(column);
  if (tab_by_spacing) {
    PutRepeated(out, ' ', 1 + gap);
  } else {
    char text[96];
    FormatOperator(TabStopAt(column, gap), text);
    PutString(out, text);
  }
  return gap;
}

}  // namespace

#endif  // TARVEX_SCAN_TABS_H
