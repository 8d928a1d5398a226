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
      {"no_arguments", {}, {}, "", "", 0},
      {"one_file", {{"s.c", kSmall}}, {"s.c"},
       Prologue() + Heading("s.c") + kSmallSpaces + kClosing, "", 0},
      {"two_files", {kA, kB}, {"a.c", "b.c"},
       Prologue() + Heading("a.c") + "int a;\n" + kPageBreak + Heading("b.c") + "int b;\n" +
           kClosing,
       "", 0},
      {"same_file_twice", {kA}, {"a.c", "a.c"},
       Prologue() + Heading("a.c") + "int a;\n" + kPageBreak + Heading("a.c") + "int a;\n" +
           kClosing,
       "", 0},
      {"n_before_first", {kA, kB}, {"-n", "a.c", "b.c"},
       Prologue() + "int a;\n" + kPageBreak + "int b;\n" + kClosing, "", 0},
      {"n_between", {kA, kB}, {"a.c", "-n", "b.c"},
       Prologue() + Heading("a.c") + "int a;\n" + kPageBreak + "int b;\n" + kClosing, "", 0},
      {"n_ignores_rest_of_argument", {kA}, {"-nx", "a.c"}, Prologue() + "int a;\n" + kClosing,
       "", 0},
      {"quote_in_name", {{"a\"b.c", "int a;\n"}}, {"a\"b.c"},
       Prologue() + Heading("a\"b.c") + "int a;\n" + kClosing, "", 0},
      {"empty_file", {{"e.c", ""}}, {"e.c"}, Prologue() + Heading("e.c") + kClosing, "", 0},
      // Text mode: carriage returns are dropped and a byte 26 ends the input.
      {"text_mode_input", {{"d.c", "a\r\nb\x1a" "c\n"}}, {"d.c"},
       Prologue() + Heading("d.c") + "a\nb" + kClosing, "", 0},

      {"p_fixed_separate", {kTab}, {"-p", "fixed", "t.c"},
       Prologue() + Heading("t.c") + "        x\n" + kClosing, "", 0},
      {"p_fixed_attached", {kTab}, {"-pfixed", "t.c"},
       Prologue() + Heading("t.c") + "        x\n" + kClosing, "", 0},
      {"p_varying", {{"s.c", kSmall}}, {"-p", "varying", "s.c"},
       Prologue("varying") + Heading("s.c") + kSmallOperators + kClosing, "", 0},
      {"p_symbol", {kTab}, {"-psymbol", "t.c"},
       Prologue("symbol") + Heading("t.c") + " $>3.0ft x\n" + kClosing, "", 0},
      {"f_s_v", {kA}, {"-f", "Helvetica", "-s12p", "-v", "1.3fx", "a.c"},
       Prologue("font-size-line") + Heading("a.c") + "int a;\n" + kClosing, "", 0},
      {"f_keeps_face_of_style", {kA}, {"-p", "symbol", "-f", "Palatino", "a.c"},
       Prologue("symbol-font") + Heading("a.c") + "int a;\n" + kClosing, "", 0},
      {"f_last_wins", {kA}, {"-fA", "-fB", "a.c"},
       Prologue("font-B") + Heading("a.c") + "int a;\n" + kClosing, "", 0},
      // Option texts are written as given, an empty one included.
      {"f_empty_value", {kA}, {"-f", "", "a.c"},
       Prologue("font-empty") + Heading("a.c") + "int a;\n" + kClosing, "", 0},

      {"t4", {kTab2}, {"-t4", "t2.c"},
       Prologue("tabin-4") + Heading("t2.c") + "ab  c\n" + kClosing, "", 0},
      {"t4x_shows_text_whole", {kTab2}, {"-t4x", "t2.c"},
       Prologue("tabin-4x") + Heading("t2.c") + "ab  c\n" + kClosing, "", 0},
      // -t never takes the next argument, which is then a file parameter.
      {"t_separate_is_file", {{"4", "ab\tc\n"}}, {"-t", "4"},
       Prologue() + Heading("4") + "ab      c\n" + kClosing, "", 0},
      {"T3f_with_t4", {{"t3.c", "\tx\ty\n"}}, {"-t4", "-T3f", "t3.c"},
       Prologue("tabin-4-tabout-3f") + Heading("t3.c") + " $>3.0ft x $>6.0ft y\n" +
           kClosing,
       "", 0},
      {"T2.5c", {kTab}, {"-T2.5c", "t.c"},
       Prologue("tabout-2.5c") + Heading("t.c") + " $>2.5ct x\n" + kClosing, "", 0},
      {"T_text_shown_whole", {kTab}, {"-T2.5cx", "t.c"},
       Prologue("tabout-2.5cx") + Heading("t.c") + " $>2.5ct x\n" + kClosing, "", 0},
      {"T49.9f", {kTab}, {"-T49.9f", "t.c"},
       Prologue("tabout-49.9f") + Heading("t.c") + " $>49.9ft x\n" + kClosing, "", 0},
      // An exact half is printed with the even digit.
      {"T_half_to_even", {kTab}, {"-T0.25c", "t.c"},
       Prologue("tabout-0.25c") + Heading("t.c") + " $>0.2ct x\n" + kClosing, "", 0},
      // Nothing attached: the prologue shows the defaults again, while the
      // numbers read before stay in force and tabs stay operators.
      {"t_T_empty_restore_texts_only", {kTab2}, {"-t4", "-t", "-T2c", "-T", "t2.c"},
       Prologue() + Heading("t2.c") + "ab $>2.0ct c\n" + kClosing, "", 0},

      // The prologue shows the settings at the first file; later flags act
      // only on what follows them.
      {"flags_after_first_file", {kA, kTab}, {"a.c", "-fB", "-T2c", "t.c"},
       Prologue() + Heading("a.c") + "int a;\n" + kPageBreak + Heading("t.c") + " $>2.0ct x\n" +
           kClosing,
       "", 0},
      {"o_whole_document", {kA}, {"-o", "out.txt", "a.c"}, "", "", 0,
       {{"out.txt", Prologue() + Heading("a.c") + "int a;\n" + kClosing}}},
      {"o_after_first_file", {kA, kB}, {"a.c", "-o", "out.txt", "b.c"},
       Prologue() + Heading("a.c") + "int a;\n", "", 0,
       {{"out.txt", kPageBreak + Heading("b.c") + "int b;\n" + kClosing}}},
      {"o_attached_may_begin_with_dash", {kA}, {"-o-out", "a.c"}, "", "", 0,
       {{"-out", Prologue() + Heading("a.c") + "int a;\n" + kClosing}}},
      {"o_empties_existing", {kA, {"out.txt", "old text\n"}}, {"-oout.txt", "a.c"}, "", "", 0,
       {{"out.txt", Prologue() + Heading("a.c") + "int a;\n" + kClosing}}},
      // Warnings let the run finish with status 0, and go to the -e file.
      {"warning_to_e_file", {{"w.c", "s = \"ab\nx;\n"}}, {"-e", "log", "w.c"},
       Prologue() + Heading("w.c") + "s = {@S \"ab\"}\nx;\n" + kClosing, "", 0,
       {{"log", "tarvex w.c 2,0: unterminated C string\n"}}},
      {"e_attached", {kA}, {"-elog", "-x"}, "", "", 1,
       {{"log", "tarvex: unknown command line flag -x\n"}}},
      {"e_twice_second_wins", {}, {"-e", "e1", "-e", "e2", "-x"}, "", "", 1,
       {{"e1", ""}, {"e2", "tarvex: unknown command line flag -x\n"}}},

      {"V_ends_run", {kA}, {"-V", "a.c"}, "", "tarvex: " + kVersion + "\n", 0},
      {"u_ends_run", {kA}, {"-u", "a.c"}, "", "tarvex: " + kUsage + "\n", 0},
      {"V_after_file_no_closing", {kA, kB}, {"a.c", "-V", "b.c"},
       Prologue() + Heading("a.c") + "int a;\n", "tarvex a.c 2,0: " + kVersion + "\n", 0},
      {"u_after_file_no_closing", {kA, kB}, {"a.c", "-u", "b.c"},
       Prologue() + Heading("a.c") + "int a;\n", "tarvex a.c 2,0: " + kUsage + "\n", 0},
  };
  // clang-format on
  for (const Case& c : cases) Check(c);
}

// --help and --version, alone on the command line, answer on standard output
// with status 0; anywhere else, and in any other spelling, a long word is an
// unknown flag as before.
TEST(CliTest, HelpAndVersion) {
  Sandbox sandbox;
  RunResult help = sandbox.Run({"--help"});
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with(
      "usage: tarvex [FLAG | C-FILE]...   or   tarvex -r -i C-FILE -o FRAGMENT [FLAG]...\n"))
      << help.out;
  // Its line for each flag: FlagListTest.
  EXPECT_NE(help.out.find("man tarvex"), std::string::npos);

  const File a = {"a.c", "int a;\n"};
  // clang-format off
  const std::vector<Case> cases = {
      {"version", {}, {"--version"}, kVersion + "\n", "", 0},
      {"version_with_file", {a}, {"--version", "a.c"}, "",
       "tarvex: unknown command line flag --version\n", 1},
      {"help_after_file", {a}, {"a.c", "--help"}, Prologue() + Heading("a.c") + "int a;\n",
       "tarvex a.c 2,0: unknown command line flag --help\n", 1},
      {"help_in_raw_mode", {}, {"-r", "--help"}, "", "tarvex: unknown command line flag --help\n", 1},
      {"help_other_case", {}, {"--Help"}, "", "tarvex: unknown command line flag --Help\n", 1},
      {"help_longer", {}, {"--helpx"}, "", "tarvex: unknown command line flag --helpx\n", 1},
      {"single_dash_help", {}, {"-help"}, "", "tarvex: unknown command line flag -help\n", 1},
      {"double_dash", {}, {"--"}, "", "tarvex: unknown command line flag --\n", 1},
      {"other_long_word", {}, {"--usage"}, "", "tarvex: unknown command line flag --usage\n", 1},
      {"version_to_full_disk", {}, {"--version"}, "", "tarvex: cannot write standard output\n", 1,
       {}, {.stdout_to = "/dev/full"}},
      {"help_to_full_disk", {}, {"--help"}, "", "tarvex: cannot write standard output\n", 1,
       {}, {.stdout_to = "/dev/full"}},
  };
  // clang-format on
  for (const Case& c : cases) Check(c);
}

// Fatal reports in document mode: the prefix before and after the first
// input, the messages, and what stays in the output.
TEST(CliTest, DocumentErrors) {
  const std::string a_done = Prologue() + Heading("a.c") + "int a;\n";
  // clang-format off
  const std::vector<Case> cases = {
      {"unknown_flag_first", {kA}, {"-x", "a.c"}, "",
       "tarvex: unknown command line flag -x\n", 1},
      {"unknown_flag_after_file", {{"e.c", "ab\ncd"}}, {"e.c", "-x"},
       Prologue() + Heading("e.c") + "ab\ncd", "tarvex e.c 2,2: unknown command line flag -x\n",
       1},
      {"lone_dash", {}, {"-"}, "", "tarvex: unknown command line flag -\n", 1},
      {"letters_case_sensitive", {}, {"-N"}, "", "tarvex: unknown command line flag -N\n", 1},
      {"r_second", {}, {"-n", "-r"}, "", "tarvex: -r must be first if it occurs at all\n", 1},
      {"r_after_file", {kA}, {"a.c", "-r"}, a_done,
       "tarvex a.c 2,0: -r must be first if it occurs at all\n", 1},
      // The wording for -i outside raw mode is our own.
      {"i_without_r", {kA}, {"-i", "a.c"}, "", "tarvex: -i illegal without -r option\n", 1},

      {"missing_first", {}, {"nosuch.c"}, "", "tarvex: cannot open input file nosuch.c\n", 1},
      {"missing_second", {kA}, {"a.c", "nosuch.c"}, a_done,
       "tarvex a.c 2,0: cannot open input file nosuch.c\n", 1},
      {"empty_file_parameter", {}, {""}, "", "tarvex: cannot open input file \n", 1},
      {"at_in_second_file", {kA, {"b.c", "x@y;\n"}}, {"a.c", "b.c"},
       a_done + kPageBreak + Heading("b.c") + "x",
       "tarvex b.c 1,2: @ character in C program text\n", 1},
      // The scanner ends the process itself here; the output is still flushed.
      {"inclusion_open_at_end", {{"i.c", "//@ x"}}, {"i.c"}, Prologue() + Heading("i.c") + " x",
       "tarvex i.c 1,5: C text ended inside a Kesra inclusion\n", 1},

      {"o_last", {}, {"-o"}, "", "tarvex: usage: -o<filename>\n", 1},
      {"o_before_flag", {kA}, {"-o", "-n", "a.c"}, "", "tarvex: usage: -o<filename>\n", 1},
      {"o_twice", {}, {"-o", "x", "-o", "y"}, "", "tarvex: -o seen twice\n", 1, {{"x", ""}}},
      {"o_stays_created", {{"out.txt", "old\n"}}, {"-o", "out.txt", "nosuch.c"}, "",
       "tarvex: cannot open input file nosuch.c\n", 1, {{"out.txt", ""}}},
      {"o_missing_directory", {kA}, {"-o", "nodir/out.txt", "a.c"}, "",
       "tarvex: cannot open output file nodir/out.txt\n", 1},
      {"o_empty_name", {}, {"-o", ""}, "", "tarvex: cannot open output file \n", 1},
      {"e_last", {}, {"-e"}, "", "tarvex: usage: -e<filename>\n", 1},
      {"e_missing_directory", {}, {"-e", "nodir/log"}, "",
       "tarvex: cannot open error file nodir/log\n", 1},
      {"e_failure_reported_to_earlier_e", {}, {"-e", "log", "-e", "nodir/log"}, "", "", 1,
       {{"log", "tarvex: cannot open error file nodir/log\n"}}},
  };
  // clang-format on
  for (const Case& c : cases) Check(c);
}

// Refusals of the formatting and information flags.
TEST(CliTest, FlagErrors) {
  // clang-format off
  const std::vector<Case> cases = {
      {"p_before_flag", {kA}, {"-p", "-n", "a.c"}, "", "tarvex: usage: -p<printstyle>\n", 1},
      {"p_last", {}, {"-p"}, "", "tarvex: usage: -p<printstyle>\n", 1},
      {"p_case_sensitive", {kA}, {"-p", "Fixed", "a.c"}, "", "tarvex: unknown -p option Fixed\n",
       1},
      {"p_whole_text", {kA}, {"-pfixedx", "a.c"}, "", "tarvex: unknown -p option fixedx\n", 1},
      {"p_empty", {}, {"-p", ""}, "", "tarvex: unknown -p option \n", 1},
      {"p_twice_same", {kA}, {"-pfixed", "-p", "fixed", "a.c"}, "",
       "tarvex: -p option appears twice\n", 1},
      {"p_twice_before_name_check", {}, {"-pvarying", "-pnosuch"}, "",
       "tarvex: -p option appears twice\n", 1},
      {"f_before_flag", {}, {"-f", "-n"}, "", "tarvex: usage: -f<font>\n", 1},
      {"s_last", {}, {"-s"}, "", "tarvex: usage: -s<size>\n", 1},
      {"v_last", {}, {"-v"}, "", "tarvex: usage: -v<vsize>\n", 1},

      // These four messages end in a newline of their own: an empty line follows.
      {"t0", {}, {"-t0"}, "", "tarvex: -t: tab interval must be greater than 0\n\n", 1},
      {"t_negative", {}, {"-t-3"}, "", "tarvex: -t: tab interval must be greater than 0\n\n", 1},
      {"t_no_number", {}, {"-tx"}, "", "tarvex: usage: -t<number>\n\n", 1},
      {"T_no_unit", {}, {"-T3"}, "", "tarvex: usage: -T<number><unit>\n\n", 1},
      {"T_bad_unit", {}, {"-T3q"}, "", "tarvex: -T: tab unit must be one of cipmfsv\n\n", 1},
      {"T_space_is_unit", {}, {"-T3 f"}, "", "tarvex: -T: tab unit must be one of cipmfsv\n\n",
       1},
      {"T_upper_case_unit", {}, {"-T3F"}, "", "tarvex: -T: tab unit must be one of cipmfsv\n\n",
       1},
      {"T_nan_not_number", {}, {"-Tnanf"}, "", "tarvex: usage: -T<number><unit>\n\n", 1},
      {"T_inf_not_number", {}, {"-Tinfc"}, "", "tarvex: usage: -T<number><unit>\n\n", 1},

      {"T0f", {}, {"-T0f"}, "", "tarvex: -T: unreasonably large or small tab interval\n", 1},
      {"T_negative", {}, {"-T-1f"}, "", "tarvex: -T: unreasonably large or small tab interval\n",
       1},
      {"T50f", {}, {"-T50f"}, "", "tarvex: -T: unreasonably large or small tab interval\n", 1},
      // The range is checked before the unit.
      {"T50_bad_unit", {}, {"-T50q"}, "", "tarvex: -T: unreasonably large or small tab interval\n",
       1},
      // Rounds to 50 in single precision.
      {"T_rounds_to_50", {}, {"-T49.999999f"}, "",
       "tarvex: -T: unreasonably large or small tab interval\n", 1},

      {"t_after_file", {kA}, {"a.c", "-t0"}, Prologue() + Heading("a.c") + "int a;\n",
       "tarvex a.c 2,0: -t: tab interval must be greater than 0\n\n", 1},
  };
  // clang-format on
  for (const Case& c : cases) Check(c);
}

// Raw mode: one -i converted into one -o as a bare fragment.
TEST(CliTest, Raw) {
  const File small{"s.c", kSmall};
  // clang-format off
  const std::vector<Case> cases = {
      {"converts", {small}, {"-r", "-i", "s.c", "-o", "s.out"}, "", "", 0,
       {{"s.out", kSmallSpaces}}},
      {"attached_names", {small}, {"-r", "-is.c", "-os.out"}, "", "", 0,
       {{"s.out", kSmallSpaces}}},
      {"output_first", {small}, {"-r", "-o", "s.out", "-i", "s.c"}, "", "", 0,
       {{"s.out", kSmallSpaces}}},
      {"empty_input", {{"e.c", ""}}, {"-r", "-i", "e.c", "-o", "e.out"}, "", "", 0,
       {{"e.out", ""}}},
      {"tab_flags_allowed", {kTab}, {"-r", "-t4", "-T2c", "-i", "t.c", "-o", "t.out"}, "", "", 0,
       {{"t.out", " $>2.0ct x\n"}}},
      {"warning_status_0", {{"c.c", "/* x"}}, {"-r", "-i", "c.c", "-o", "c.out"}, "",
       "tarvex c.c 1,4: C text ended inside a comment\n", 0, {{"c.out", "{@C \"/* x\"}\n"}}},
      // The character after the slash is read twice but counted once.
      {"scan_error", {{"at.c", "a/@\n"}}, {"-r", "-i", "at.c", "-o", "at.out"}, "",
       "tarvex at.c 1,3: @ character in C program text\n", 1, {{"at.out", "a/"}}},

      {"alone", {}, {"-r"}, "", "tarvex: -r: missing -i option\n", 1},
      {"rx_is_r", {}, {"-rx"}, "", "tarvex: -r: missing -i option\n", 1},
      {"only_output", {}, {"-r", "-o", "out"}, "", "tarvex: -r: missing -i option\n", 1,
       {{"out", ""}}},
      {"no_output", {kA}, {"-r", "-i", "a.c"}, "", "tarvex a.c 1,0: -r: missing -o option\n", 1},
      {"file_parameter", {kA}, {"-r", "-i", "a.c", "-o", "a.out", "extra"}, "",
       "tarvex a.c 1,0: file parameter illegal with -r flag!\n", 1, {{"a.out", ""}}},
      {"later_flag_prefix", {kA}, {"-r", "-i", "a.c", "-x"}, "",
       "tarvex a.c 1,0: unknown command line flag -x\n", 1},
      {"i_twice", {kA, kB}, {"-r", "-i", "a.c", "-i", "b.c"}, "",
       "tarvex a.c 1,0: -i seen twice\n", 1},
      {"i_last", {}, {"-r", "-i"}, "", "tarvex: usage: -i<filename>\n", 1},
      {"i_missing", {}, {"-r", "-i", "nosuch.c", "-o", "out"}, "",
       "tarvex: cannot open input file nosuch.c\n", 1},
      {"r_twice", {}, {"-r", "-r"}, "", "tarvex: -r must be first if it occurs at all\n", 1},

      // Refused in raw mode before any value is looked for.
      {"n", {}, {"-r", "-n"}, "", "tarvex: -n illegal with -r option\n", 1},
      {"p", {}, {"-r", "-p"}, "", "tarvex: -p illegal with -r option\n", 1},
      {"f", {}, {"-r", "-f"}, "", "tarvex: -f illegal with -r option\n", 1},
      {"s", {}, {"-r", "-s", "9p"}, "", "tarvex: -s illegal with -r option\n", 1},
      {"v", {}, {"-r", "-v"}, "", "tarvex: -v illegal with -r option\n", 1},
      {"V", {}, {"-r", "-V"}, "", "tarvex: -V illegal with -r option\n", 1},
      {"u", {}, {"-r", "-u"}, "", "tarvex: -u illegal with -r option\n", 1},
      {"n_after_input", {kA}, {"-r", "-i", "a.c", "-n"}, "",
       "tarvex a.c 1,0: -n illegal with -r option\n", 1},
  };
  // clang-format on
  for (const Case& c : cases) Check(c);
}

// Write failures, directories, and long names.
TEST(CliTest, Streams) {
  // Deep enough that the name is longer than 1023 characters.
  std::string dir;
  for (int i = 0; i < 5; ++i) dir += std::string(250, static_cast<char>('a' + i)) + "/";
  const std::string long_name = dir + "f.c";
  const std::string long_missing = dir + std::string(200, 'm') + ".c";
  const File warns{"w.c", "s = \"ab\nx;\n"};
  const std::string warning = "tarvex w.c 2,0: unterminated C string\n";

  // clang-format off
  const std::vector<Case> cases = {
      {"stdout_full", {kA}, {"a.c"}, "", "tarvex a.c 2,0: cannot write standard output\n", 1, {},
       {.stdout_to = "/dev/full"}},
      {"o_full", {kA}, {"-o", "/dev/full", "a.c"}, "",
       "tarvex a.c 2,0: cannot write output file /dev/full\n", 1},
      {"raw_o_full", {kA}, {"-r", "-i", "a.c", "-o", "/dev/full"}, "",
       "tarvex a.c 2,0: cannot write output file /dev/full\n", 1},
      // A report the -e file cannot take goes to standard error, and the
      // failed write makes the status 1 at the end.
      {"e_full", {warns}, {"-e", "/dev/full", "w.c", "-n"},
       Prologue() + Heading("w.c") + "s = {@S \"ab\"}\nx;\n" + kClosing, warning, 1},
      {"e_and_o_full", {warns}, {"-e", "/dev/full", "-o", "/dev/full", "w.c"}, "",
       warning + "tarvex w.c 3,0: cannot write output file /dev/full\n", 1},
      // -V and -u succeed only where the line they were asked for is
      // written, to standard error or to the -e file, and no write failed.
      {"V_stderr_full", {}, {"-V"}, "", "", 1, {}, {.stderr_to = "/dev/full"}},
      {"u_stderr_full", {}, {"-u"}, "", "", 1, {}, {.stderr_to = "/dev/full"}},
      {"V_e_and_stderr_full", {}, {"-e", "/dev/full", "-V"}, "", "", 1, {},
       {.stderr_to = "/dev/full"}},
      {"V_e_full_stderr_takes_it", {}, {"-e", "/dev/full", "-V"}, "", "tarvex: " + kVersion + "\n",
       1},
      // Like other filters, ended by SIGPIPE when nobody reads the output;
      // with SIGPIPE ignored, by the failed write.
      {"stdout_closed_pipe", {kA}, {"a.c"}, "", "", 128 + SIGPIPE, {},
       {.stdout_to = kClosedPipe}},
      {"stdout_closed_pipe_sigpipe_ignored", {kA}, {"a.c"}, "",
       "tarvex a.c 2,0: cannot write standard output\n", 1, {},
       {.stdout_to = kClosedPipe, .ignore_sigpipe = true}},
      {"stdout_to_file", {kA}, {"a.c"}, "", "", 0,
       {{"out.txt", Prologue() + Heading("a.c") + "int a;\n" + kClosing}},
       {.stdout_to = "out.txt"}},

      {"directory_input", {{"d/", ""}}, {"d"}, "", "tarvex: cannot open input file d\n", 1},
      {"directory_second_input", {kA, {"d/", ""}}, {"a.c", "d"},
       Prologue() + Heading("a.c") + "int a;\n", "tarvex a.c 2,0: cannot open input file d\n", 1},
      {"raw_directory_input", {{"d/", ""}}, {"-r", "-i", "d", "-o", "out"}, "",
       "tarvex: cannot open input file d\n", 1},
      {"directory_output", {kA, {"d/", ""}}, {"-o", "d", "a.c"}, "",
       "tarvex: cannot open output file d\n", 1},

      {"long_names", {{long_name, "int a;\n"}}, {long_name, long_missing},
       Prologue() + Heading(long_name) + "int a;\n",
       "tarvex " + long_name + " 2,0: cannot open input file " + long_missing + "\n", 1},
  };
  // clang-format on
  for (const Case& c : cases) Check(c);
}

// Each input is closed once converted, so the limit of open files does not
// limit the number of files.
TEST(CliTest, MoreFilesThanOpenFilesLimit) {
  Case c{"forty_files_limit_16", {}, {}, Prologue(), "", 0};
  c.options.open_files = 16;
  for (int i = 0; i < 40; ++i) {
    std::string name = "f" + std::to_string(i) + ".c";
    std::string text = "int v" + std::to_string(i) + ";\n";
    c.files.push_back({name, text});
    c.args.push_back(name);
    if (i > 0) c.out += kPageBreak;
    c.out += Heading(name) + text;
  }
  c.out += kClosing;
  Check(c);

  // Each -e file stays open, for a later -e to go on in it: past the limit
  // of open files the next one cannot be opened, and the last one opened
  // says so. How many open depends on the descriptors the run inherits.
  Sandbox sandbox;
  std::vector<std::string> args;
  for (int i = 0; i < 30; ++i) args.insert(args.end(), {"-e", "e" + std::to_string(i) + ".log"});
  RunResult result = sandbox.Run(args, {.open_files = 16});
  EXPECT_EQ(result.status, 1);
  const std::map<std::string, std::string> files = sandbox.Files();
  ASSERT_GT(files.size(), 1u);
  ASSERT_LT(files.size(), 16u);
  const std::string last = "e" + std::to_string(files.size() - 1) + ".log";
  for (const auto& [name, text] : files) {
    EXPECT_EQ(text, name == last ? "tarvex: cannot open error file e" +
                                       std::to_string(files.size()) + ".log\n"
                                 : "")
        << name;
  }
}

}  // namespace
