// The room the engines make in the output. They store whole steps of vectors,
// the rows' texts and short tabs without looking at the end of the output
// buffer, trusting the room made before each step (or, in the byte engine,
// before each byte handed to the rows), which is found from the rows at
// compile time. Scan's own byte-at-a-time path, which goes on where an engine
// leaves a state that decides each byte, stores a short tab after checking
// the room itself, in whatever room the engine left. Here the text that makes
// the rows write the most per byte, in each construct, is scanned from every
// offset of the output buffer from which it can reach the buffer's end. The
// tests link the checked core, in which a store that could pass the end
// aborts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "driver/run_state.h"
#include "scan/scan.h"
#include "scan/test_hooks.h"
#include "stream/text_stream.h"
#include "tests/scan_harness.h"
#include "tests/scan_model.h"

namespace {

// Where the sweep is, for the report of an abort: the text and settings,
// and the room left in the buffer.
char sweep_case[512] = "";
std::ptrdiff_t sweep_room = 0;

extern "C" void SayWhereOnAbort(int) {
  char room[32];
  char* p = room + sizeof room;
  *--p = '\n';
  std::ptrdiff_t n = sweep_room;
  do *--p = static_cast<char>('0' + n % 10);
  while ((n /= 10) != 0);
  if (write(STDERR_FILENO, sweep_case, std::strlen(sweep_case)) < 0) return;
  if (write(STDERR_FILENO, p, static_cast<std::size_t>(room + sizeof room - p)) < 0) return;
}

// A construct whose contents the engines copy in runs, and what opens it.
struct Context {
  const char* name;
  const char* open;
};
void PrintTo(const Context& context, std::ostream* os) { *os << context.name; }

const Context kContexts[] = {
    {"CText", ""},      {"Comment", "/*"},    {"LineComment", "//"},    {"String", "\""},
    {"Character", "'"}, {"Inclusion", "/*@"}, {"LineInclusion", "//@"},
};

// Every interval up to four times the longest tab written with one store
// (16 bytes), then a few longer ones.
std::vector<int32_t> ManyIntervals() {
  std::vector<int32_t> intervals;
  for (int32_t i = 1; i <= 64; ++i) intervals.push_back(i);
  intervals.insert(intervals.end(), {80, 100, 128});
  return intervals;
}

// How tabs are written, and at which intervals. From a far column every
// operator is too long for one store and is formatted anew, which is slow,
// and its length hardly depends on the interval.
struct TabSetting {
  const char* name;
  int spacing;
  int64_t column;
  std::vector<int32_t> intervals;
};
const TabSetting kTabSettings[] = {
    {"spaces", 1, 0, ManyIntervals()},
    {"operators", 0, 0, ManyIntervals()},
    {"long operators", 0, int64_t{1} << 40, {1, 8, 64}},
};

std::string Repeat(const std::string& piece, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

// `text` and what ends a markup inclusion left open in it: an input that
// ends inside one ends the process.
std::string Text(const std::string& text) { return text + "\n*/\n"; }

// What the scanner writes for `text` from `column`, with room to spare.
std::string Written(const std::string& text, int64_t column) {
  line_num = 1;
  line_pos = column;
  return ScanMemory(text).out;
}

// The byte that writes the most when repeated in the state `open` leaves
// the scanner in, staying there; and for each other state, the pair of bytes
// that writes the most passing through it and back, as when the rows take
// the byte after a step's last hit too. Tried among the bytes at which a
// engine hands the text to the rows, and one it copies; the states are the
// model's. And for each pair whose first byte leaves a state that a byte
// keeps (a "*" after "*" in a comment), a chain: the pair with that byte
// repeated `chain` times between (the one that writes the least, if
// several), converted by Scan itself once an engine has left the chain to it.
struct Worst {
  std::string single;
  std::vector<std::string> pairs;
  std::vector<std::string> chains;
};

// The state the text leaves the scanner in, as a number; 0 if it fails.
int StateAfter(const std::string& text) {
  Expected e = Model(text, 1, 0, 8);
  return e.result == 0 ? 0 : static_cast<int>(e.end_state);
}

Worst FindWorst(const std::string& open, int64_t column, std::size_t chain) {
  const int state = StateAfter(open + 'x');  // an ordinary byte leaves it as it is
  const std::string bytes = std::string(ActedOnBytes()) + 'x';
  Worst worst;
  std::size_t most_single = 0;
  std::map<int, std::pair<std::size_t, std::string>> most_by_state;
  for (char a : bytes) {
    const int between = StateAfter(open + a);
    if (between == state) {
      std::size_t written = Written(Text(open + std::string(64, a)), column).size();
      if (written > most_single) most_single = written, worst.single = std::string(1, a);
      continue;
    }
    for (char b : bytes) {
      const std::string pair{a, b};
      if (between == 0 || StateAfter(open + pair) != state) continue;
      std::size_t written = Written(Text(open + Repeat(pair, 32)), column).size();
      auto& most = most_by_state[between];
      if (written > most.first) most = {written, pair};
    }
  }
  for (const auto& [between, most] : most_by_state) {
    const std::string& pair = most.second;
    worst.pairs.push_back(pair);
    std::string least;  // the byte that keeps the state and writes the least
    std::size_t least_written = SIZE_MAX;
    for (char c : bytes) {
      if (StateAfter(open + pair[0] + c) != between) continue;
      std::size_t written =
          Written(Text(open + pair[0] + std::string(16, c) + pair[1]), column).size();
      if (written < least_written) least_written = written, least = std::string(1, c);
    }
    if (!least.empty()) worst.chains.push_back(pair[0] + std::string(chain, least[0]) + pair[1]);
  }
  return worst;
}

// Texts whose first step after `open` (`width` bytes) makes the most
// output: the worst byte throughout; and for each pair, the pair throughout
// at both alignments, and the worst byte with the pair across the step's
// end.
std::vector<std::string> Bursts(const Worst& worst, int width) {
  const std::string& s = worst.single;
  std::vector<std::string> bursts = {Repeat(s, width + 1)};
  for (const std::string& pair : worst.pairs) {
    bursts.push_back(Repeat(pair, width / 2 + 1));
    bursts.push_back(s + Repeat(pair, width / 2 + 1));
    bursts.push_back(Repeat(s, width - 1) + pair + s);
  }
  return bursts;
}

// Scans `text` from `column`, in blocks of `block_size`, into an output
// buffer that has only `room` bytes left before its end. The output has
// failed, so that a flush drops what it holds rather than write it anywhere.
void ScanWithRoom(const std::string& text, std::ptrdiff_t room, int64_t column,
                  std::size_t block_size) {
  static Input in;
  static Output out;
  static Output err;
  static std::string reports;
  AttachOutput(out, -1);
  out.failed = true;
  reports.clear();
  AttachMemoryOutput(err, &reports);
  err_fp = &err;
  AttachMemoryInput(in, text, block_size);
  out.next = out.end - room;
  line_num = 1;
  line_pos = column;
  Scan(in, out);
}

// The bytes an engine takes at a time: a step of vectors, or one byte; the
// bursts fill a step either way.
constexpr int kStepWidth = 64;

class ScanRoomTest : public ::testing::TestWithParam<std::tuple<ScanEngine, Context>> {
 protected:
  void SetUp() override {
    SetDefaults();
    file_name = "t.c";
    if (!UseEngine(std::get<0>(GetParam())))
      GTEST_SKIP() << "the processor cannot take this engine";
    std::signal(SIGABRT, SayWhereOnAbort);
  }
  void TearDown() override {
    std::signal(SIGABRT, SIG_DFL);
    UseFastestEngine();
  }
};

std::string CaseName(const ::testing::TestParamInfo<std::tuple<ScanEngine, Context>>& param) {
  return std::string(std::get<1>(param.param).name) + "_" + NameOf(std::get<0>(param.param));
}

INSTANTIATE_TEST_SUITE_P(EachEngine, ScanRoomTest,
                         ::testing::Combine(::testing::ValuesIn(BuiltEngines()),
                                            ::testing::ValuesIn(kContexts)),
                         CaseName);

// From every offset of the output buffer from which a burst can reach its
// end (from farther off it cannot), the room made before each step of a
// vector engine, or before each byte the byte engine hands to the rows, holds
// what the rows write: no store passes the end. A chain starts where a block
// ends, so that Scan converts it under every engine, and is longer than the
// room a vector engine makes: Scan's own stores meet the buffer's end at every
// offset (before the chain's end only single bytes, written after a look at
// the room, can meet it).
TEST_P(ScanRoomTest, WorstTextNeverStoresPastTheBuffer) {
  const Context& context = std::get<1>(GetParam());
  const int width = kStepWidth;
  // A text that writes what it wrote at another interval makes the same
  // stores: it is swept once.
  std::set<std::pair<std::string, std::string>> swept;
  const std::size_t chain = static_cast<std::size_t>(RoomPerStep()) + width;
  for (const TabSetting& setting : kTabSettings) {
    tab_by_spacing = setting.spacing;
    for (int32_t interval : setting.intervals) {
      tab_in = interval;
      const Worst worst = FindWorst(context.open, setting.column, chain);
      // Sweeps `text`, fed in blocks of `block` bytes, from every offset
      // from which it can reach the buffer's end; a chain (`chain_text`)
      // from its last offsets alone, the only ones where it meets the end
      // in more than single bytes. `what` names it in a failure.
      const auto sweep = [&](const std::string& text, const std::string& what, std::size_t block,
                             bool chain_text) {
        const std::string out = Written(text, setting.column);
        if (!swept.emplace(text, out).second) return;
        const auto reach = static_cast<std::ptrdiff_t>(out.size()) + 2 * width + 64;
        if (chain_text) {
          ASSERT_LE(reach,
                    static_cast<std::ptrdiff_t>(kOutputBlock));  // the chain's bytes write little
        }
        std::snprintf(sweep_case, sizeof sweep_case,
                      "%s, tabs as %s every %d columns, %s, bytes left in the buffer: ",
                      context.name, setting.name, interval, what.c_str());
        for (sweep_room = chain_text ? reach - 4 * width : 0; sweep_room <= reach; ++sweep_room) {
          ScanWithRoom(text, sweep_room, setting.column, block);
        }
      };
      for (const std::string& burst : Bursts(worst, width)) {
        const std::string text = Text(context.open + burst);
        sweep(text, "text " + testing::PrintToString(text), kInputBlock, false);
      }
      const std::size_t block = std::string(context.open).size() + 1;
      for (const std::string& burst : worst.chains) {
        sweep(Text(context.open + burst), "a chain of " + std::to_string(chain), block, true);
      }
    }
  }
}

}  // namespace

namespace {

// Each row is measured with the run's settings at their defaults and its
// reports kept apart.
class RowStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void Reset() {
    SetDefaults();
    file_name = "t.c";
    AttachMemoryOutput(err, &reports);
    err_fp = &err;
  }
  std::string reports;
  Output err;
};

// The room an engine makes is worked out from what the rows would write, as
// counted at compile time. Every row, through the writer the engines use,
// stores no further than was counted for it (a tab that fits one store
// stores the whole store): a count too small fails here, whatever slack the
// room has.
TEST_F(RowStoreTest, NoRowStoresPastWhatWasCountedForIt) {
  struct Setting {
    const char* name;
    int spacing;
    int32_t interval;
  };
  // Tabs short enough for one store, as spaces and as operators.
  const Setting settings[] = {{"spaces", 1, 8}, {"operators", 0, 8}};
  for (const Setting& setting : settings) {
    Reset();
    tab_by_spacing = setting.spacing;
    tab_in = setting.interval;
    const std::vector<RowStore> stores = MeasureRowStores();
    bool some_stored = false;
    for (const RowStore& row : stores) {
      SCOPED_TRACE(testing::Message()
                   << "tabs as " << setting.name << ", state " << row.state << " byte " << row.byte
                   << " before " << row.after
                   << (row.by_engine ? ", written by the engine" : ", through the rows"));
      EXPECT_LE(row.stored, row.counted);
      some_stored = some_stored || row.stored > 0;
      if (HasFailure()) return;  // one wrong count repeats for many bytes
    }
    EXPECT_TRUE(some_stored);
  }
}

// The check the room tests rest on: a store that ends at the buffer's end
// passes, one that ends a byte past it ends the process, and the furthest
// store is where a store ends.
TEST(StoreCheckDeathTest, FiresOneBytePastTheEndAndRecordsWhereAStoreEnds) {
  for (const std::ptrdiff_t size : {1, 16, 64}) {
    SCOPED_TRACE(size);
    EXPECT_EQ(CheckedStoreReach(size, size), size);
    EXPECT_EQ(CheckedStoreReach(size + 5, size), size);
    EXPECT_DEATH(CheckedStoreReach(size - 1, size), "stored past the output buffer");
  }
}

}  // namespace
