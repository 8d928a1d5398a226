// The engines on generated inputs against a reference that shares nothing
// with them but the rows: the rows applied a byte at a time over the whole
// input in a plain loop; and the reference's result and position against
// the model.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "driver/run_state.h"
#include "scan/scan.h"
#include "scan/test_hooks.h"
#include "tests/line_model.h"
#include "tests/scan_harness.h"
#include "tests/scan_model.h"

namespace {

Scanned ScanUnder(ScanEngine engine, const std::string& text, std::span<const std::size_t> blocks) {
  UseEngine(engine);
  file_name = "g.c";
  line_num = 1;
  line_pos = 0;
  return ScanMemoryInBlocks(text, blocks);
}

// Text rich in the bytes the states act on, with runs of ordinary text
// between them. It ends in any state, so that the engines and the reference
// meet the end of the input in each, but with no markup inclusion left open
// (that ends the process), even where a byte 26 cuts it.
std::string Generate(std::mt19937& rng, std::size_t length) {
  // clang-format off
  static const std::string pieces[] = {
      "/*", "*/", "//", "/*@", "//@", "**/", "\r\n", "int main(void) ", "abcdefghijklmnopq",
  };
  // clang-format on
  const std::string_view acted = ActedOnBytes();  // every byte an engine hands to the rows
  std::uniform_int_distribution<int> byte(0, 255);
  std::string text;
  while (text.size() < length) {
    auto pick = rng() % 50;
    if (pick == 0) {
      text += static_cast<char>(byte(rng));
    } else if (pick < 25) {
      text += acted[rng() % acted.size()];
    } else {
      text += pieces[rng() % std::size(pieces)];
    }
  }
  // An at sign stops a scan early; keep most inputs going to the end.
  if (rng() % 4 != 0) {
    for (char& c : text) {
      if (c == '@' && rng() % 2 == 0) c = 'a';
    }
  }
  // Often back in C text from any state, then into one on purpose.
  static const char* const into[] = {"", "/", "/*x", "//x", "/*x*", "\"", "\"\\", "'", "'\\"};
  if (rng() % 2 == 0) text += std::string("\n*/\n") + into[rng() % std::size(into)];
  return WithInclusionClosed(text);
}

void SetTabs(std::mt19937& rng) {
  // Powers of two up to one tab store and past it, which the engines work out
  // apart from the others.
  static const int32_t intervals[] = {1, 2, 3, 8, 13, 16, 32, 64};
  static const float widths[] = {3.0f, 0.25f, 2.5f, 49.9f, 0.05f};
  tab_by_spacing = static_cast<int>(rng() % 2);
  tab_in = intervals[rng() % std::size(intervals)];
  tab_out = widths[rng() % std::size(widths)];
  tab_unit = "cipmfsv"[rng() % 7];
}

// Every engine the processor has, fed `text` in blocks of the sizes `blocks`
// gives in turn (the last repeated), writes what the reference writes, and
// the reference ends where the model says.
void ExpectSame(const std::string& text, std::span<const std::size_t> blocks) {
  file_name = "g.c";
  Scanned want = ScanReference(text, 1, 0);
  const std::string clean = Clean(text);
  Expected e = Model(clean, 1, 0, tab_in);
  if (e.result != -1) {
    EXPECT_EQ(want.result, e.result);
    EXPECT_EQ(want.line_num, e.line);
    EXPECT_EQ(want.line_pos, e.pos);
  }
  for (const NamedEngine& named : kEngines) {
    if (!CanUseEngine(named.engine)) continue;
    SCOPED_TRACE(named.name);
    Scanned got = ScanUnder(named.engine, text, blocks);
    ASSERT_EQ(got.out, want.out);
    EXPECT_EQ(got.err, want.err);
    EXPECT_EQ(got.result, want.result);
    EXPECT_EQ(got.line_num, want.line_num);
    EXPECT_EQ(got.line_pos, want.line_pos);
  }
}

void ExpectSame(const std::string& text, std::size_t block_size) {
  ExpectSame(text, std::span(&block_size, 1));
}

class ScanEquivalenceTest : public ::testing::Test {
 protected:
  void SetUp() override { SetDefaults(); }
  void TearDown() override { UseFastestEngine(); }
};

TEST_F(ScanEquivalenceTest, SmallInputsAnyBlockSize) {
  std::mt19937 rng(20261213);
  static const std::size_t blocks[] = {1, 2, 7, 15, 16, 17, 31, 32, 33, 64, kInputBlock};
  std::set<State> end_states;  // of the texts read to their end
  for (int i = 0; i < 3000; ++i) {
    std::string text = Generate(rng, rng() % 400);
    const Expected e = Model(Clean(text), 1, 0, 8);
    if (e.result == 1) end_states.insert(e.end_state);
    std::size_t block = blocks[rng() % std::size(blocks)];
    SetTabs(rng);
    SCOPED_TRACE(testing::Message() << "case " << i << " block " << block);
    ExpectSame(text, block);
    if (HasFatalFailure()) return;
  }
  // Every state but the inclusions, which the texts close, ends some text.
  using enum State;
  EXPECT_EQ(end_states, (std::set<State>{START, SLASH, COMMENT, LINE_COMMENT, COMMENT_STAR,
                                         STRING_LIT, STRING_ESCAPE, CHAR_LIT, CHAR_ESCAPE}));
}

// Inputs larger than a read block, with runs crossing each block edge.
TEST_F(ScanEquivalenceTest, InputsLargerThanABlock) {
  std::mt19937 rng(7);
  for (int i = 0; i < 6; ++i) {
    std::string text = Generate(rng, 3 * kInputBlock + rng() % 1000);
    SetTabs(rng);
    SCOPED_TRACE(i);
    ExpectSame(text, kInputBlock);
    ExpectSame(text, kInputBlock - 1 - rng() % 20);
  }
  // Tabs as dense as they come, in C text and in comments, so that the
  // markup of one vector's bytes is as long as it gets, at every offset of
  // the output buffer; as spaces and as operators.
  for (int spacing : {1, 0}) {
    tab_by_spacing = spacing;
    for (int32_t interval : {15, 16, 17, 32}) {
      tab_in = interval;
      SCOPED_TRACE(interval);
      ExpectSame(DenseTabs(3 * kOutputBlock / 16, rng), kInputBlock);
    }
  }
  // Long runs of one state across the edges.
  for (const char* open : {"", "/* ", "// ", "/*@ ", "//@ ", "\"", "'"}) {
    SCOPED_TRACE(open);
    std::string text = std::string(open) + std::string(kInputBlock + 5, 'y') + "\n*/\n";
    ExpectSame(text, kInputBlock);
    ExpectSame(text, 1000);
  }
}

// C text of `size` bytes that leaves the scanner in C text.
std::string CText(std::size_t size) {
  std::string text;
  while (text.size() < size) text += "int a = b;\n";
  text.resize(size);
  return text;
}

// Each look-ahead falling on the last byte of a block that holds all it was
// given, the next block being shorter, longer, of one byte, or the input's
// end: the rows (or Scan, or the engine, where it looks at the byte after a
// star) read the next block, and the engine goes on in one of another length.
TEST_F(ScanEquivalenceTest, LookAheadsAtBlockEdgesOfEveryLength) {
  // Each text ends in a byte whose row, or the engine, looks at the byte after it.
  static const char* const look_aheads[] = {
      "/",                  // a slash in C text
      "/*",     "//",       // a comment or markup opened
      "/* c *", "/*@ m *",  // a star in a comment and in markup
      "/* c\n",             // a newline in a comment
      "\"s\\",  "'\\",      // a backslash in a literal
  };
  static const std::string afters = "@*/x\n\\\"'\t";  // the bytes the look-aheads tell apart
  struct Layout {
    std::size_t first;
    std::size_t second;  // 0: the input ends after the first
  };
  // A step of the vector engines is 64 bytes: in a block one byte short of a
  // whole number of steps, or of a whole number, the end falls in the last
  // byte of a step when the engine starts at the block's first byte, or at
  // the byte after it (the rows took one).
  static const Layout layouts[] = {
      {kInputBlock, 127}, {kInputBlock, 128}, {kInputBlock, 1}, {kInputBlock, 0}, {191, 63},
      {191, 64},          {191, 1023},        {191, 1024},      {191, 1},         {191, 0}};
  // Ordinary in every state, then back to C text from any.
  const std::string letters = "abcdefghijklmnopqrstuvwxyz ";
  const std::string rest = "x */ y \"s\" 'c' // l\nint a; /* \t*/\n";
  for (const char* look_ahead : look_aheads) {
    for (const Layout& layout : layouts) {
      for (char after : layout.second == 0 ? std::string(1, 'x') : afters) {
        const std::string_view la = look_ahead;
        std::string text = CText(layout.first - la.size()) + std::string(la);
        std::vector<std::size_t> blocks = {layout.first};
        if (layout.second != 0) {
          text += after;
          while (text.size() < layout.first + layout.second) text += letters;
          text.resize(layout.first + layout.second);
          text += rest;
          blocks.push_back(layout.second);
          blocks.push_back(rest.size());
        }
        SCOPED_TRACE(testing::Message()
                     << testing::PrintToString(look_ahead) << " blocks " << layout.first << ", "
                     << layout.second << " after " << testing::PrintToString(after));
        ExpectSame(WithInclusionClosed(text), blocks);
        if (HasFatalFailure()) return;
      }
    }
  }
}

// Runs of each construct through blocks of every length up to two steps of
// the vector engines and past, so that a block's end falls on every byte of a
// step, and the first step of a block starts at every offset from its end.
TEST_F(ScanEquivalenceTest, RunsThroughBlocksOfEveryLength) {
  for (const char* open : {"", "/* ", "// ", "/*@ ", "//@ ", "\"", "'"}) {
    std::string text = open;
    while (text.size() < 400) text += "int a, b;\n";
    for (std::size_t block = 1; block <= 2 * 64 + 2; ++block) {
      SCOPED_TRACE(testing::Message() << testing::PrintToString(open) << " block " << block);
      ExpectSame(WithInclusionClosed(text), block);
      if (HasFatalFailure()) return;
    }
  }
}

// -l and -L as the settings hold them.
struct LineFlags {
  int32_t interval;  // 0: not numbered
  int64_t first;
  int64_t last;  // 0: to the end
};

// With the line flags on, the scan, fed in blocks of the sizes `blocks`
// gives, writes what the line model makes of the plain scan's output, and
// reports, ends and stops where the plain scan does.
void ExpectLinesAsModelled(const std::string& text, std::span<const std::size_t> blocks,
                           const LineFlags& flags) {
  const ScanEngine engine = DispatchedEngine();
  const std::size_t whole = kInputBlock;
  const Scanned plain = ScanUnder(engine, text, std::span(&whole, 1));
  number_interval = flags.interval;
  first_line = flags.first;
  last_line = flags.last;
  const Scanned got = ScanUnder(engine, text, blocks);
  number_interval = 0;
  first_line = 1;
  last_line = 0;
  SCOPED_TRACE(testing::Message() << "-l" << flags.interval << " -L" << flags.first << "-"
                                  << flags.last << " " << testing::PrintToString(text));
  EXPECT_EQ(got.err, plain.err);
  EXPECT_EQ(got.result, plain.result);
  EXPECT_EQ(got.line_num, plain.line_num);
  EXPECT_EQ(got.line_pos, plain.line_pos);
  if (plain.result != 1) return;  // the model knows lines read to the end alone
  ASSERT_EQ(got.out,
            ModelNumberedAndCut(Clean(text), plain.out, flags.interval, flags.first, flags.last));
}

LineFlags RandomLineFlags(std::mt19937& rng) {
  static const int32_t intervals[] = {0, 1, 1, 2, 3, 7};
  static const int64_t firsts[] = {1, 1, 2, 3, 6};
  static const int64_t spans[] = {-1, 0, 1, 4};  // -1: to the end
  LineFlags flags{intervals[rng() % std::size(intervals)], firsts[rng() % std::size(firsts)], 0};
  const int64_t span = spans[rng() % std::size(spans)];
  if (span >= 0) flags.last = flags.first + span;
  if (flags.interval == 0 && flags.first == 1 && flags.last == 0) flags.interval = 1;
  return flags;
}

TEST_F(ScanEquivalenceTest, LinesNumberedAndCutAsModelledAnyBlockSize) {
  std::mt19937 rng(20270105);
  static const std::size_t blocks[] = {1, 2, 7, 15, 16, 17, 31, 32, 33, 64, kInputBlock};
  for (int i = 0; i < 3000; ++i) {
    const std::string text = Generate(rng, rng() % 400);
    const std::size_t block = blocks[rng() % std::size(blocks)];
    SetTabs(rng);
    const LineFlags flags = RandomLineFlags(rng);
    if (flags.interval > 0) tab_by_spacing = 1;  // numbers are refused beside operators
    SCOPED_TRACE(testing::Message() << "case " << i << " block " << block);
    ExpectLinesAsModelled(text, std::span(&block, 1), flags);
    if (HasFatalFailure()) return;
  }
}

// Lines of each construct, page breaks among them, through blocks of every
// length up to two steps and past.
TEST_F(ScanEquivalenceTest, LinesThroughBlocksOfEveryLength) {
  static const LineFlags flags[] = {{1, 1, 0}, {3, 2, 0}, {0, 3, 5}};
  for (const char* open : {"", "/* ", "// ", "/*@ ", "//@ ", "\"", "'"}) {
    std::string text = open;
    while (text.size() < 400) text += "int a,\tb;\n\f/* c\n\n*/ \"s\\\n\"\n";
    for (std::size_t block = 1; block <= 2 * 64 + 2; ++block) {
      for (const LineFlags& f : flags) {
        SCOPED_TRACE(testing::Message() << testing::PrintToString(open) << " block " << block);
        ExpectLinesAsModelled(WithInclusionClosed(text), std::span(&block, 1), f);
        if (HasFatalFailure()) return;
      }
    }
  }
}

}  // namespace
