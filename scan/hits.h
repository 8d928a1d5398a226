// A byte handed to the rows (TakeHit), the same for every engine, and what
// an engine does after it; the hits counted for the benchmark.
// The map of the scanner's parts: CONTRIBUTING.md, "The scanner's files".
#ifndef TARVEX_SCAN_HITS_H
#define TARVEX_SCAN_HITS_H

#include <cstdio>

#include "scan/position.h"
#include "scan/reading.h"
#include "scan/rows.h"
#include "scan/stops.h"
#include "stream/text_stream.h"

namespace {

#if defined(TARVEX_COUNT_HITS)
// The bytes the engines handed to the rows, and those Scan took one at a
// time between two calls of an engine, reported at exit for the benchmark:
// first each state and byte with a thousandth of the hits or more, split into
// those the engine wrote itself and those that went through the rows; the
// totals last.
struct HitCount {
  long long hits = 0;
  long long single = 0;
  long long written[kStates + 1][256] = {};
  long long through_rows[kStates + 1][256] = {};
  void Note(State state, unsigned char b, bool by_engine) {
    ++hits;
    ++(by_engine ? written : through_rows)[static_cast<int>(state)][b];
  }
  ~HitCount() {
    for (int s = 1; s <= kStates; ++s) {
      for (int b = 0; b < 256; ++b) {
        const long long total = written[s][b] + through_rows[s][b];
        if (total == 0 || total * 1000 < hits) continue;
        std::fprintf(
            stderr, "tarvex: state %d byte %d: %lld written by the engine, %lld through the rows\n",
            s, b, written[s][b], through_rows[s][b]);
      }
    }
    std::fprintf(stderr, "tarvex: %lld hits, %lld single\n", hits, single);
  }
};
HitCount hit_count;
#endif

// How a hit, or an engine's work in one state, ends, and so what the engine
// does next: go on in its state (after a hit alone); go on in the state the
// rows moved to; go on where a look-ahead that read past the block left the
// input, the state perhaps moved too; stop, the rows having failed; and, for
// the work in a state alone, go on in the next block, or leave a state that
// decides each byte to Scan.
enum class Outcome { GO_ON, MOVED, CROSSED, FAIL, BLOCK_END, STOP };

// Hands the byte at q, in state S, to the rows, and the byte after it too when
// that leaves a state that decides each byte (if it is in the block): two rows
// at most, so that it writes at most the room of one hit (kLongestHit,
// step_room.h). Sets `next` to the first byte not taken. The engine goes on
// from there unless the rows failed, moved the state on, or read past the
// block.
template <State S>
[[gnu::always_inline]] inline Outcome TakeHit(const unsigned char* q, const unsigned char* end,
                                              const unsigned char*& next, State& state, Input& in,
                                              Output& out, Cursor& at) {
#if defined(TARVEX_COUNT_HITS)
  hit_count.Note(S, *q, false);
#endif
  BlockIo io{in, out, at, q, end};
  State s = S;
  bool going;
  io.Take();
  // The commonest byte acted on, where the engine does not count it, as a
  // constant: its one row is built in here, not the whole switch.
  if (!kCountsLines[static_cast<int>(S)] && *q == '\n') {
    going = Act(s, '\n', io);
  } else {
    going = Act(s, *q, io);
  }
  if (going && !kCopiesRuns[static_cast<int>(s)] && io.next < io.end) {
    // The same state as s, the only one the rows of S lead to, as a constant:
    // only its rows are built in.
    if constexpr (kDecidingAfter<S> != S) s = kDecidingAfter<S>;
    if (kSettlesIn[static_cast<int>(s)][*io.next] == S) {
      s = S;  // the byte after q only returns to S: it is copied with the run
    } else {
      int c = *io.next;
      io.Take();
      going = Act(s, c, io);
    }
  }
  next = io.next;
  at = io.at;
  if (!going) {
    state = s;
    return Outcome::FAIL;
  }
  state = s;
  if (io.crossed) return Outcome::CROSSED;
  return s != S ? Outcome::MOVED : Outcome::GO_ON;
}

}  // namespace

#endif  // TARVEX_SCAN_HITS_H
