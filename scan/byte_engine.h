// The byte engine, which is runs and hits alone: a byte at a time, through
// the stop tables of each state.
// The map of the scanner's parts: CONTRIBUTING.md, "The scanner's files".
#ifndef TARVEX_SCAN_BYTE_ENGINE_H
#define TARVEX_SCAN_BYTE_ENGINE_H

#include <cstddef>
#include <type_traits>

#include "scan/hits.h"
#include "scan/position.h"
#include "scan/reading.h"
#include "scan/rows.h"
#include "scan/step_room.h"
#include "scan/stops.h"
#include "stream/text_stream.h"

namespace {

namespace bytes {

#include "scan/dispatch.inc"

// A byte at a time: copies the bytes outside the state's set in runs, hands
// the others to the rows, and counts them all toward the position. Returns
// at the end of the input, or when the rows failed, moved the state on or read
// past the block.
template <State S>
bool ConvertIn(State& state, Input& in, Output& out) {
  for (;;) {
    if (in.next == in.end && !Refill(in)) return true;
    const unsigned char* p = in.next;
    const unsigned char* const end = in.end;
    Cursor at;
    at.From(out, p);
    while (p < end) {
      const unsigned char* q = p;
      while (q < end && !ByteStops<S>::kTable[*q]) ++q;
      out.next = at.next;  // a run holds no newline: its bytes move the column alone
      PutBytes(out, reinterpret_cast<const char*>(p), static_cast<std::size_t>(q - p));
      if (q < end && out.end - out.next < kLongestHit) Flush(out);  // the room the rows write in
      at.next = out.next;
      p = q;
      if (q == end) break;
      const Outcome outcome = TakeHit<S>(q, end, p, state, in, out, at);
      if (outcome != Outcome::GO_ON) {
        at.To(out, p);
        in.next = p;
        return outcome != Outcome::FAIL;
      }
    }
    at.To(out, end);
    in.next = end;
  }
}

// Converts what the state can convert by itself, and on in each state the
// rows move to while it is one whose runs the engines copy. Returns false when
// Scan must return 0.
bool Convert(State& state, Input& in, Output& out) {
  for (;;) {
    const State before = state;
    const bool going = OnState(
        state, [&](auto s) __attribute__((always_inline)) {
          if constexpr (kCopiesRuns[static_cast<int>(s.value)]) {
            return ConvertIn<s.value>(state, in, out);
          } else {
            return true;
          }
        });
    if (!going || state == before || !kCopiesRuns[static_cast<int>(state)]) return going;
  }
}
}  // namespace bytes

}  // namespace

#endif  // TARVEX_SCAN_BYTE_ENGINE_H
