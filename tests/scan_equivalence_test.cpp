// The fast scanner against the plain reading of the same tables, on generated inputs.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "driver/run_state.h"
#include "scan/scan.h"
#include "tests/plain_scan.h"
#include "tests/scan_harness.h"

namespace {

template <class ScanFunction>
Scanned Run(ScanFunction scan, const std::string& text, std::size_t block_size) {
  file_name = "g.c";
  line_num = 1;
  line_pos = 0;
  return ScanMemory(scan, text, block_size);
}

// Text rich in the bytes the states act on, with runs of ordinary text
// between them, ending so that no markup inclusion is left open at the end
// (that ends the process).
std::string Generate(std::mt19937& rng, std::size_t length) {
  static const std::string pieces[] = {
      "/*", "*/", "//", "/*@", "//@", "*", "/", "\"", "'", "\\", "\n", "\t", "\f",
      "{", "}", "#", "@", "\r", "\r\n", "**/", "x", " ", "int main(void) ", "abcdefghijklmnopq",
  };
  std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
  std::uniform_int_distribution<int> byte(0, 255);
  std::string text;
  while (text.size() < length) {
    if (rng() % 50 == 0) {
      text += static_cast<char>(byte(rng));
    } else {
      text += pieces[pick(rng)];
    }
  }
  // An at sign stops a scan early; keep most inputs going to the end.
  if (rng() % 4 != 0) {
    for (char& c : text) {
      if (c == '@' && rng() % 2 == 0) c = 'a';
    }
  }
  return text + "\n*/\n";
}

void SetTabs(std::mt19937& rng) {
  static const int32_t intervals[] = {1, 2, 3, 8, 13, 64};
  static const float widths[] = {3.0f, 0.25f, 2.5f, 49.9f, 0.05f};
  tab_by_spacing = static_cast<int>(rng() % 2);
  tab_in = intervals[rng() % std::size(intervals)];
  tab_out = widths[rng() % std::size(widths)];
  tab_unit = "cipmfsv"[rng() % 7];
}

void ExpectSame(const std::string& text, std::size_t block_size) {
  Scanned want = Run(plain::Scan, text, block_size);
  Scanned got = Run(Scan, text, block_size);
  ASSERT_EQ(got.out, want.out);
  EXPECT_EQ(got.err, want.err);
  EXPECT_EQ(got.result, want.result);
  EXPECT_EQ(got.line_num, want.line_num);
  EXPECT_EQ(got.line_pos, want.line_pos);
}

TEST(ScanEquivalenceTest, SmallInputsAnyBlockSize) {
  SetDefaults();
  std::mt19937 rng(20261213);
  static const std::size_t blocks[] = {1, 2, 7, 15, 16, 17, 64, kInputBlock};
  for (int i = 0; i < 3000; ++i) {
    std::string text = Generate(rng, rng() % 400);
    std::size_t block = blocks[rng() % std::size(blocks)];
    SetTabs(rng);
    SCOPED_TRACE(testing::Message() << "case " << i << " block " << block);
    ExpectSame(text, block);
    if (HasFatalFailure()) return;
  }
}

// Inputs larger than a read block, with runs crossing each block edge.
TEST(ScanEquivalenceTest, InputsLargerThanABlock) {
  SetDefaults();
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
  // the output buffer.
  tab_by_spacing = 1;
  for (int32_t interval : {15, 16, 17}) {
    tab_in = interval;
    std::string text;
    while (text.size() < 3 * kOutputBlock / 16) {
      text += "/*" + std::string(rng() % 40, '\t') + "*/" + std::string(rng() % 40, '\t') + "x\n";
    }
    SCOPED_TRACE(interval);
    ExpectSame(text, kInputBlock);
  }
  // Long runs of one state across the edges.
  for (const char* open : {"", "/* ", "// ", "/*@ ", "//@ ", "\"", "'"}) {
    SCOPED_TRACE(open);
    std::string text = std::string(open) + std::string(kInputBlock + 5, 'y') + "\n*/\n";
    ExpectSame(text, kInputBlock);
    ExpectSame(text, 1000);
  }
}

}  // namespace
