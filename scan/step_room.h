// The room in the output an engine makes before each step, found from what
// the rows store: the longest row of each kind of state, the room per hit and
// per step.
// The map of the scanner's parts: CONTRIBUTING.md, "The scanner's files".
#ifndef TARVEX_SCAN_STEP_ROOM_H
#define TARVEX_SCAN_STEP_ROOM_H

#include <algorithm>
#include <cstddef>

#include "scan/reading.h"
#include "scan/room.h"
#include "scan/rows.h"
#include "scan/written.h"
#include "stream/text_stream.h"

namespace {

// The most that the row for byte b in `state` stores past out.next, whatever
// a look-ahead sees: it is tried with each value the row compares the
// look-ahead to, and with one it does not.
constexpr std::ptrdiff_t MostStoredInRoom(State state, int b) {
  std::ptrdiff_t most = TextOfRow(state, b).size > 0 ? kOneStore : 0;
  ForEachTrial(state, b, [&most](const Trial& t) { most = std::max(most, t.io.stored_in_room); });
  return most;
}

// The most that one row of state S stores past out.next, over every byte.
template <State S>
constexpr std::ptrdiff_t kLongestRowIn = [] {
  std::ptrdiff_t longest = 0;
  for (int b = 0; b < 256; ++b) longest = std::max(longest, MostStoredInRoom(S, b));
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

// An engine hands the rows one byte of a state that copies runs and, when that
// leaves a state that decides each byte, the byte after it (TakeHit).
constexpr std::ptrdiff_t kLongestHit = LongestRow(true) + LongestRow(false);

// Room made in the output before each step of `width` bytes. The engine
// stores a whole step after each byte it hands to the rows, without a check:
// a step holds at most `width` such bytes, and for each the rows store at
// most kLongestHit bytes, or make this room again themselves (a tab longer
// than one store).
constexpr std::ptrdiff_t RoomFor(std::ptrdiff_t width) { return width + width * kLongestHit; }

// The bytes a vector engine takes at a time, in one or more vectors.
constexpr std::ptrdiff_t kStep = 64;
static_assert(RoomFor(kStep) <= static_cast<std::ptrdiff_t>(kOutputBlock) / 16,
              "the engine's room would flush the output long before it is full");

}  // namespace

#endif  // TARVEX_SCAN_STEP_ROOM_H
