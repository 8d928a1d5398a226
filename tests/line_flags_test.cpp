// -l and -L as a user runs them: a table of cases for each rule of what they
// write, the refusal beside tab-stop operators, and every bad value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli_cases.h"

namespace {

// The document of one file converted under -n: the prologue, `body`, the closing line.
std::string Document(const std::string& body) { return Prologue() + body + kClosing; }

// A case of one file `text` named f.c, converted with `flags` under -n.
Case OneFile(const std::string& id, const std::string& text, std::vector<std::string> flags,
             const std::string& body, const std::string& err = "") {
  flags.insert(flags.begin(), "-n");
  flags.push_back("f.c");
  return {id, {{"f.c", text}}, flags, Document(body), err, 0};
}

std::string ManyLines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "x\n";
  return text;
}

// Rule 2: each line starts with its number, or as many spaces; markup lines
// get nothing; page breaks that begin a line come before its number; no
// line after a final newline.
TEST(LineFlagsTest, Numbers) {
  const std::vector<Case> cases = {
      OneFile("three_lines", "int x;\n\nreturn;\n", {"-l"},
              "   1  int x;\n   2  \n   3  return;\n"),
      OneFile("interval", "1\n2\n3\n4\n", {"-l3"}, "      1\n      2\n   3  3\n      4\n"),
      OneFile("interval_1", "a\nb\n", {"-l1"}, "   1  a\n   2  b\n"),
      OneFile("more_digits_take_more_columns", ManyLines(10000), {"-l", "-L9999-"},
              "9999  x\n10000  x\n"),
      OneFile("hidden_number_of_more_digits", ManyLines(10001), {"-l2", "-L9999-"},
              "      x\n10000  x\n       x\n"),
      OneFile("tab_stops_unmoved", "\tx\nab\tc\n", {"-l"}, "   1          x\n   2  ab      c\n"),
      OneFile("comment_reopened_on_its_line", "/* a\n\n b */\n", {"-l"},
              "   1  {@C \"/* a\"}\n   2  {@C \"\"}\n   3  {@C \" b */\"}\n"),
      OneFile("string_continued", "s = \"a\\\nb\";\n", {"-l"},
              "   1  s = {@S \"a\\\\\"}\n   2  {@S \"b\"};\n",
              "tarvex f.c 2,0: multi-line string printed as two strings, sorry\n"),
      OneFile("markup_lines_get_nothing", "x /*@ @B {\nmarkup\n} */ y\nz\n", {"-l"},
              "   1  x  @B {\nmarkup\n}  y\n   4  z\n"),
      OneFile("markup_opened_on_the_line", "/*@ @B */ x\n", {"-l"}, "   1   @B  x\n"),
      OneFile("line_markup", "//@ @NP\nx\n", {"-l"}, "   1   @NP\n   2  x\n"),
      OneFile("form_feed_begins_line", "a\n\fb\n", {"-l"}, "   1  a\n\n@NP\n   2  b\n"),
      OneFile("form_feeds_begin_line", "\f\fa\n", {"-l"}, "\n@NP\n\n@NP\n   1  a\n"),
      OneFile("form_feed_inside_line", "a\fb\n", {"-l"}, "   1  a\n@NP\nb\n"),
      OneFile("form_feed_after_slash", "/\fb\n", {"-l"}, "   1  /\n@NP\nb\n"),
      OneFile("form_feed_in_comment", "/* \f */\n", {"-l"}, "   1  {@C \"/* \f */\"}\n"),
      OneFile("form_feed_line_at_end", "a\n\f", {"-l"}, "   1  a\n\n@NP\n   2  "),
      OneFile("no_final_newline", "a\nb", {"-l"}, "   1  a\n   2  b"),
      OneFile("empty_file", "", {"-l"}, ""),
      OneFile("slash_at_end", "a/", {"-l"}, "   1  a/\n"),
      OneFile("comment_open_at_end_after_newline", "/* a\n", {"-l"}, "   1  {@C \"/* a\"}\n",
              "tarvex f.c 2,0: C text ended inside a comment\n"),
      // The empty object the comment reopened after the last newline is no line's.
      OneFile("comment_star_open_at_end", "/* a *\n", {"-l"}, "   1  {@C \"/* a *\"}\n{@C \"\"}\n",
              "tarvex f.c 2,0: C text ended inside a comment\n"),
      OneFile("comment_open_at_end", "/* a", {"-l"}, "   1  {@C \"/* a\"}\n",
              "tarvex f.c 1,4: C text ended inside a comment\n"),
      OneFile("string_open_at_end", "\"a", {"-l"}, "   1  {@S \"a\"}\n",
              "tarvex f.c 1,2: C text ended inside a string literal\n"),
  };
  for (const Case& c : cases) Check(c);
}

// Rule 3: the output of each line outside the range is left out, nothing else.
TEST(LineFlagsTest, Ranges) {
  const std::string four = "1\n2\n3\n4\n";
  const std::vector<Case> cases = {
      OneFile("range", four, {"-L2-3"}, "2\n3\n"),
      OneFile("one_line", four, {"-L4-4"}, "4\n"),
      OneFile("to_the_end", four, {"-L3-"}, "3\n4\n"),
      OneFile("past_the_end", four, {"-L5-9"}, ""),
      OneFile("partly_past_the_end", four, {"-L4-9"}, "4\n"),
      OneFile("reset_by_L_alone", four, {"-L2-2", "-L"}, four),
      OneFile("largest", four, {"-L999999999-999999999"}, ""),
      OneFile("inside_a_comment", "/* a\n b\n c */\n", {"-L2-2"}, "{@C \" b\"}\n"),
      OneFile("inside_a_string", "s = \"a\\\nb\";\nx;\n", {"-L2-2"}, "{@S \"b\"};\n",
              "tarvex f.c 2,0: multi-line string printed as two strings, sorry\n"),
      OneFile("markup_lines", "/*@ a\nb\nc */\n", {"-L2-2"}, "b\n"),
      OneFile("page_breaks_of_lines_left_out", "a\fb\nc\n\fd\n", {"-L2-2"}, "c\n"),
      OneFile("page_break_of_a_line_kept", "a\n\fb\n", {"-L2-"}, "\n@NP\nb\n"),
      OneFile("no_final_newline", "a\nb", {"-L2-"}, "b"),
      // What an open comment writes after the last newline is no line's: always written.
      OneFile("after_the_last_newline", "/* a *\n", {"-L2-"}, "{@C \"\"}\n",
              "tarvex f.c 2,0: C text ended inside a comment\n"),
      // Lines left out are still scanned: their reports are made.
      OneFile("reports_of_lines_left_out", "\"a\n b\n", {"-L2-"}, " b\n",
              "tarvex f.c 2,0: unterminated C string\n"),
      OneFile("numbered_and_cut", four, {"-l2", "-L2-3"}, "   2  2\n      3\n"),
      OneFile("cut_then_numbered", "/* a\n b */\n", {"-L2-", "-l"}, "   2  {@C \" b */\"}\n"),
  };
  for (const Case& c : cases) Check(c);
}

// The flags act on the files after them, and on raw mode's one input; a
// fatal error in a line left out still ends the run.
TEST(LineFlagsTest, FilesAndModes) {
  const File a{"a.c", "a1\na2\n"};
  const File b{"b.c", "b1\nb2\n"};
  const std::vector<Case> cases = {
      {"several_files",
       {a, b},
       {"-l", "-L2-", "a.c", "b.c"},
       Prologue() + Heading("a.c") + "   2  a2\n" + kPageBreak + Heading("b.c") + "   2  b2\n" +
           kClosing,
       "",
       0},
      {"flags_act_on_the_files_after_them",
       {a, b},
       {"-n", "a.c", "-l", "b.c", "-L"},
       Prologue() + "a1\na2\n" + kPageBreak + "   1  b1\n   2  b2\n" + kClosing,
       "",
       0},
      {"raw",
       {a},
       {"-r", "-i", "a.c", "-o", "a.k", "-l2"},
       "",
       "",
       0,
       {{"a.k", "      a1\n   2  a2\n"}}},
      {"raw_cut", {a}, {"-r", "-L2-", "-i", "a.c", "-o", "a.k"}, "", "", 0, {{"a.k", "a2\n"}}},
      {"error_in_a_line_left_out",
       {{"e.c", "@\nx\n"}},
       {"-n", "-L2-", "e.c"},
       Prologue(),
       "tarvex e.c 1,1: @ character in C program text\n",
       1},
  };
  for (const Case& c : cases) Check(c);
}

// Rule 4: numbers beside tab-stop operators are refused before anything
// of the file is written; cutting alone is not.
TEST(LineFlagsTest, NumbersNeedTabsAsSpaces) {
  const std::string refusal = " 1,0: -l: line numbers need tabs written as spaces\n";
  const File a{"a.c", "int a;\n"};
  const File t{"t.c", "\tx\n"};
  const std::vector<Case> cases = {
      {"T", {t}, {"-T2c", "-l", "t.c"}, "", "tarvex t.c" + refusal, 1},
      {"p_varying", {t}, {"-l", "-pvarying", "t.c"}, "", "tarvex t.c" + refusal, 1},
      {"p_symbol", {a}, {"-psymbol", "-l3", "a.c"}, "", "tarvex a.c" + refusal, 1},
      {"second_file",
       {a, t},
       {"-l", "a.c", "-T2c", "t.c"},
       Prologue() + Heading("a.c") + "   1  int a;\n",
       "tarvex t.c" + refusal,
       1},
      {"raw",
       {t},
       {"-r", "-i", "t.c", "-o", "t.k", "-T2c", "-l"},
       "",
       "tarvex t.c" + refusal,
       1,
       {{"t.k", ""}}},
      {"cut_beside_operators",
       {t},
       {"-n", "-T2.5c", "-L1-1", "t.c"},
       Prologue("tabout-2.5c") + " $>2.5ct x\n" + kClosing,
       "",
       0},
  };
  for (const Case& c : cases) Check(c);
}

// Rule 5: every bad value is fatal, with its usage line; none ends with an empty line.
TEST(LineFlagsTest, BadValues) {
  const std::string l_usage = "tarvex: usage: -l<number>\n";
  const std::string l_zero = "tarvex: -l: line number interval must be greater than 0\n";
  const std::string range_usage = "tarvex: usage: -L<first>-<last>\n";
  struct Bad {
    const char* flag;
    const std::string& err;
  };
  const Bad bad[] = {
      {"-lx", l_usage},
      {"-l-1", l_usage},
      {"-l+1", l_usage},
      {"-l 1", l_usage},
      {"-l1x", l_usage},
      {"-l1234567890", l_usage},
      {"-l0", l_zero},
      {"-l000000000", l_zero},
      {"-Lx", range_usage},
      {"-L1", range_usage},
      {"-L-1", range_usage},
      {"-L0-1", range_usage},
      {"-L0-", range_usage},
      {"-L2-1", range_usage},
      {"-L1-0", range_usage},
      {"-L1-x", range_usage},
      {"-L1-2-", range_usage},
      {"-L+1-2", range_usage},
      {"-L1234567890-", range_usage},
      {"-L1-1234567890", range_usage},
  };
  for (const Bad& b : bad) {
    Check({b.flag, {{"a.c", "int a;\n"}}, {b.flag, "a.c"}, "", b.err, 1});
    Check({std::string("raw ") + b.flag,
           {{"a.c", "int a;\n"}},
           {"-r", b.flag, "-i", "a.c"},
           "",
           b.err,
           1});
  }
  // Their values are attached only: a separate one is a file parameter.
  Check({"separate_value",
         {{"a.c", "int a;\n"}},
         {"-n", "-L", "1-2", "a.c"},
         "",
         "tarvex: cannot open input file 1-2\n",
         1});
}

}  // namespace
