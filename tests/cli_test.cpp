// The built tarvex run as a user runs it, its modes, flags and diagnostics:
// real files in a fresh directory, relative names, standard output, standard
// error, written files and the exit status compared byte for byte.
#include <signal.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/cli_cases.h"
#include "tests/program_harness.h"

namespace {

// Document mode: the prologue, headings, page breaks and closing line, and
// how the flags before each file shape them.
TEST(CliTest, Document) {
  // clang-format off
  const std::vector<Case> cases = {
      {.id = "no_arguments", .files = {}, .args = {}, .status = 0},
      {.id = "one_file", .files = {{"s.c", kSmall}}, .args = {"s.c"},
       .out = Prologue() + Heading("s.c") + kSmallSpaces + kClosing, .status = 0},
      {.id = "two_files", .files = {kA, kB}, .args = {"a.c", "b.c"},
       .out = Prologue() + Heading("a.c") + "int a;\n" + kPageBreak + Heading("b.c") + "int b;\n" +
           kClosing, .status = 0},
      {.id = "same_file_twice", .files = {kA}, .args = {"a.c", "a.c"},
       .out = Prologue() + Heading("a.c") + "int a;\n" + kPageBreak + Heading("a.c") + "int a;\n" +
           kClosing, .status = 0},
      {.id = "n_before_first", .files = {kA, kB}, .args = {"-n", "a.c", "b.c"},
       .out = Prologue() + "int a;\n" + kPageBreak + "int b;\n" + kClosing, .status = 0},
      {.id = "n_between", .files = {kA, kB}, .args = {"a.c", "-n", "b.c"},
       .out = Prologue() + Heading("a.c") + "int a;\n" + kPageBreak + "int b;\n" + kClosing,
       .status = 0},
      {.id = "n_ignores_rest_of_argument", .files = {kA}, .args = {"-nx", "a.c"},
       .out = Prologue() + "int a;\n" + kClosing, .status = 0},
      {.id = "quote_in_name", .files = {{"a\"b.c", "int a;\n"}}, .args = {"a\"b.c"},
       .out = Prologue() + Heading("a\"b.c") + "int a;\n" + kClosing, .status = 0},
      {.id = "empty_file", .files = {{"e.c", ""}}, .args = {"e.c"},
       .out = Prologue() + Heading("e.c") + kClosing, .status = 0},
      // Text mode: carriage returns are dropped and a byte 26 ends the input.
      {.id = "text_mode_input", .files = {{"d.c", "a\r\nb\x1a" "c\n"}}, .args = {"d.c"},
       .out = Prologue() + Heading("d.c") + "a\nb" + kClosing, .status = 0},

      {.id = "p_fixed_separate", .files = {kTab}, .args = {"-p", "fixed", "t.c"},
       .out = Prologue() + Heading("t.c") + "        x\n" + kClosing, .status = 0},
      {.id = "p_fixed_attached", .files = {kTab}, .args = {"-pfixed", "t.c"},
       .out = Prologue() + Heading("t.c") + "        x\n" + kClosing, .status = 0},
      {.id = "p_varying", .files = {{"s.c", kSmall}}, .args = {"-p", "varying", "s.c"},
       .out = Prologue("varying") + Heading("s.c") + kSmallOperators + kClosing, .status = 0},
      {.id = "p_symbol", .files = {kTab}, .args = {"-psymbol", "t.c"},
       .out = Prologue("symbol") + Heading("t.c") + " $>3.0ft x\n" + kClosing, .status = 0},
      {.id = "f_s_v", .files = {kA}, .args = {"-f", "Helvetica", "-s12p", "-v", "1.3fx", "a.c"},
       .out = Prologue("font-size-line") + Heading("a.c") + "int a;\n" + kClosing, .status = 0},
      {.id = "f_keeps_face_of_style", .files = {kA},
       .args = {"-p", "symbol", "-f", "Palatino", "a.c"},
       .out = Prologue("symbol-font") + Heading("a.c") + "int a;\n" + kClosing, .status = 0},
      {.id = "f_last_wins", .files = {kA}, .args = {"-fA", "-fB", "a.c"},
       .out = Prologue("font-B") + Heading("a.c") + "int a;\n" + kClosing, .status = 0},
      // Option texts are written as given, an empty one included.
      {.id = "f_empty_value", .files = {kA}, .args = {"-f", "", "a.c"},
       .out = Prologue("font-empty") + Heading("a.c") + "int a;\n" + kClosing, .status = 0},

      {.id = "t4", .files = {kTab2}, .args = {"-t4", "t2.c"},
       .out = Prologue("tabin-4") + Heading("t2.c") + "ab  c\n" + kClosing, .status = 0},
      {.id = "t4x_shows_text_whole", .files = {kTab2}, .args = {"-t4x", "t2.c"},
       .out = Prologue("tabin-4x") + Heading("t2.c") + "ab  c\n" + kClosing, .status = 0},
      // -t never takes the next argument, which is then a file parameter.
      {.id = "t_separate_is_file", .files = {{"4", "ab\tc\n"}}, .args = {"-t", "4"},
       .out = Prologue() + Heading("4") + "ab      c\n" + kClosing, .status = 0},
      {.id = "T3f_with_t4", .files = {{"t3.c", "\tx\ty\n"}}, .args = {"-t4", "-T3f", "t3.c"},
       .out = Prologue("tabin-4-tabout-3f") + Heading("t3.c") + " $>3.0ft x $>6.0ft y\n" + kClosing,
       .status = 0},
      {.id = "T2.5c", .files = {kTab}, .args = {"-T2.5c", "t.c"},
       .out = Prologue("tabout-2.5c") + Heading("t.c") + " $>2.5ct x\n" + kClosing, .status = 0},
      {.id = "T_text_shown_whole", .files = {kTab}, .args = {"-T2.5cx", "t.c"},
       .out = Prologue("tabout-2.5cx") + Heading("t.c") + " $>2.5ct x\n" + kClosing, .status = 0},
      {.id = "T49.9f", .files = {kTab}, .args = {"-T49.9f", "t.c"},
       .out = Prologue("tabout-49.9f") + Heading("t.c") + " $>49.9ft x\n" + kClosing, .status = 0},
      // An exact half is printed with the even digit.
      {.id = "T_half_to_even", .files = {kTab}, .args = {"-T0.25c", "t.c"},
       .out = Prologue("tabout-0.25c") + Heading("t.c") + " $>0.2ct x\n" + kClosing, .status = 0},
      // Nothing attached: the prologue shows the defaults again, while the
      // numbers read before stay in force and tabs stay operators.
      {.id = "t_T_empty_restore_texts_only", .files = {kTab2},
       .args = {"-t4", "-t", "-T2c", "-T", "t2.c"},
       .out = Prologue() + Heading("t2.c") + "ab $>2.0ct c\n" + kClosing, .status = 0},

      // The prologue shows the settings at the first file; later flags act
      // only on what follows them.
      {.id = "flags_after_first_file", .files = {kA, kTab}, .args = {"a.c", "-fB", "-T2c", "t.c"},
       .out = Prologue() + Heading("a.c") + "int a;\n" + kPageBreak + Heading("t.c") +
           " $>2.0ct x\n" + kClosing, .status = 0},
      {.id = "o_whole_document", .files = {kA}, .args = {"-o", "out.txt", "a.c"}, .status = 0,
       .written = {{"out.txt", Prologue() + Heading("a.c") + "int a;\n" + kClosing}}},
      {.id = "o_after_first_file", .files = {kA, kB}, .args = {"a.c", "-o", "out.txt", "b.c"},
       .out = Prologue() + Heading("a.c") + "int a;\n", .status = 0,
       .written = {{"out.txt", kPageBreak + Heading("b.c") + "int b;\n" + kClosing}}},
      {.id = "o_attached_may_begin_with_dash", .files = {kA}, .args = {"-o-out", "a.c"},
       .status = 0, .written = {{"-out", Prologue() + Heading("a.c") + "int a;\n" + kClosing}}},
      {.id = "o_empties_existing", .files = {kA, {"out.txt", "old text\n"}},
       .args = {"-oout.txt", "a.c"}, .status = 0,
       .written = {{"out.txt", Prologue() + Heading("a.c") + "int a;\n" + kClosing}}},
      // Warnings let the run finish with status 0, and go to the -e file.
      {.id = "warning_to_e_file", .files = {{"w.c", "s = \"ab\nx;\n"}},
       .args = {"-e", "log", "w.c"},
       .out = Prologue() + Heading("w.c") + "s = {@S \"ab\"}\nx;\n" + kClosing, .status = 0,
       .written = {{"log", "tarvex w.c 2,0: unterminated C string\n"}}},
      {.id = "e_attached", .files = {kA}, .args = {"-elog", "-x"}, .status = 1,
       .written = {{"log", "tarvex: unknown command line flag -x\n"}}},
      {.id = "e_twice_second_wins", .files = {}, .args = {"-e", "e1", "-e", "e2", "-x"},
       .status = 1, .written = {{"e1", ""}, {"e2", "tarvex: unknown command line flag -x\n"}}},

      {.id = "V_ends_run", .files = {kA}, .args = {"-V", "a.c"},
       .err = "tarvex: " + kVersion + "\n", .status = 0},
      {.id = "u_ends_run", .files = {kA}, .args = {"-u", "a.c"}, .err = "tarvex: " + kUsage + "\n",
       .status = 0},
      {.id = "V_after_file_no_closing", .files = {kA, kB}, .args = {"a.c", "-V", "b.c"},
       .out = Prologue() + Heading("a.c") + "int a;\n", .err = "tarvex a.c 2,0: " + kVersion + "\n",
       .status = 0},
      {.id = "u_after_file_no_closing", .files = {kA, kB}, .args = {"a.c", "-u", "b.c"},
       .out = Prologue() + Heading("a.c") + "int a;\n", .err = "tarvex a.c 2,0: " + kUsage + "\n",
       .status = 0},
  };
  // clang-format on
  for (const Case& c : cases) Check(c);
}

// --help and --version, alone on the command line, answer on standard output
// with status 0; anywhere else, and in any other spelling, a long word is an
// unknown flag as before.
TEST(CliTest, HelpAndVersion) {
  // No file is put into this sandbox, so the run below also shows that help needs no input. The
  // run is checked by hand and not through a Case, because a Case states the whole expected
  // output, while only the opening line and one later phrase of the help text are held fixed here.
  Sandbox sandbox;
  // The result keeps the two streams and the exit status apart, which the checks below depend on:
  // text sent to the wrong stream would show in both out and err.
  RunResult help = sandbox.Run({"--help"});
  // Help that was asked for is an answer and not a report, so standard error must stay empty. This
  // sets it apart from -u and -V, which the Document cases expect on standard error with the
  // "tarvex: " prefix.
  EXPECT_EQ(help.err, "");
  // The checks on this result are EXPECT and not ASSERT, so a wrong status does not hide a wrong
  // text: one failing run shows both.
  EXPECT_EQ(help.status, 0);
  // The expected text includes the newline, so the usage line is pinned to its very end and an
  // extra word after the last [FLAG]... would fail. What follows may change freely, apart from the
  // phrase looked for below. On failure the whole help text is printed, since a false starts_with
  // says nothing about what was there.
  EXPECT_TRUE(help.out.starts_with(
      "usage: tarvex [FLAG | C-FILE]...   or   tarvex -r -i C-FILE -o FRAGMENT [FLAG]...\n"))
      << help.out;
  // Its line for each flag: FlagListTest.
  EXPECT_NE(help.out.find("man tarvex"), std::string::npos);

  const File a = {"a.c", "int a;\n"};
  // clang-format off
  const std::vector<Case> cases = {
      {.id = "version", .files = {}, .args = {"--version"}, .out = kVersion + "\n", .status = 0},
      {.id = "version_with_file", .files = {a}, .args = {"--version", "a.c"},
       .err = "tarvex: unknown command line flag --version\n", .status = 1},
      {.id = "help_after_file", .files = {a}, .args = {"a.c", "--help"},
       .out = Prologue() + Heading("a.c") + "int a;\n",
       .err = "tarvex a.c 2,0: unknown command line flag --help\n", .status = 1},
      {.id = "help_in_raw_mode", .files = {}, .args = {"-r", "--help"},
       .err = "tarvex: unknown command line flag --help\n", .status = 1},
      {.id = "help_other_case", .files = {}, .args = {"--Help"},
       .err = "tarvex: unknown command line flag --Help\n", .status = 1},
      {.id = "help_longer", .files = {}, .args = {"--helpx"},
       .err = "tarvex: unknown command line flag --helpx\n", .status = 1},
      {.id = "single_dash_help", .files = {}, .args = {"-help"},
       .err = "tarvex: unknown command line flag -help\n", .status = 1},
      {.id = "double_dash", .files = {}, .args = {"--"},
       .err = "tarvex: unknown command line flag --\n", .status = 1},
      {.id = "other_long_word", .files = {}, .args = {"--usage"},
       .err = "tarvex: unknown command line flag --usage\n", .status = 1},
      {.id = "version_to_full_disk", .files = {}, .args = {"--version"},
       .err = "tarvex: cannot write standard output\n", .status = 1,
       .options = {.stdout_to = "/dev/full"}},
      {.id = "help_to_full_disk", .files = {}, .args = {"--help"},
       .err = "tarvex: cannot write standard output\n", .status = 1,
       .options = {.stdout_to = "/dev/full"}},
  };
  // clang-format on
  for (const Case& c : cases) Check(c);
}

// Fatal reports in document mode: the prefix before and after the first
// input, the messages, and what stays in the output.
TEST(CliTest, DocumentErrors) {
  // This is what standard output holds when a run stops right after converting a.c: prologue,
  // heading and text, but no closing line, since a fatal report ends the document where it stands.
  // A second file that cannot be opened adds nothing to it, not even the page break
  // (missing_second). One that opens and then fails in scanning adds the page break, its heading
  // and the text before the error (at_in_second_file).
  const std::string a_done = Prologue() + Heading("a.c") + "int a;\n";
  // clang-format off
  const std::vector<Case> cases = {
      {.id = "unknown_flag_first", .files = {kA}, .args = {"-x", "a.c"},
       .err = "tarvex: unknown command line flag -x\n", .status = 1},
      {.id = "unknown_flag_after_file", .files = {{"e.c", "ab\ncd"}}, .args = {"e.c", "-x"},
       .out = Prologue() + Heading("e.c") + "ab\ncd",
       .err = "tarvex e.c 2,2: unknown command line flag -x\n", .status = 1},
      {.id = "lone_dash", .files = {}, .args = {"-"},
       .err = "tarvex: unknown command line flag -\n", .status = 1},
      {.id = "letters_case_sensitive", .files = {}, .args = {"-N"},
       .err = "tarvex: unknown command line flag -N\n", .status = 1},
      {.id = "r_second", .files = {}, .args = {"-n", "-r"},
       .err = "tarvex: -r must be first if it occurs at all\n", .status = 1},
      {.id = "r_after_file", .files = {kA}, .args = {"a.c", "-r"}, .out = a_done,
       .err = "tarvex a.c 2,0: -r must be first if it occurs at all\n", .status = 1},
      // The wording for -i outside raw mode is our own.
      {.id = "i_without_r", .files = {kA}, .args = {"-i", "a.c"},
       .err = "tarvex: -i illegal without -r option\n", .status = 1},

      {.id = "missing_first", .files = {}, .args = {"nosuch.c"},
       .err = "tarvex: cannot open input file nosuch.c\n", .status = 1},
      {.id = "missing_second", .files = {kA}, .args = {"a.c", "nosuch.c"}, .out = a_done,
       .err = "tarvex a.c 2,0: cannot open input file nosuch.c\n", .status = 1},
      {.id = "empty_file_parameter", .files = {}, .args = {""},
       .err = "tarvex: cannot open input file \n", .status = 1},
      {.id = "at_in_second_file", .files = {kA, {"b.c", "x@y;\n"}}, .args = {"a.c", "b.c"},
       .out = a_done + kPageBreak + Heading("b.c") + "x",
       .err = "tarvex b.c 1,2: @ character in C program text\n", .status = 1},
      // The scanner ends the process itself here; the output is still flushed.
      {.id = "inclusion_open_at_end", .files = {{"i.c", "//@ x"}}, .args = {"i.c"},
       .out = Prologue() + Heading("i.c") + " x",
       .err = "tarvex i.c 1,5: C text ended inside a Kesra inclusion\n", .status = 1},

      {.id = "o_last", .files = {}, .args = {"-o"}, .err = "tarvex: usage: -o<filename>\n",
       .status = 1},
      {.id = "o_before_flag", .files = {kA}, .args = {"-o", "-n", "a.c"},
       .err = "tarvex: usage: -o<filename>\n", .status = 1},
      {.id = "o_twice", .files = {}, .args = {"-o", "x", "-o", "y"},
       .err = "tarvex: -o seen twice\n", .status = 1, .written = {{"x", ""}}},
      {.id = "o_stays_created", .files = {{"out.txt", "old\n"}},
       .args = {"-o", "out.txt", "nosuch.c"}, .err = "tarvex: cannot open input file nosuch.c\n",
       .status = 1, .written = {{"out.txt", ""}}},
      {.id = "o_missing_directory", .files = {kA}, .args = {"-o", "nodir/out.txt", "a.c"},
       .err = "tarvex: cannot open output file nodir/out.txt\n", .status = 1},
      {.id = "o_empty_name", .files = {}, .args = {"-o", ""},
       .err = "tarvex: cannot open output file \n", .status = 1},
      {.id = "e_last", .files = {}, .args = {"-e"}, .err = "tarvex: usage: -e<filename>\n",
       .status = 1},
      {.id = "e_missing_directory", .files = {}, .args = {"-e", "nodir/log"},
       .err = "tarvex: cannot open error file nodir/log\n", .status = 1},
      {.id = "e_failure_reported_to_earlier_e", .files = {},
       .args = {"-e", "log", "-e", "nodir/log"}, .status = 1,
       .written = {{"log", "tarvex: cannot open error file nodir/log\n"}}},
  };
  // clang-format on
  for (const Case& c : cases) Check(c);
}

// Refusals of the formatting and information flags.
TEST(CliTest, FlagErrors) {
  // clang-format off
  const std::vector<Case> cases = {
      {.id = "p_before_flag", .files = {kA}, .args = {"-p", "-n", "a.c"},
       .err = "tarvex: usage: -p<printstyle>\n", .status = 1},
      {.id = "p_last", .files = {}, .args = {"-p"}, .err = "tarvex: usage: -p<printstyle>\n",
       .status = 1},
      {.id = "p_case_sensitive", .files = {kA}, .args = {"-p", "Fixed", "a.c"},
       .err = "tarvex: unknown -p option Fixed\n", .status = 1},
      {.id = "p_whole_text", .files = {kA}, .args = {"-pfixedx", "a.c"},
       .err = "tarvex: unknown -p option fixedx\n", .status = 1},
      {.id = "p_empty", .files = {}, .args = {"-p", ""}, .err = "tarvex: unknown -p option \n",
       .status = 1},
      {.id = "p_twice_same", .files = {kA}, .args = {"-pfixed", "-p", "fixed", "a.c"},
       .err = "tarvex: -p option appears twice\n", .status = 1},
      {.id = "p_twice_before_name_check", .files = {}, .args = {"-pvarying", "-pnosuch"},
       .err = "tarvex: -p option appears twice\n", .status = 1},
      {.id = "f_before_flag", .files = {}, .args = {"-f", "-n"}, .err = "tarvex: usage: -f<font>\n",
       .status = 1},
      {.id = "s_last", .files = {}, .args = {"-s"}, .err = "tarvex: usage: -s<size>\n",
       .status = 1},
      {.id = "v_last", .files = {}, .args = {"-v"}, .err = "tarvex: usage: -v<vsize>\n",
       .status = 1},

      // These four messages end in a newline of their own: an empty line follows.
      {.id = "t0", .files = {}, .args = {"-t0"},
       .err = "tarvex: -t: tab interval must be greater than 0\n\n", .status = 1},
      {.id = "t_negative", .files = {}, .args = {"-t-3"},
       .err = "tarvex: -t: tab interval must be greater than 0\n\n", .status = 1},
      {.id = "t_no_number", .files = {}, .args = {"-tx"}, .err = "tarvex: usage: -t<number>\n\n",
       .status = 1},
      {.id = "T_no_unit", .files = {}, .args = {"-T3"},
       .err = "tarvex: usage: -T<number><unit>\n\n", .status = 1},
      {.id = "T_bad_unit", .files = {}, .args = {"-T3q"},
       .err = "tarvex: -T: tab unit must be one of cipmfsv\n\n", .status = 1},
      {.id = "T_space_is_unit", .files = {}, .args = {"-T3 f"},
       .err = "tarvex: -T: tab unit must be one of cipmfsv\n\n", .status = 1},
      {.id = "T_upper_case_unit", .files = {}, .args = {"-T3F"},
       .err = "tarvex: -T: tab unit must be one of cipmfsv\n\n", .status = 1},
      {.id = "T_nan_not_number", .files = {}, .args = {"-Tnanf"},
       .err = "tarvex: usage: -T<number><unit>\n\n", .status = 1},
      {.id = "T_inf_not_number", .files = {}, .args = {"-Tinfc"},
       .err = "tarvex: usage: -T<number><unit>\n\n", .status = 1},

      {.id = "T0f", .files = {}, .args = {"-T0f"},
       .err = "tarvex: -T: unreasonably large or small tab interval\n", .status = 1},
      {.id = "T_negative", .files = {}, .args = {"-T-1f"},
       .err = "tarvex: -T: unreasonably large or small tab interval\n", .status = 1},
      {.id = "T50f", .files = {}, .args = {"-T50f"},
       .err = "tarvex: -T: unreasonably large or small tab interval\n", .status = 1},
      // The range is checked before the unit.
      {.id = "T50_bad_unit", .files = {}, .args = {"-T50q"},
       .err = "tarvex: -T: unreasonably large or small tab interval\n", .status = 1},
      // Rounds to 50 in single precision.
      {.id = "T_rounds_to_50", .files = {}, .args = {"-T49.999999f"},
       .err = "tarvex: -T: unreasonably large or small tab interval\n", .status = 1},

      {.id = "t_after_file", .files = {kA}, .args = {"a.c", "-t0"},
       .out = Prologue() + Heading("a.c") + "int a;\n",
       .err = "tarvex a.c 2,0: -t: tab interval must be greater than 0\n\n", .status = 1},
  };
  // clang-format on
  for (const Case& c : cases) Check(c);
}

// Raw mode: one -i converted into one -o as a bare fragment.
TEST(CliTest, Raw) {
  // The same text is used by one_file in the Document test, where kSmallSpaces stands between the
  // heading and the closing line. Here kSmallSpaces must be the entire output file, so the two
  // tests together require that the converted text is the same in both modes and that raw mode
  // adds nothing around it.
  const File small{"s.c", kSmall};
  // clang-format off
  const std::vector<Case> cases = {
      {.id = "converts", .files = {small}, .args = {"-r", "-i", "s.c", "-o", "s.out"}, .status = 0,
       .written = {{"s.out", kSmallSpaces}}},
      {.id = "attached_names", .files = {small}, .args = {"-r", "-is.c", "-os.out"}, .status = 0,
       .written = {{"s.out", kSmallSpaces}}},
      {.id = "output_first", .files = {small}, .args = {"-r", "-o", "s.out", "-i", "s.c"},
       .status = 0, .written = {{"s.out", kSmallSpaces}}},
      {.id = "empty_input", .files = {{"e.c", ""}}, .args = {"-r", "-i", "e.c", "-o", "e.out"},
       .status = 0, .written = {{"e.out", ""}}},
      {.id = "tab_flags_allowed", .files = {kTab},
       .args = {"-r", "-t4", "-T2c", "-i", "t.c", "-o", "t.out"}, .status = 0,
       .written = {{"t.out", " $>2.0ct x\n"}}},
      {.id = "warning_status_0", .files = {{"c.c", "/* x"}},
       .args = {"-r", "-i", "c.c", "-o", "c.out"},
       .err = "tarvex c.c 1,4: C text ended inside a comment\n", .status = 0,
       .written = {{"c.out", "{@C \"/* x\"}\n"}}},
      // The character after the slash is read twice but counted once.
      {.id = "scan_error", .files = {{"at.c", "a/@\n"}},
       .args = {"-r", "-i", "at.c", "-o", "at.out"},
       .err = "tarvex at.c 1,3: @ character in C program text\n", .status = 1,
       .written = {{"at.out", "a/"}}},

      {.id = "alone", .files = {}, .args = {"-r"}, .err = "tarvex: -r: missing -i option\n",
       .status = 1},
      {.id = "rx_is_r", .files = {}, .args = {"-rx"}, .err = "tarvex: -r: missing -i option\n",
       .status = 1},
      {.id = "only_output", .files = {}, .args = {"-r", "-o", "out"},
       .err = "tarvex: -r: missing -i option\n", .status = 1, .written = {{"out", ""}}},
      {.id = "no_output", .files = {kA}, .args = {"-r", "-i", "a.c"},
       .err = "tarvex a.c 1,0: -r: missing -o option\n", .status = 1},
      {.id = "file_parameter", .files = {kA}, .args = {"-r", "-i", "a.c", "-o", "a.out", "extra"},
       .err = "tarvex a.c 1,0: file parameter illegal with -r flag!\n", .status = 1,
       .written = {{"a.out", ""}}},
      {.id = "later_flag_prefix", .files = {kA}, .args = {"-r", "-i", "a.c", "-x"},
       .err = "tarvex a.c 1,0: unknown command line flag -x\n", .status = 1},
      {.id = "i_twice", .files = {kA, kB}, .args = {"-r", "-i", "a.c", "-i", "b.c"},
       .err = "tarvex a.c 1,0: -i seen twice\n", .status = 1},
      {.id = "i_last", .files = {}, .args = {"-r", "-i"}, .err = "tarvex: usage: -i<filename>\n",
       .status = 1},
      {.id = "i_missing", .files = {}, .args = {"-r", "-i", "nosuch.c", "-o", "out"},
       .err = "tarvex: cannot open input file nosuch.c\n", .status = 1},
      {.id = "r_twice", .files = {}, .args = {"-r", "-r"},
       .err = "tarvex: -r must be first if it occurs at all\n", .status = 1},

      // Refused in raw mode before any value is looked for.
      {.id = "n", .files = {}, .args = {"-r", "-n"}, .err = "tarvex: -n illegal with -r option\n",
       .status = 1},
      {.id = "p", .files = {}, .args = {"-r", "-p"}, .err = "tarvex: -p illegal with -r option\n",
       .status = 1},
      {.id = "f", .files = {}, .args = {"-r", "-f"}, .err = "tarvex: -f illegal with -r option\n",
       .status = 1},
      {.id = "s", .files = {}, .args = {"-r", "-s", "9p"},
       .err = "tarvex: -s illegal with -r option\n", .status = 1},
      {.id = "v", .files = {}, .args = {"-r", "-v"}, .err = "tarvex: -v illegal with -r option\n",
       .status = 1},
      {.id = "V", .files = {}, .args = {"-r", "-V"}, .err = "tarvex: -V illegal with -r option\n",
       .status = 1},
      {.id = "u", .files = {}, .args = {"-r", "-u"}, .err = "tarvex: -u illegal with -r option\n",
       .status = 1},
      {.id = "n_after_input", .files = {kA}, .args = {"-r", "-i", "a.c", "-n"},
       .err = "tarvex a.c 1,0: -n illegal with -r option\n", .status = 1},
  };
  // clang-format on
  for (const Case& c : cases) Check(c);
}

// Write failures, directories, and long names.
TEST(CliTest, Streams) {
  // Deep enough that the name is longer than 1023 characters.
  std::string dir;
  // Each round adds 250 equal letters and a slash, so five rounds give 5 * 251 = 1255 characters,
  // from a run of a to a run of e. The length is spread over several directories because common
  // Linux file systems refuse a single name of more than 255 bytes. The sum 'a' + i is an int, and
  // the cast turns it back into the char that the string constructor takes.
  for (int i = 0; i < 5; ++i) dir += std::string(250, static_cast<char>('a' + i)) + "/";
  // At 1255 + 3 = 1258 characters the name is past 1023 but still well under the 4096 that Linux
  // allows for a path, so the system can open it. The file exists, and its full name is expected
  // twice: in the heading on standard output and in the prefix of the report.
  const std::string long_name = dir + "f.c";
  // This name lies in the directory that long_name creates, so only the file itself is missing and
  // not a directory on the way. It has 1255 + 200 + 2 = 1457 characters. The report in long_names
  // holds both names, more than 2700 characters in one line, so a report that cut either of them
  // short would fail the comparison.
  const std::string long_missing = dir + std::string(200, 'm') + ".c";
  // The string opens on the first line and the newline comes before any closing quote. That is a
  // warning and not a fatal error, so the run goes on to x; and to the closing line. The stream
  // cases need exactly this: a report is written while the conversion itself succeeds, so a status
  // of 1 must come from a failed write.
  const File warns{"w.c", "s = \"ab\nx;\n"};
  const std::string warning = "tarvex w.c 2,0: unterminated C string\n";

  // clang-format off
  const std::vector<Case> cases = {
      {.id = "stdout_full", .files = {kA}, .args = {"a.c"},
       .err = "tarvex a.c 2,0: cannot write standard output\n", .status = 1,
       .options = {.stdout_to = "/dev/full"}},
      {.id = "o_full", .files = {kA}, .args = {"-o", "/dev/full", "a.c"},
       .err = "tarvex a.c 2,0: cannot write output file /dev/full\n", .status = 1},
      {.id = "raw_o_full", .files = {kA}, .args = {"-r", "-i", "a.c", "-o", "/dev/full"},
       .err = "tarvex a.c 2,0: cannot write output file /dev/full\n", .status = 1},
      // A report the -e file cannot take goes to standard error, and the
      // failed write makes the status 1 at the end.
      {.id = "e_full", .files = {warns}, .args = {"-e", "/dev/full", "w.c", "-n"},
       .out = Prologue() + Heading("w.c") + "s = {@S \"ab\"}\nx;\n" + kClosing, .err = warning,
       .status = 1},
      {.id = "e_and_o_full", .files = {warns},
       .args = {"-e", "/dev/full", "-o", "/dev/full", "w.c"},
       .err = warning + "tarvex w.c 3,0: cannot write output file /dev/full\n", .status = 1},
      // -V and -u succeed only where the line they were asked for is
      // written, to standard error or to the -e file, and no write failed.
      {.id = "V_stderr_full", .files = {}, .args = {"-V"}, .status = 1,
       .options = {.stderr_to = "/dev/full"}},
      {.id = "u_stderr_full", .files = {}, .args = {"-u"}, .status = 1,
       .options = {.stderr_to = "/dev/full"}},
      {.id = "V_e_and_stderr_full", .files = {}, .args = {"-e", "/dev/full", "-V"}, .status = 1,
       .options = {.stderr_to = "/dev/full"}},
      {.id = "V_e_full_stderr_takes_it", .files = {}, .args = {"-e", "/dev/full", "-V"},
       .err = "tarvex: " + kVersion + "\n", .status = 1},
      // Like other filters, ended by SIGPIPE when nobody reads the output;
      // with SIGPIPE ignored, by the failed write.
      {.id = "stdout_closed_pipe", .files = {kA}, .args = {"a.c"}, .status = 128 + SIGPIPE,
       .options = {.stdout_to = kClosedPipe}},
      {.id = "stdout_closed_pipe_sigpipe_ignored", .files = {kA}, .args = {"a.c"},
       .err = "tarvex a.c 2,0: cannot write standard output\n", .status = 1,
       .options = {.stdout_to = kClosedPipe, .ignore_sigpipe = true}},
      {.id = "stdout_to_file", .files = {kA}, .args = {"a.c"}, .status = 0,
       .written = {{"out.txt", Prologue() + Heading("a.c") + "int a;\n" + kClosing}},
       .options = {.stdout_to = "out.txt"}},

      {.id = "directory_input", .files = {{"d/", ""}}, .args = {"d"},
       .err = "tarvex: cannot open input file d\n", .status = 1},
      {.id = "directory_second_input", .files = {kA, {"d/", ""}}, .args = {"a.c", "d"},
       .out = Prologue() + Heading("a.c") + "int a;\n",
       .err = "tarvex a.c 2,0: cannot open input file d\n", .status = 1},
      {.id = "raw_directory_input", .files = {{"d/", ""}}, .args = {"-r", "-i", "d", "-o", "out"},
       .err = "tarvex: cannot open input file d\n", .status = 1},
      {.id = "directory_output", .files = {kA, {"d/", ""}}, .args = {"-o", "d", "a.c"},
       .err = "tarvex: cannot open output file d\n", .status = 1},

      {.id = "long_names", .files = {{long_name, "int a;\n"}}, .args = {long_name, long_missing},
       .out = Prologue() + Heading(long_name) + "int a;\n",
       .err = "tarvex " + long_name + " 2,0: cannot open input file " + long_missing + "\n",
       .status = 1},
  };
  // clang-format on
  for (const Case& c : cases) Check(c);
}

// Each input is closed once converted, so the limit of open files does not
// limit the number of files.
TEST(CliTest, MoreFilesThanOpenFilesLimit) {
  // The case is started here and filled in the loop, where files, arguments and expected output
  // grow together. The expected output begins with the plain prologue because no flag stands
  // before the first file. The error text is left unset, so a report of a file that could not be
  // opened would fail the case too.
  Case c{.id = "forty_files_limit_16", .files = {}, .args = {}, .out = Prologue(), .status = 0};
  // The limit also counts the descriptors a process starts with. With the three standard streams
  // open, 13 of 16 are left, so a run that kept its inputs open would fail at the fourteenth file
  // at the latest.
  c.options.open_files = 16;
  // Forty is well over twice the limit, so the case still means something if a few inputs were
  // closed late. Lowering the count to about the limit or less would let the test pass without
  // showing that descriptors are given back.
  for (int i = 0; i < 40; ++i) {
    // Every input has a name of its own, from f0.c to f39.c, so each heading tells which file the
    // run had reached, and a skipped or repeated file shows up in the comparison.
    std::string name = "f" + std::to_string(i) + ".c";
    // The number goes into the text as well as the name: f7.c holds "int v7;" and a newline. A
    // heading followed by the text of another file would therefore be noticed, which equal texts
    // would hide.
    std::string text = "int v" + std::to_string(i) + ";\n";
    // The order of this list does not shape the expected output. It only has to hold every name
    // that is passed as an argument, or the run would stop with "cannot open input file".
    c.files.push_back({name, text});
    // The order of the arguments decides the order of the document, so a name must be added in the
    // same round as its piece of the expected output.
    c.args.push_back(name);
    // The page break stands between two files and not before the first, so 40 files give 39 of
    // them. For i = 0 the heading follows the prologue directly.
    if (i > 0) c.out += kPageBreak;
    // The name and text are the ones stored in the file above, so the two cannot drift apart. For
    // i = 1 the round adds the page break, the heading of f1.c and "int v1;" with its newline.
    c.out += Heading(name) + text;
  }
  // The closing line comes once, after the last file, and a run that stops on a fatal error does
  // not write it. Its presence here shows that all forty files were reached.
  c.out += kClosing;
  // An input left open would show in three ways: a status other than 0, a report on standard
  // error, and output that breaks off before the closing line.
  Check(c);

  // Each -e file stays open, for a later -e to go on in it: past the limit
  // of open files the next one cannot be opened, and the last one opened
  // says so. How many open depends on the descriptors the run inherits.
  Sandbox sandbox;
  // The list holds only -e flags and no file parameter. If every one of them could be opened, the
  // run would have nothing to convert and would end with status 0, as no_arguments does, so the
  // status 1 expected below has to come from a failed open.
  std::vector<std::string> args;
  // Each round adds two arguments, the flag and its value, so the list begins -e e0.log -e e1.log
  // and ends with e29.log, 60 arguments in all. The numbers rise in the order the flags are read,
  // and the check of the last opened file relies on that.
  for (int i = 0; i < 30; ++i) args.insert(args.end(), {"-e", "e" + std::to_string(i) + ".log"});
  // Check is not used here, because a Case has to name the written files beforehand and their
  // number is known only after the run.
  RunResult result = sandbox.Run(args, {.open_files = 16});
  // A failed open of an error file is fatal. The check is an EXPECT so that the files below are
  // still examined when the status is wrong, as they tell more about what happened.
  EXPECT_EQ(result.status, 1);
  // The sandbox was given no files, so whatever it holds now was made by the run. An -e file is
  // created as soon as it is opened, even if no report reaches it (e_twice_second_wins expects an
  // empty e1), so the size of this map is the number of -e flags that succeeded.
  const std::map<std::string, std::string> files = sandbox.Files();
  // This has to be an ASSERT. With no files, size() - 1 below would wrap round to a huge unsigned
  // number, and the loop would pass without checking anything. At least two files are asked for so
  // that there is also an earlier one that must have stayed empty.
  ASSERT_GT(files.size(), 1u);
  // The upper bound shows that the limit took effect: the descriptors the run starts with use up
  // part of the 16, so fewer than 16 error files can be open together. If earlier -e files were
  // closed, all 30 would exist and this would fail.
  ASSERT_LT(files.size(), 16u);
  // The numbering starts at 0, so the last file opened has the number size() - 1: with 13 files it
  // is e12.log. It cannot be taken from the end of the map, which sorts names as text and puts
  // e10.log and e12.log before e2.log.
  const std::string last = "e" + std::to_string(files.size() - 1) + ".log";
  // The map's order does not matter here, because each file is judged by its name alone. The loop
  // covers the empty files as well as the one with the report, so a report written to the wrong
  // file fails twice.
  for (const auto& [name, text] : files) {
    // The file that failed has the number after the last, which is size() itself: with 13 files,
    // e12.log must say that e13.log cannot be opened, and e0.log to e11.log must be empty. The
    // failed flag does not replace the error file in force, so the report still has somewhere to
    // go. It carries no file position, since no input was opened.
    EXPECT_EQ(text, name == last ? "tarvex: cannot open error file e" +
                                       std::to_string(files.size()) + ".log\n"
                                 : "")
        << name;
  }
}

}  // namespace
