// The scanner as a table of cases: C text in, markup, reports and position out.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "driver/run_state.h"
#include "scan/scan.h"
#include "tests/scan_harness.h"

namespace {

// Scans `text` as a freshly opened input named "t.c".
Scanned ScanText(std::string_view text, std::size_t block_size = kInputBlock) {
  file_name = "t.c";
  line_num = 1;
  line_pos = 0;
  return ScanMemory(Scan, text, block_size);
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

class ScanTest : public ::testing::Test {
 protected:
  void SetUp() override { SetDefaults(); }
};

TEST_F(ScanTest, WholeFileWithTabsAsSpaces) {
  Scanned r = ScanText(
      "#include <stdio.h>\n"
      "/* greet {the} user */\n"
      "int main() {\n"
      "\tprintf(\"hi\\n\");\t// say \"hi\"\n"
      "}\n");
  EXPECT_EQ(r.out,
            "$$include <stdio.h>\n"
            "{@C \"/* greet {the} user */\"}\n"
            "int main() ${\n"
            "        printf({@S \"hi\\\\n\"}); {@C \"// say \\\"hi\\\"\"}\n"
            "$}\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.result, 1);
  EXPECT_EQ(r.line_num, 6);
  EXPECT_EQ(r.line_pos, 0);
}

TEST_F(ScanTest, WholeFileWithTabOperators) {
  tab_by_spacing = 0;
  Scanned r = ScanText("\tprintf(\"hi\\n\");\t// say \"hi\"\n");
  EXPECT_EQ(r.out, " $>3.0ft printf({@S \"hi\\\\n\"}); $>9.0ft {@C \"// say \\\"hi\\\"\"}\n");
}

TEST_F(ScanTest, CText) {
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
  CheckCases(cases, std::size(cases));
}

TEST_F(ScanTest, Comments) {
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
  CheckCases(cases, std::size(cases));
}

TEST_F(ScanTest, MarkupInclusions) {
  const Case cases[] = {
      {"block", "/*@ @Foo { x } */", " @Foo { x } "},
      {"line", "//@ @NP\nx", " @NP\nx"},
      {"double_star_end", "/*@ a **/", " a *"},
      {"star_inside", "/*@ a*b */", " a*b "},
      {"untouched", "/*@\t\"\\{#@\n*/y", "\t\"\\{#@\ny"},
      {"line_untouched", "//@\t*/\\{\n", "\t*/\\{\n"},
  };
  CheckCases(cases, std::size(cases));
}

TEST_F(ScanTest, Literals) {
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
  CheckCases(cases, std::size(cases));
}

// One row per state of the end-of-input table.
TEST_F(ScanTest, EndOfInput) {
  const Case cases[] = {
      {"start", "x", "x"},
      {"slash", "/", "/\n"},
      {"comment", "/* x", "{@C \"/* x\"}\n", "tarvex t.c 1,4: C text ended inside a comment\n"},
      {"comment_newline", "/* x\n", "{@C \"/* x\"}\n", "tarvex t.c 2,0: C text ended inside a comment\n"},
      {"comment_star_newline", "/* x*\n", "{@C \"/* x*\"}\n{@C \"\"}\n",
       "tarvex t.c 2,0: C text ended inside a comment\n"},
      {"comment_star", "/* *", "{@C \"/* *\"}\n", "tarvex t.c 1,4: C text ended inside a comment\n"},
      {"line_comment", "// x", "{@C \"// x\"}\n", "tarvex t.c 1,4: C text ended inside a comment\n"},
      {"string", "\"ab", "{@S \"ab\"}\n", "tarvex t.c 1,3: C text ended inside a string literal\n"},
      {"string_escape", "\"\\", "{@S \"\\\\\"}\n", "tarvex t.c 1,2: C text ended inside a string literal\n"},
      {"char", "'a", "{@L \"a\"}\n", "tarvex t.c 1,2: C text ended inside a character literal\n"},
      {"char_escape", "'\\", "{@L \"\\\\\"}\n", "tarvex t.c 1,2: C text ended inside a character literal\n"},
      {"after_block_opener", "x/*", "x", "tarvex t.c 1,3: unexpected end-of-file\n", 0},
      {"after_line_opener", "x//", "x", "tarvex t.c 1,3: unexpected end-of-file\n", 0},
  };
  CheckCases(cases, std::size(cases));
}

TEST_F(ScanTest, EndInsideInclusionIsFatal) {
  for (const char* text : {"/*@ x", "//@ x", "/*@ x*"}) {
    SCOPED_TRACE(text);
    EXPECT_EXIT(ScanText(text), ::testing::ExitedWithCode(1), "");
  }
}

TEST_F(ScanTest, TextModeDropsCarriageReturnsAndStopsAtByte26) {
  const Case cases[] = {
      {"crlf", "a\r\nb\r\n", "a\nb\n"},
      {"cr_between_slash_star", "/\r*x*/", "{@C \"/*x*/\"}"},
      {"cr_before_at", "/*\r@x*/", "x"},
      {"byte_26_ends", "a\x1a@b", "a"},
      {"byte_26_in_comment", "/* x\x1a */", "{@C \"/* x\"}\n", "tarvex t.c 1,4: C text ended inside a comment\n"},
  };
  CheckCases(cases, std::size(cases));
}

// Every character counts once toward the position, however it was read.
TEST_F(ScanTest, Position) {
  Scanned r = ScanText("x/y\tz");
  EXPECT_EQ(r.out, "x/y     z");
  EXPECT_EQ(r.line_pos, 9);

  r = ScanText("/* a\n b\n c */\n  @");
  EXPECT_EQ(r.err, "tarvex t.c 4,3: @ character in C program text\n");

  r = ScanText("/*@x*/\t@");  // the "@" of the opener counts
  EXPECT_EQ(r.out, "x  ");
  EXPECT_EQ(r.err, "tarvex t.c 1,9: @ character in C program text\n");
}

TEST_F(ScanTest, TabsAsSpacesReachTheNextStop) {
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
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    tab_in = c.tab_in;
    EXPECT_EQ(ScanText(c.in).out, c.out);
  }
}

TEST_F(ScanTest, TabOperatorsNameTheStopReached) {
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
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    tab_by_spacing = 0;
    tab_in = c.tab_in;
    tab_out = c.tab_out;
    tab_unit = c.unit;
    EXPECT_EQ(ScanText(c.in).out, c.out);
  }
}

// Positions beyond 32 bits and the largest tab interval behave as small ones.
TEST_F(ScanTest, HugePositionsAndIntervals) {
  std::string out;
  Output o;
  AttachMemoryOutput(o, &out);
  line_pos = (int64_t{1} << 32) + 3;
  EmitTab(o);
  Flush(o);
  EXPECT_EQ(out, "      ");
  EXPECT_EQ(line_pos, (int64_t{1} << 32) + 8);

  tab_in = INT32_MAX;
  line_pos = 3 * int64_t{INT32_MAX} - 2;
  out.clear();
  EmitTab(o);
  tab_by_spacing = 0;
  line_pos = 3 * int64_t{INT32_MAX} + 1;
  EmitTab(o);
  Flush(o);
  EXPECT_EQ(out, "    $>12.0ft ");
  EXPECT_EQ(line_pos, 4 * int64_t{INT32_MAX});

  out.clear();
  err_fp = &o;
  file_name = "t.c";
  line_num = (int64_t{1} << 31) + 5;
  line_pos = (int64_t{1} << 31) + 9;
  Report("x");
  Flush(o);
  EXPECT_EQ(out, "tarvex t.c 2147483653,2147483657: x\n");
}

// A block edge may fall anywhere, look-ahead included.
TEST_F(ScanTest, BlockEdgesChangeNothing) {
  const std::string text =
      "a/b /**/ /*@ x **/ //@ y\n/* c\n*/ \"s\\\n\" '\\'' \tz/\r\n/* *\n\r\n";
  Scanned whole = ScanText(text);
  for (std::size_t block : {1, 2, 3, 5}) {
    SCOPED_TRACE(block);
    Scanned r = ScanText(text, block);
    EXPECT_EQ(r.out, whole.out);
    EXPECT_EQ(r.err, whole.err);
    EXPECT_EQ(r.line_num, whole.line_num);
    EXPECT_EQ(r.line_pos, whole.line_pos);
  }
}

}  // namespace
