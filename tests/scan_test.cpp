// The scanner on hand-made cases, run under every engine: C text in,
// markup, reports and position out; tabs, block edges, look-aheads at the
// edges and positions beyond 32 bits; the vector engines' masks and store
// check; the dispatch's engine among those built; a tab on its own. The whole table of rows is in
// scan_rows_test.cpp.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>

#include "driver/run_state.h"
#include "scan/scan.h"
#include "scan/test_hooks.h"
#include "tests/scan_fixture.h"
#include "tests/scan_harness.h"
#include "tests/scan_model.h"
#include "tests/small_file.h"

namespace {

// Scans `text` as a freshly opened input named "t.c".
Scanned ScanText(std::string_view text, std::size_t block_size = kInputBlock) {
  return ScanNamed("t.c", text, block_size);
}

struct Case {
  const char* id;
  std::string_view in;
  std::string_view out;
  std::string_view err = "";
  int returned = 1;
};

void CheckCases(const Case* cases, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.id);
    Scanned r = ScanText(c.in);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.result, c.returned);
  }
}

INSTANTIATE_TEST_SUITE_P(EachEngine, ScanTest, ::testing::ValuesIn(BuiltEngines()),
                         EngineParamName);

TEST_P(ScanTest, WholeFileWithTabsAsSpaces) {
  Scanned r = ScanText(kSmall);
  EXPECT_EQ(r.out, kSmallSpaces);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.result, 1);
  EXPECT_EQ(r.line_num, 6);
  EXPECT_EQ(r.line_pos, 0);
}

TEST_P(ScanTest, WholeFileWithTabOperators) {
  tab_by_spacing = 0;
  EXPECT_EQ(ScanText(kSmall).out, kSmallOperators);
}

TEST_P(ScanTest, CText) {
  // clang-format off
  const Case cases[] = {
      {"empty", "", ""},
      {"escapes", "#{}\\x", "$$${$}\"\\\\\"x"},
      {"form_feed", "a\fb", "a\n@NP\nb"},
      {"slash_alone", "a/b", "a/b"},
      {"slash_at_end", "a/", "a/\n"},
      {"slash_before_escape", "/{", "/${"},
      {"slash_before_string", "/\"s\"", "/{@S \"s\"}"},
      {"slash_before_newline", "/\n", "/\n"},
      {"at_sign", "x@y", "x", "tarvex t.c 1,2: @ character in C program text\n", 0},
      {"at_after_slash", "a/@", "a/", "tarvex t.c 1,3: @ character in C program text\n", 0},
      {"bytes_copied", std::string_view("\0\x7f\x80\xff", 4), std::string_view("\0\x7f\x80\xff", 4)},
  };
  // clang-format on
  CheckCases(cases, std::size(cases));
}

TEST_P(ScanTest, Comments) {
  // clang-format off
  const Case cases[] = {
      {"empty_block", "/**/", "{@C \"/**/\"}"},
      {"three_stars", "/***/", "{@C \"/***/\"}"},
      {"escapes_inside", "/* \"\\{@# */", "{@C \"/* \\\"\\\\{@# */\"}"},
      {"three_lines", "/*\n * x\n */\n", "{@C \"/*\"}\n{@C \" * x\"}\n{@C \" */\"}\n"},
      {"star_then_quote", "/* *\" */", "{@C \"/* *\\\" */\"}"},
      {"star_then_backslash", "/* *\\ */", "{@C \"/* *\\\\ */\"}"},
      {"star_then_newline", "/* *\nx */", "{@C \"/* *\"}\n{@C \"x */\"}"},
      {"tab_in_comment", "/*\tx */", "{@C \"/*\"}      {@C \"x */\"}"},
      {"tab_after_star", "/**\tx*/", "{@C \"/**\"}     {@C \"x*/\"}"},
      {"line_comment", "// a \"b\" \\ @\nx", "{@C \"// a \\\"b\\\" \\\\ @\"}\nx"},
      {"line_comment_tab", "//\tx\n", "{@C \"//\"}      {@C \"x\"}\n"},
      {"star_slash_in_line_comment", "// */\n", "{@C \"// */\"}\n"},
      {"at_after_opening_line", "// @x\n", "{@C \"// @x\"}\n"},
  };
  // clang-format on
  CheckCases(cases, std::size(cases));
}

TEST_P(ScanTest, MarkupInclusions) {
  // clang-format off
  const Case cases[] = {
      {"block", "/*@ @Foo { x } */", " @Foo { x } "},
      {"line", "//@ @NP\nx", " @NP\nx"},
      {"double_star_end", "/*@ a **/", " a *"},
      {"star_inside", "/*@ a*b */", " a*b "},
      {"untouched", "/*@\t\"\\{#@\n*/y", "\t\"\\{#@\ny"},
      {"line_untouched", "//@\t*/\\{\n", "\t*/\\{\n"},
  };
  // clang-format on
  CheckCases(cases, std::size(cases));
}

TEST_P(ScanTest, Literals) {
  // clang-format off
  const Case cases[] = {
      {"string", "\"a{#}@'\"", "{@S \"a{#}@'\"}"},
      {"string_escaped_quote", "\"a\\\"b\"", "{@S \"a\\\\\\\"b\"}"},
      {"string_escaped_backslash", "\"\\\\\"x", "{@S \"\\\\\\\\\"}x"},
      {"string_tab", "\"a\tb\"",
       "{@S \"a\\\\tb\"}", "tarvex t.c 1,3: replaced tab character in string by \\t\n"},
      {"string_escape_tab", "\"\\\t\"",
       "{@S \"\\\\t\"}", "tarvex t.c 1,3: replacing literal tab character after \\ by t\n"},
      {"string_unterminated", "\"ab\nx",
       "{@S \"ab\"}\nx", "tarvex t.c 2,0: unterminated C string\n"},
      {"string_two_lines", "\"a\\\nb\"", "{@S \"a\\\\\"}\n{@S \"b\"}",
       "tarvex t.c 2,0: multi-line string printed as two strings, sorry\n"},
      {"char", "x = '\\'';", "x = {@L \"\\\\'\"};"},
      {"char_quote", "'\"'", "{@L \"\\\"\"}"},
      {"char_escaped_quote_mark", "'\\\"'", "{@L \"\\\\\\\"\"}"},
      {"char_tab", "'\t'", "{@L \"\\\\t\"}", "tarvex t.c 1,2: replacing literal tab character by \\t\n"},
      {"char_escape_tab", "'\\\t'", "{@L \"\\\\\t\"}"},
      {"char_unterminated", "'a\nx", "{@L \"a\"}\nx", "tarvex t.c 2,0: unterminated C character constant\n"},
      {"char_escape_newline", "'\\\nx", "{@L \"\\\\\"}\nx",
       "tarvex t.c 2,0: unterminated C character constant\n"},
      {"form_feed_inside", "\"\f\"/*\f*/", "{@S \"\f\"}{@C \"/*\f*/\"}"},
  };
  // clang-format on
  CheckCases(cases, std::size(cases));
}

TEST_P(ScanTest, TextModeDropsCarriageReturnsAndStopsAtByte26) {
  // clang-format off
  const Case cases[] = {
      {"crlf", "a\r\nb\r\n", "a\nb\n"},
      {"runs_of_crs", "\r\ra\r\r\rbc\r", "abc"},
      {"one_cr_in_eight_bytes", "x\rabcdefg\rhijklm\rno\r\npqrstuvw\r\n", "xabcdefghijklmno\npqrstuvw\n"},
      {"cr_first_of_eight_and_after_a_high_byte", "x\r\rabcdefgh\xe9\rijklm\r\n", "xabcdefgh\xe9ijklm\n"},
      {"cr_then_byte_26", "a\r\x1a\rb", "a"},
      {"cr_between_slash_star", "/\r*x*/", "{@C \"/*x*/\"}"},
      {"cr_before_at", "/*\r@x*/", "x"},
      {"byte_26_ends", "a\x1a@b", "a"},
      {"byte_26_in_comment", "/* x\x1a */", "{@C \"/* x\"}\n", "tarvex t.c 1,4: C text ended inside a comment\n"},
  };
  // clang-format on
  CheckCases(cases, std::size(cases));
}

// Every character counts once toward the position, however it was read.
TEST_P(ScanTest, Position) {
  Scanned r = ScanText("x/y\tz");
  EXPECT_EQ(r.out, "x/y     z");
  EXPECT_EQ(r.line_pos, 9);

  r = ScanText("/* a\n b\n c */\n  @");
  EXPECT_EQ(r.err, "tarvex t.c 4,3: @ character in C program text\n");

  r = ScanText("/*@x*/\t@");  // the "@" of the opener counts
  EXPECT_EQ(r.out, "x  ");
  EXPECT_EQ(r.err, "tarvex t.c 1,9: @ character in C program text\n");
}

TEST_P(ScanTest, TabsAsSpacesReachTheNextStop) {
  // clang-format off
  struct {
    int32_t tab_in;
    std::string_view in, out;
  } const cases[] = {
      {8, "abc\tx", "abc     x"},
      {8, "abcdefg\tx", "abcdefg x"},
      {8, "abcdefgh\tx", "abcdefgh        x"},
      {4, "\t\tx", "        x"},
      {1, "a\tb", "a b"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    tab_in = c.tab_in;
    EXPECT_EQ(ScanText(c.in).out, c.out);
  }
}

TEST_P(ScanTest, TabOperatorsNameTheStopReached) {
  // clang-format off
  struct {
    int32_t tab_in;
    float tab_out;
    char unit;
    std::string_view in, out;
  } const cases[] = {
      {8, 3.0f, 'f', "\tx", " $>3.0ft x"},
      {8, 3.0f, 'f', "123456789\tx", "123456789 $>6.0ft x"},
      {8, 3.0f, 'f', "1234567\t", "1234567 $>3.0ft "},
      {8, 3.0f, 'f', "12345678\t", "12345678 $>6.0ft "},
      {4, 2.5f, 'c', "\t\t", " $>2.5ct  $>5.0ct "},
      {1, 0.25f, 'i', "\t", " $>0.2it "},  // an exact half goes to the even digit
      {1, 0.75f, 'i', "\t", " $>0.8it "},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    tab_by_spacing = 0;
    tab_in = c.tab_in;
    tab_out = c.tab_out;
    tab_unit = c.unit;
    EXPECT_EQ(ScanText(c.in).out, c.out);
  }
}

// The vector engines: for their masks, and in checked builds for the check
// behind the stores they make without looking at the room.
class VectorEngineTest : public ScanTest {};

INSTANTIATE_TEST_SUITE_P(EachVectorEngine, VectorEngineTest,
                         ::testing::ValuesIn(BuiltEngines(false)), EngineParamName);
// A build for a processor family with no vector engine has none of these.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(VectorEngineTest);

// A vector engine's masks stop it at exactly the bytes the rows act on (and
// the newline), so a row added to a state's table reaches every engine. (The
// byte engine reads the rows' sets themselves.)
TEST_P(VectorEngineTest, MasksMatchTheRows) { EXPECT_EQ(FirstMaskMismatch(GetParam()), -1); }

#if defined(TARVEX_CHECKED_STORES)
// With too little room made, the check behind those stores ends the process.
TEST_P(VectorEngineTest, StoreCheckFiresWhenTheRoomIsTooSmall) {
  std::mt19937 rng(3);
  const std::string text = DenseTabs(3 * kOutputBlock / 16, rng);
  tab_in = 15;
  EXPECT_DEATH(
      {
        SetRoomPerStepForTest(64);
        ScanText(text);
      },
      "stored past the output buffer");
  SetRoomPerStepForTest(0);
  Scanned r = ScanText(text);
  EXPECT_EQ(r.result, 1);
}
#endif

// An engine the processor can run is one this build has, so that the tests
// made for the built engines reach every engine the dispatch may take; and
// the dispatch takes one of them.
TEST(DispatchTest, TakesOnlyABuiltEngine) {
  for (const NamedEngine& named : kEngines) {
    EXPECT_TRUE(!CanUseEngine(named.engine) || IsBuiltEngine(named.engine)) << named.name;
  }
  EXPECT_TRUE(CanUseEngine(DispatchedEngine())) << NameOf(DispatchedEngine());
  EXPECT_TRUE(IsBuiltEngine(DispatchedEngine())) << NameOf(DispatchedEngine());
}

// The scanner's tab writers against the plain reading of a tab, as the
// settings change between tabs and the stops range from the first to far past 2^32.
TEST(WriteTabTest, MatchesThePlainReading) {
  SetDefaults();
  std::mt19937 rng(11);
  static const int32_t intervals[] = {1, 2, 3, 8, 13, 64, INT32_MAX};
  static const float widths[] = {3.0f, 0.25f, 2.5f, 49.9f, 0.05f, 0.75f, 1e30f, 0.0f, -0.0f};
  std::string out;
  Output o;
  AttachMemoryOutput(o, &out);
  for (int i = 0; i < 20000; ++i) {
    if (i % 50 == 0) {
      tab_by_spacing = static_cast<int>(rng() % 2);
      tab_in = intervals[rng() % std::size(intervals)];
      if (tab_by_spacing && tab_in > 64) tab_in = 64;
      tab_out = widths[rng() % std::size(widths)];
      tab_unit = "cipmfsv"[rng() % 7];
    }
    const int64_t stop =
        rng() % 4 == 0 ? static_cast<int64_t>(rng() % ((uint64_t{1} << 62) / tab_in)) : rng() % 80;
    const int64_t pos =
        1 + stop * tab_in + static_cast<int64_t>(rng() % static_cast<uint32_t>(tab_in));
    line_pos = pos;
    out.clear();
    WriteTabForTest(o);
    Flush(o);
    SCOPED_TRACE(testing::Message()
                 << "pos " << pos << " tab_in " << tab_in << " tab_out " << tab_out << " unit "
                 << tab_unit << " spacing " << tab_by_spacing);
    ASSERT_EQ(out, PlainTab(pos, tab_by_spacing, tab_in, tab_out, tab_unit));
    ASSERT_EQ(line_pos, (pos + tab_in - 1) / tab_in * tab_in);
  }
}

// The look-aheads meeting the end, a cut, or carriage returns: what follows
// "/*", "//" and a newline in a comment decides what is written, however the
// input is broken into blocks; and a text of every kind, whose block edges
// fall on every construct and look-ahead.
TEST_P(ScanTest, LookAheadAtTheEdges) {
  struct Edge {
    std::string text;
    int result;
    std::string out;
    std::string err;
  };
  // clang-format off
  const Edge cases[] = {
      {"/*", 0, "", "tarvex f 1,2: unexpected end-of-file\n"},
      {"x//", 0, "x", "tarvex f 1,3: unexpected end-of-file\n"},
      {"x//\x1a\n", 0, "x", "tarvex f 1,3: unexpected end-of-file\n"},
      {"/*\r\r\r", 0, "", "tarvex f 1,2: unexpected end-of-file\n"},
      {"/\r*\r@\r*\r\r/", 1, "", ""},
      {"/\r/\r@\r\r\n", 1, "\n", ""},
      {"/*\n", 1, "{@C \"/*\"}\n", "tarvex f 2,0: C text ended inside a comment\n"},
      {"/*\n\x1az", 1, "{@C \"/*\"}\n", "tarvex f 2,0: C text ended inside a comment\n"},
      {"/*\r\n\rz", 1, "{@C \"/*\"}\n{@C \"z\"}\n",
       "tarvex f 2,1: C text ended inside a comment\n"},
      {"/*x*\n", 1, "{@C \"/*x*\"}\n{@C \"\"}\n", "tarvex f 2,0: C text ended inside a comment\n"},
      {"a/\r@", 0, "a/", "tarvex f 1,3: @ character in C program text\n"},
      {"a/b /**/ /*@ x **/ //@ y\n/* c\n*/ \"s\\\n\" '\\'' \tz/\r\n/* *\n\r\n", 1,
       "a/b {@C \"/**/\"}  x *  y\n{@C \"/* c\"}\n{@C \"*/\"} {@S \"s\\\\\"}\n{@S \"\"} "
       "{@L \"\\\\'\"}  z/\n{@C \"/* *\"}\n{@C \"\"}\n",
       "tarvex f 4,0: multi-line string printed as two strings, sorry\n"
       "tarvex f 7,0: C text ended inside a comment\n"},
  };
  // clang-format on
  for (const Edge& c : cases) {
    for (std::size_t block :
         {kInputBlock, std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{5}}) {
      SCOPED_TRACE(testing::PrintToString(c.text) + " block " + std::to_string(block));
      Scanned s = ScanNamed("f", c.text, block);
      EXPECT_EQ(s.result, c.result);
      EXPECT_EQ(s.out, c.out);
      EXPECT_EQ(s.err, c.err);
    }
  }
}

// Positions past 2^31 and 2^32 columns and lines, set through the run
// state: the tab stops, the tab-stop operator and the report prefix carry
// the exact values.
TEST_P(ScanTest, PositionsBeyond32Bits) {
  struct Far {
    const char* id;
    int64_t line;
    int64_t pos;
    int32_t tab_in;
    int spacing;
    float tab_out;
    char unit;
    std::string text;
    int result;
    std::string out;
    std::string err;
    int64_t end_line;
    int64_t end_pos;
  };
  const int64_t k31 = int64_t{1} << 31;
  const int64_t k32 = int64_t{1} << 32;
  // clang-format off
  const Far cases[] = {
      {"near_2^31", k31 + 5, k31 - 5, 8, 1, 3.0f, 'f', "x\t\"\t\"\n\ty", 1,
       "x    {@S \"\\\\t\"}\n        y",
       "tarvex f 2147483653,2147483650: replaced tab character in string by \\t\n", k31 + 6, 9},
      // 3 * 2^32 / 8 stops of 2.5c each is 4026531840c, exact in single precision.
      {"past_2^32_operator", 5 * k32 + 7, 3 * k32 - 2, 8, 0, 2.5f, 'c', "\t@", 0,
       " $>4026531840.0ct ", "tarvex f 21474836487,12884901889: @ character in C program text\n",
       5 * k32 + 7, 3 * k32 + 1},
      // The widest interval: the stop is past 2^32 and the gap near 2^31.
      {"widest_interval", k31, INT32_MAX, INT32_MAX, 0, 3.0f, 'f', "\t/* x", 1,
       " $>6.0ft {@C \"/* x\"}\n", "tarvex f 2147483648,4294967298: C text ended inside a comment\n",
       k31, 2 * int64_t{INT32_MAX} + 4},
      {"spaces_past_2^32", 1, k32 + 2, 8, 1, 3.0f, 'f', "\tx", 1, "      x", "", 1, k32 + 9},
      {"widest_interval_spaces", 1, 3 * int64_t{INT32_MAX} - 3, INT32_MAX, 1, 3.0f, 'f', "\t", 1, "   ", "", 1,
       3 * int64_t{INT32_MAX}},
  };
  // clang-format on
  for (const Far& c : cases) {
    SCOPED_TRACE(c.id);
    SetDefaults();
    file_name = "f";
    line_num = c.line;
    line_pos = c.pos;
    tab_in = c.tab_in;
    tab_by_spacing = c.spacing;
    tab_out = c.tab_out;
    tab_unit = c.unit;
    Scanned s = ScanMemory(c.text);
    EXPECT_EQ(s.result, c.result);
    EXPECT_EQ(s.out, c.out);
    EXPECT_EQ(s.err, c.err);
    EXPECT_EQ(s.line_num, c.end_line);
    EXPECT_EQ(s.line_pos, c.end_pos);
  }
}

}  // namespace
