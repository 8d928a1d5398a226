// The built tarvex run as a user runs it: real files in a fresh directory,
// relative names, standard output, standard error, written files and the exit
// status compared byte for byte.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/program_harness.h"

namespace {

namespace fs = std::filesystem;

// A file the case creates before the run, or expects afterwards. A name
// ending in "/" is a directory; a file with a link target is a link to it.
struct File {
  std::string name;
  std::string text;
  std::string link_to = {};
  bool symbolic = false;
};

File HardLink(const std::string& name, const File& target) {
  return {name, target.text, target.name, false};
}
File SymbolicLink(const std::string& name, const File& target) {
  return {name, target.text, target.name, true};
}

struct Case {
  std::string id;
  std::vector<File> files;  // created before the run
  std::vector<std::string> args;
  std::string out;
  std::string err;
  int status;
  // Files the run creates or changes, with their contents afterwards. Every
  // other file must be left as it was, and no file may appear besides these.
  std::vector<File> written = {};
  // How standard output and the limits are set; `out` is empty unless
  // standard output is captured.
  RunOptions options = {};
  // Symbolic links made while the run reads the FIFO "fifo.c", which then
  // ends empty: names that reach a file of the run only after the look at
  // the names before the walk.
  std::vector<File> made_while_reading_fifo = {};
};

// Makes the links of `c` once the run has opened the FIFO, then ends it.
// Gives up when the run ends without opening it.
std::thread MakeWhileReadingFifo(const Case& c, Sandbox& sandbox, const std::atomic<bool>& done) {
  const std::string fifo = sandbox.Path("fifo.c");
  if (mkfifo(fifo.c_str(), 0600) != 0) ADD_FAILURE() << "mkfifo failed";
  return std::thread([&c, &sandbox, &done, fifo] {
    int fd = -1;
    while (fd < 0 && !done) {
      fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);  // fails until it is read
      if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (const File& link : c.made_while_reading_fifo) {
      fs::create_symlink(link.link_to, sandbox.Path(link.name));
    }
    if (fd >= 0) close(fd);
  });
}

void Check(const Case& c) {
  SCOPED_TRACE(c.id);
  Sandbox sandbox;
  std::map<std::string, std::string> expected;
  for (const File& file : c.files) {
    if (file.link_to.empty()) {
      sandbox.Create(file.name, file.text);
    } else if (file.symbolic) {
      fs::create_symlink(file.link_to, sandbox.Path(file.name));
      continue;  // the target stands for it
    } else {
      fs::create_hard_link(sandbox.Path(file.link_to), sandbox.Path(file.name));
    }
    if (!file.name.ends_with('/')) expected[file.name] = file.text;
  }
  for (const File& file : c.written) expected[file.name] = file.text;

  std::atomic<bool> done = false;
  std::thread maker;
  if (!c.made_while_reading_fifo.empty()) maker = MakeWhileReadingFifo(c, sandbox, done);
  RunResult result = sandbox.Run(c.args, c.options);
  done = true;
  if (maker.joinable()) maker.join();
  EXPECT_EQ(result.out, c.out);
  EXPECT_EQ(result.err, c.err);
  EXPECT_EQ(result.status, c.status);
  EXPECT_EQ(sandbox.Files(), expected);
}

// The parts of the prologue that the flags change.
struct Look {
  std::string style = "fixed";
  std::string font = "Courier";
  std::string face = "Base";
  std::string size = "9p";
  std::string line = "1.1fx";
  std::string tabin = "8";
  std::string tabout = "8s";
};

const Look kVarying{
    .style = "varying", .font = "Times", .face = "Slope", .size = "10p", .tabout = "3f"};
const Look kSymbol{
    .style = "symbol", .font = "Times", .face = "Slope", .size = "10p", .tabout = "3f"};

// clang-format off
std::string Prologue(const Look& look = {}) {
  return "@SysInclude { cdoc }\n"
         "@Use { @CP\n"
         "    style  { " + look.style + " }\n"
         "    font   { " + look.font + " }\n"
         "    size   { " + look.size + " }\n"
         "    line   { " + look.line + " }\n"
         "    tabin  { " + look.tabin + " }\n"
         "    tabout { " + look.tabout + " }\n"
         "{}\n"
         "}\n"
         "@Document\n"
         "    @InitialFont { \"" + look.font + "\" \"" + look.face + "\" \"" + look.size + "\" }\n"
         "    @InitialBreak { lines \"" + look.line + "\" nohyphen }\n"
         "//\n"
         "@Text @Begin\n\n";
}
// clang-format on

std::string Heading(const std::string& name) {
  return "{ Times Bold \"+3p\" } @Font \"" + name + "\"\n@DP\n";
}

const std::string kPageBreak = "@NP\n\n";
const std::string kClosing = "@End @Text\n";

// A small program with a directive, a comment, braces, a string literal, a
// line comment holding quotes, and two tabs; it ends at line 6, column 0.
const std::string kSmall =
    "#include <stdio.h>\n"
    "/* greet {the} user */\n"
    "int main() {\n"
    "\tprintf(\"hi\\n\");\t// say \"hi\"\n"
    "}\n";
const std::string kSmallSpaces =
    "$$include <stdio.h>\n"
    "{@C \"/* greet {the} user */\"}\n"
    "int main() ${\n"
    "        printf({@S \"hi\\\\n\"}); {@C \"// say \\\"hi\\\"\"}\n"
    "$}\n";
const std::string kSmallOperators =
    "$$include <stdio.h>\n"
    "{@C \"/* greet {the} user */\"}\n"
    "int main() ${\n"
    " $>3.0ft printf({@S \"hi\\\\n\"}); $>9.0ft {@C \"// say \\\"hi\\\"\"}\n"
    "$}\n";

// Plain files that convert to themselves and end at line 2, column 0.
const File kA{"a.c", "int a;\n"};
const File kB{"b.c", "int b;\n"};
// A tab at the start of a line, and one after two characters.
const File kTab{"t.c", "\tx\n"};
const File kTab2{"t2.c", "ab\tc\n"};

const std::string kVersion = "tarvex Version 3.11 (December 1996)";
const std::string kUsage = "usage: tarvex C-files   or   tarvex -r Kesra-files";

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
       Prologue(kVarying) + Heading("s.c") + kSmallOperators + kClosing, "", 0},
      {"p_symbol", {kTab}, {"-psymbol", "t.c"},
       Prologue(kSymbol) + Heading("t.c") + " $>3.0ft x\n" + kClosing, "", 0},
      {"f_s_v", {kA}, {"-f", "Helvetica", "-s12p", "-v", "1.3fx", "a.c"},
       Prologue({.font = "Helvetica", .size = "12p", .line = "1.3fx"}) + Heading("a.c") +
           "int a;\n" + kClosing,
       "", 0},
      {"f_keeps_face_of_style", {kA}, {"-p", "symbol", "-f", "Palatino", "a.c"},
       Prologue({.style = "symbol", .font = "Palatino", .face = "Slope", .size = "10p",
                 .tabout = "3f"}) +
           Heading("a.c") + "int a;\n" + kClosing,
       "", 0},
      {"f_last_wins", {kA}, {"-fA", "-fB", "a.c"},
       Prologue({.font = "B"}) + Heading("a.c") + "int a;\n" + kClosing, "", 0},
      // Option texts are written as given, an empty one included.
      {"f_empty_value", {kA}, {"-f", "", "a.c"},
       Prologue({.font = ""}) + Heading("a.c") + "int a;\n" + kClosing, "", 0},

      {"t4", {kTab2}, {"-t4", "t2.c"},
       Prologue({.tabin = "4"}) + Heading("t2.c") + "ab  c\n" + kClosing, "", 0},
      {"t4x_shows_text_whole", {kTab2}, {"-t4x", "t2.c"},
       Prologue({.tabin = "4x"}) + Heading("t2.c") + "ab  c\n" + kClosing, "", 0},
      // -t never takes the next argument, which is then a file parameter.
      {"t_separate_is_file", {{"4", "ab\tc\n"}}, {"-t", "4"},
       Prologue() + Heading("4") + "ab      c\n" + kClosing, "", 0},
      {"T3f_with_t4", {{"t3.c", "\tx\ty\n"}}, {"-t4", "-T3f", "t3.c"},
       Prologue({.tabin = "4", .tabout = "3f"}) + Heading("t3.c") + " $>3.0ft x $>6.0ft y\n" +
           kClosing,
       "", 0},
      {"T2.5c", {kTab}, {"-T2.5c", "t.c"},
       Prologue({.tabout = "2.5c"}) + Heading("t.c") + " $>2.5ct x\n" + kClosing, "", 0},
      {"T_text_shown_whole", {kTab}, {"-T2.5cx", "t.c"},
       Prologue({.tabout = "2.5cx"}) + Heading("t.c") + " $>2.5ct x\n" + kClosing, "", 0},
      {"T49.9f", {kTab}, {"-T49.9f", "t.c"},
       Prologue({.tabout = "49.9f"}) + Heading("t.c") + " $>49.9ft x\n" + kClosing, "", 0},
      // An exact half is printed with the even digit.
      {"T_half_to_even", {kTab}, {"-T0.25c", "t.c"},
       Prologue({.tabout = "0.25c"}) + Heading("t.c") + " $>0.2ct x\n" + kClosing, "", 0},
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
  EXPECT_TRUE(help.out.starts_with(kUsage + "\n")) << help.out;
  for (const char* flag : {"-r", "-i", "-o", "-e", "-p", "-f", "-s", "-v", "-t", "-T", "-n", "-V",
                           "-u", "--help", "--version"}) {
    // Each flag opens exactly one line of its own.
    const std::string opening = std::string("\n  ") + flag;
    std::size_t at = help.out.find(opening);
    std::size_t after = at + opening.size();
    bool alone = at != std::string::npos && after < help.out.size() &&
                 (help.out[after] == ' ' || (flag[1] == 't' || flag[1] == 'T'));
    EXPECT_TRUE(alone) << flag << " has no line of its own in\n" << help.out;
  }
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
      // A report the -e file cannot take goes to standard error; it is no
      // failure of the document.
      {"e_full", {warns}, {"-e", "/dev/full", "w.c"},
       Prologue() + Heading("w.c") + "s = {@S \"ab\"}\nx;\n" + kClosing, warning, 0},
      {"e_and_o_full", {warns}, {"-e", "/dev/full", "-o", "/dev/full", "w.c"}, "",
       warning + "tarvex w.c 3,0: cannot write output file /dev/full\n", 1},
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

// No file the run reads is emptied or written by -o or -e, however it is
// named: such a command line is refused before anything is opened for
// writing or read, and every file stays as it was. So is -e naming the -o
// file.
TEST(CliTest, OutputNamesAFileTheRunReads) {
  const File hard = HardLink("h.c", kA);
  const File sym = SymbolicLink("l.c", kA);
  const File old{"x", "old text\n"};
  const std::string o_is_a = "tarvex: input file a.c is the output file\n";
  const std::string e_is_a = "tarvex: input file a.c is the error file\n";
  const File warns{"w.c", "s = \"ab\nx;\n"};
  const File both{"both.k", "old text\n"};

  // clang-format off
  const std::vector<Case> cases = {
      {"o_before_input", {kA}, {"-o", "a.c", "a.c"}, "", o_is_a, 1},
      {"o_after_input", {kA}, {"a.c", "-o", "a.c"}, "", o_is_a, 1},
      {"o_relative_name", {kA}, {"-o", "a.c", "./a.c"}, "",
       "tarvex: input file ./a.c is the output file\n", 1},
      {"o_hard_link", {kA, hard}, {"a.c", "-oh.c"}, "", o_is_a, 1},
      {"o_symbolic_link", {kA, sym}, {"-o", "l.c", "a.c"}, "", o_is_a, 1},
      {"o_names_a_later_input", {kA, old}, {"-o", "x", "a.c", "x"}, "",
       "tarvex: input file x is the output file\n", 1},
      {"e_before_input", {kA}, {"-e", "a.c", "a.c"}, "", e_is_a, 1},
      {"e_after_input", {kA}, {"a.c", "-ea.c"}, "", e_is_a, 1},
      {"e_hard_link", {kA, hard}, {"-e", "h.c", "a.c"}, "",
       "tarvex: input file a.c is the error file\n", 1},
      {"e_symbolic_link", {kA, sym}, {"l.c", "-e", "a.c"}, "",
       "tarvex: input file l.c is the error file\n", 1},
      {"e_names_output", {warns, both}, {"-o", "both.k", "-e", "both.k", "w.c"}, "",
       "tarvex: error file both.k is the output file\n", 1},
      {"o_names_error_file", {warns, both}, {"-e", "./both.k", "-o", "both.k", "w.c"}, "",
       "tarvex: error file ./both.k is the output file\n", 1},

      {"raw_o_names_input", {kA}, {"-r", "-i", "a.c", "-o", "a.c"}, "", o_is_a, 1},
      {"raw_i_names_output", {kA}, {"-r", "-o", "a.c", "-i", "a.c"}, "", o_is_a, 1},
      {"raw_o_symbolic_link", {kA, sym}, {"-r", "-o", "l.c", "-i", "a.c"}, "", o_is_a, 1},
      {"raw_e_names_input", {kA}, {"-r", "-i", "a.c", "-e", "a.c", "-o", "out.k"}, "", e_is_a, 1},
      // An -e file counts after a later -e takes the reports.
      {"input_made_by_earlier_e", {kA}, {"-e", "n.c", "-e", "e.log", "n.c"}, "",
       "tarvex: input file n.c is the error file\n", 1},
      {"o_names_earlier_e_file", {warns, both}, {"-e", "both.k", "-e", "e.log", "-o", "./both.k", "w.c"},
       "", "tarvex: error file both.k is the output file\n", 1},
      {"raw_e_hard_link", {kA, hard}, {"-r", "-e", "h.c", "-i", "a.c", "-o", "out.k"}, "",
       e_is_a, 1},

      // The look at the names ends where the walk would stop first: what
      // comes before keeps its effect and its report.
      {"stops_at_unknown_flag", {kA}, {"-o", "a.c", "-x", "a.c"}, "",
       "tarvex: unknown command line flag -x\n", 1, {{"a.c", ""}}},
      {"stops_at_missing_input", {kA}, {"-o", "a.c", "nosuch.c", "a.c"}, "",
       "tarvex: cannot open input file nosuch.c\n", 1, {{"a.c", ""}}},
      {"stops_at_V", {kA}, {"a.c", "-V", "-o", "a.c"}, Prologue() + Heading("a.c") + "int a;\n",
       "tarvex a.c 2,0: " + kVersion + "\n", 0},
      {"stops_at_raw_mode_check", {kA}, {"-r", "-o", "a.c", "-n", "-i", "a.c"}, "",
       "tarvex: -n illegal with -r option\n", 1, {{"a.c", ""}}},
      {"stops_at_missing_value", {kA}, {"-e", "a.c", "-o"}, "",
       "", 1, {{"a.c", "tarvex: usage: -o<filename>\n"}}},

      // Files the walk would create are known by their directory and name.
      {"o_names_new_file_parameter", {}, {"-o", "x", "x"}, "",
       "tarvex: input file x is the output file\n", 1},
      {"o_and_e_name_one_new_file", {warns}, {"-o", "n.k", "-e", "n.k", "w.c"}, "",
       "tarvex: error file n.k is the output file\n", 1},
      {"e_after_input_names_new_o", {warns}, {"-o", "n.k", "w.c", "-e", "./n.k"}, "",
       "tarvex: error file ./n.k is the output file\n", 1},
      {"input_is_new_e_file", {warns}, {"-e", "q.log", "w.c", "q.log"}, "",
       "tarvex: input file q.log is the error file\n", 1},
      {"input_made_by_e_then_o", {warns, kB}, {"-e", "log", "w.c", "log", "-o", "log", "b.c"}, "",
       "tarvex: input file log is the error file\n", 1},

      // A symbolic link that leads to no file yet is the file its open
      // creates: the target's name in the link's folder, through any chain.
      {"input_links_to_new_o_file", {{"link", "", "n.k", true}}, {"-o", "n.k", "link"}, "",
       "tarvex: input file link is the output file\n", 1},
      {"o_dangling_link_names_later_input", {{"dl", "", "n.k", true}}, {"-o", "dl", "n.k"}, "",
       "tarvex: input file n.k is the output file\n", 1},
      {"e_dangling_link_before_stdout_input", {kA, kB, {"dl", "", "n1.k", true}},
       {"a.c", "-e", "dl", "b.c"}, "", "tarvex: input file b.c is the output file\n", 1, {},
       {.stdout_to = "b.c"}},
      {"dangling_link_chain", {warns, {"d1", "", "d2", true}, {"d2", "", "n.k", true}},
       {"-o", "n.k", "-e", "d1", "w.c"}, "", "tarvex: error file d1 is the output file\n", 1},
      {"dangling_link_up_from_its_folder", {warns, {"sub/", ""}, {"sub/dl", "", "../n.k", true}},
       {"-o", "n.k", "-e", "sub/dl", "w.c"}, "",
       "tarvex: error file sub/dl is the output file\n", 1},
  };
  // clang-format on
  for (const Case& c : cases) Check(c);
}

// A dangling link's target is named from the link's folder: here another
// file than the -o file of the same name.
TEST(CliTest, DanglingLinkInAnotherFolder) {
  const File warns{"w.c", "s = \"ab\nx;\n"};
  Check({"target_beside_the_link",
         {warns, {"sub/", ""}, {"sub/dl", "", "n.k", true}},
         {"-o", "n.k", "-e", "sub/dl", "w.c"},
         "",
         "",
         0,
         {{"n.k", Prologue() + Heading("w.c") + "s = {@S \"ab\"}\nx;\n" + kClosing},
          {"sub/n.k", "tarvex w.c 2,0: unterminated C string\n"}}});
}

// Standard output and standard error count as the document's and the
// diagnostics' files while the run writes them there: no input is read from
// them and no -o or -e empties them. They may share a file with each other.
TEST(CliTest, StandardStreamsShareNoFileWithTheRun) {
  const File warns{"w.c", "s = \"ab\nx;\n"};
  const File out{"out.k", "old text\n"};
  const File hard = HardLink("h.k", out);
  const std::string document = Prologue() + Heading("a.c") + "int a;\n" + kClosing;
  const std::string warning = "tarvex w.c 2,0: unterminated C string\n";

  // clang-format off
  const std::vector<Case> cases = {
      {"stdout_is_input", {kA}, {"a.c"}, "", "tarvex: input file a.c is the output file\n", 1, {},
       {.stdout_to = "a.c"}},
      {"stdout_is_second_input", {kA, kB}, {"b.c", "a.c"}, "",
       "tarvex: input file a.c is the output file\n", 1, {}, {.stdout_to = "a.c"}},
      {"stdout_wrote_document_before_o", {kA, kB}, {"a.c", "-o", "out.k", "b.c"}, "",
       "tarvex: input file b.c is the output file\n", 1, {}, {.stdout_to = "b.c"}},
      {"stdout_is_e_file", {warns, out}, {"-e", "out.k", "w.c"}, "",
       "tarvex: error file out.k is the output file\n", 1, {}, {.stdout_to = "out.k"}},
      {"stdout_is_later_e_file", {kA, warns, out, hard}, {"a.c", "-o", "o.k", "-e", "h.k", "w.c"},
       "", "tarvex: error file h.k is the output file\n", 1, {}, {.stdout_to = "out.k"}},
      // The refusal cannot go into the input either: nothing is written.
      {"stderr_is_input", {kA}, {"a.c"}, "", "", 1, {}, {.stderr_to = "a.c"}},
      {"raw_stderr_is_input", {kA}, {"-r", "-i", "a.c", "-o", "out.k"}, "", "", 1, {},
       {.stderr_to = "a.c"}},
      {"stderr_is_o_file", {kA, out}, {"-o", "out.k", "a.c"}, "", "", 1,
       {{"out.k", "old text\ntarvex: error file out.k is the output file\n"}},
       {.stderr_to = "out.k"}},
      // Standard error counts for the rest of the run once a file has been
      // converted while reports went there, whatever -e comes after.
      {"stderr_took_reports_before_e", {warns, kB}, {"w.c", "-e", "log", "b.c"}, "", "", 1, {},
       {.stderr_to = "b.c"}},
      {"stderr_by_name_after_e", {warns}, {"w.c", "-e", "log", "/dev/stderr"}, "", "", 1,
       {{"err.k", ""}}, {.stderr_to = "err.k"}},
      {"o_names_stderr_after_e", {kA, kB, out}, {"a.c", "-e", "log", "-o", "out.k", "b.c"}, "",
       "", 1, {{"out.k", "old text\ntarvex: error file out.k is the output file\n"}},
       {.stderr_to = "out.k"}},

      // Where the document never goes to standard output, or reports never
      // to standard error, these share nothing with the run.
      {"o_before_input_stdout_is_input", {kA}, {"-o", "out.k", "a.c"}, "", "", 0,
       {{"out.k", document}}, {.stdout_to = "a.c"}},
      {"raw_stdout_is_input", {kA}, {"-r", "-i", "a.c", "-o", "out.k"}, "", "", 0,
       {{"out.k", "int a;\n"}}, {.stdout_to = "a.c"}},
      {"e_before_input_stderr_is_input", {kA}, {"-e", "e.log", "a.c"}, document, "", 0,
       {{"e.log", ""}}, {.stderr_to = "a.c"}},
      // In raw mode the input is converted at the end, when reports go to -e;
      // the document goes on in standard error's file.
      {"raw_o_names_stderr_after_e", {kA, out}, {"-r", "-i", "a.c", "-e", "e.log", "-o", "out.k"},
       "", "", 0, {{"e.log", ""}, {"out.k", "old text\nint a;\n"}}, {.stderr_to = "out.k"}},
      {"stdout_and_stderr_one_file", {warns}, {"w.c"}, "", "", 0,
       {{"both", warning + Prologue() + Heading("w.c") + "s = {@S \"ab\"}\nx;\n" + kClosing}},
       {.stdout_to = "both", .stderr_to = "both"}},
  };
  // clang-format on
  for (const Case& c : cases) Check(c);
}

// A report the -e file cannot take goes to standard error, but never into a
// file the run reads or the -o file: with no safe place left the run ends at
// once, status 1, and no file it reads grows or is read back.
TEST(CliTest, ReportsTheErrorFileCannotTake) {
  const File warns{"w.c", "s = \"ab\nx;\n"};
  const File out{"out.k", "old text\n"};
  // Where the warning is made.
  const std::string w_part = Prologue() + Heading("w.c") + "s = {@S \"ab";
  const std::string w_doc = w_part + "\"}\nx;\n" + kClosing;
  const std::string warning = "tarvex w.c 2,0: unterminated C string\n";

  // clang-format off
  const std::vector<Case> cases = {
      {"stderr_is_input", {warns}, {"-e", "/dev/full", "w.c"}, w_part, "", 1, {},
       {.stderr_to = "w.c"}},
      {"stderr_is_later_input", {warns, kB}, {"-e", "/dev/full", "w.c", "b.c"}, w_part, "", 1, {},
       {.stderr_to = "b.c"}},
      {"stderr_is_o_file", {warns, out}, {"-e", "/dev/full", "-o", "out.k", "w.c"}, "", "", 1,
       {{"out.k", "old text\n" + w_part}}, {.stderr_to = "out.k"}},
      {"stderr_is_later_o_file", {warns, kB, out}, {"-e", "/dev/full", "w.c", "-o", "out.k", "b.c"},
       w_part, "", 1, {}, {.stderr_to = "out.k"}},
      // Each report would be read back and warn again, for ever.
      {"no_runaway", {{"x'.c", "int c = 'x;\n"}}, {"-e", "/dev/full", "x'.c"},
       Prologue() + Heading("x'.c") + "int c = {@L \"x;", "", 1, {},
       {.stderr_to = "x'.c", .file_size = 64 * 1024}},
      // Places that are safe, as before.
      {"stderr_shares_stdout", {warns}, {"-e", "/dev/full", "w.c"}, "", "", 0,
       {{"both", warning + w_doc}}, {.stdout_to = "both", .stderr_to = "both"}},
      {"stderr_elsewhere", {warns}, {"-e", "/dev/full", "w.c", "-n"}, w_doc, warning, 0},
      {"stderr_closed", {warns}, {"-e", "/dev/full", "w.c"}, w_doc, "", 0, {},
       {.stderr_closed = true}},
  };
  // clang-format on
  for (const Case& c : cases) Check(c);
}

// Where only the open can tell which file a name reaches, as for a link
// made while the run goes on, the open refuses the collision before reading
// or emptying the file; what was written before stays.
TEST(CliTest, CollisionSeenOnlyByTheOpen) {
  const File warns{"w.c", "s = \"ab\nx;\n"};
  const File to_k{"late", "", "n.k", true};
  const std::string fifo_done = kPageBreak + Heading("fifo.c");
  const std::string a_done = Prologue() + Heading("a.c") + "int a;\n" + fifo_done;
  const std::string w_done = Prologue() + Heading("w.c") + "s = {@S \"ab\"}\nx;\n" + fifo_done;
  const std::string warning = "tarvex w.c 2,0: unterminated C string\n";

  // clang-format off
  const std::vector<Case> cases = {
      {"input_links_to_o_file", {}, {"-o", "n.k", "fifo.c", "late"}, "",
       "tarvex fifo.c 1,0: input file late is the output file\n", 1,
       {{"n.k", Prologue() + Heading("fifo.c")}}, {}, {to_k}},
      {"input_links_to_e_file", {warns}, {"-e", "n.k", "w.c", "fifo.c", "late"}, w_done, "", 1,
       {{"n.k", warning + "tarvex fifo.c 1,0: input file late is the error file\n"}}, {}, {to_k}},
      {"o_links_to_input", {kA}, {"a.c", "fifo.c", "-o", "late"}, a_done,
       "tarvex fifo.c 1,0: output file late is the input file\n", 1, {}, {},
       {{"late", "", "a.c", true}}},
      {"e_links_to_input", {kA}, {"a.c", "fifo.c", "-e", "late"}, a_done,
       "tarvex fifo.c 1,0: input file a.c is the error file\n", 1, {}, {},
       {{"late", "", "a.c", true}}},
      // Standard error took a report, or the -e file could not take one:
      // it counts as written from then on.
      {"input_links_to_stderr_before_e", {warns}, {"w.c", "-e", "e.log", "fifo.c", "late.c"},
       w_done, "", 1,
       {{"e.log", "tarvex fifo.c 1,0: input file late.c is the error file\n"}, {"err.k", warning}},
       {.stderr_to = "err.k"}, {{"late.c", "", "err.k", true}}},
      // The refusal would go into the input it refuses: nothing is written.
      {"input_links_to_stderr_after_fallback", {warns},
       {"-e", "/dev/full", "w.c", "fifo.c", "late.c"}, w_done, "", 1, {{"err.k", warning}},
       {.stderr_to = "err.k"}, {{"late.c", "", "err.k", true}}},
  };
  // clang-format on
  for (const Case& c : cases) Check(c);
}

// The document of files that each convert to one text, as a run writes it.
std::string DocumentOf(const std::vector<File>& files) {
  std::string doc = Prologue();
  for (const File& file : files) {
    if (&file != &files.front()) doc += kPageBreak;
    doc += Heading(file.name) + file.text;
  }
  return doc + kClosing;
}

// A name given to -o or -e for a file the run already writes (standard
// output's or standard error's file as the shell opened it, or an earlier
// -e file) continues that stream: nothing there is emptied or written over,
// the order holds, and a socket works as a file does. Where no safe place
// for a report is left, nothing is written. Each run under a file-size and
// a time limit.
TEST(CliTest, NamesForStreamsTheRunWrites) {
  const File warns{"w.c", "s = \"ab\nx;\n"};
  const File kept{"log", "kept\n"};
  const std::string a_raw = "int a;\n";
  const std::string w_raw = "s = {@S \"ab\"}\nx;\n";
  const File a_doc{"a.c", a_raw};
  const File b_doc{"b.c", "int b;\n"};
  const File w_doc{"w.c", w_raw};
  const std::string warning = "tarvex w.c 2,0: unterminated C string\n";
  const std::string long_log = "kept kept kept\n";
  const RunOptions appended{.stdout_to = "log"};
  const RunOptions emptied{.stdout_to = "log", .stdout_opening = Opening::kEmpty};
  const RunOptions joined{
      .stdout_to = "log", .stdout_opening = Opening::kEmpty, .stderr_joined = true};
  const RunOptions socket{.stdout_to = kSocket};
  const RunOptions stderr_read_write{.stderr_to = "a.c", .stderr_opening = Opening::kReadWrite};

  // clang-format off
  std::vector<Case> cases = {
      // The document goes on in standard output's file, by any name.
      {"o_names_stdout_file", {kA, kept}, {"a.c", "-o", "log"}, "", "", 0,
       {{"log", "kept\n" + DocumentOf({a_doc})}}, appended},
      {"o_names_stdout_file_emptied_by_shell", {kA, kept}, {"a.c", "-o", "log"}, "", "", 0,
       {{"log", DocumentOf({a_doc})}}, emptied},
      {"o_dev_stdout", {kA, kB, kept}, {"a.c", "-o", "/dev/stdout", "b.c"}, "", "", 0,
       {{"log", "kept\n" + DocumentOf({a_doc, b_doc})}}, appended},
      {"o_dev_fd_1", {kA, kept}, {"-o", "/dev/fd/1", "a.c"}, "", "", 0,
       {{"log", "kept\n" + DocumentOf({a_doc})}}, appended},
      {"o_proc_self_fd_1", {kA, kept}, {"-o", "/proc/self/fd/1", "a.c"}, "", "", 0,
       {{"log", "kept\n" + DocumentOf({a_doc})}}, appended},
      {"o_symbolic_link_to_stdout_file", {kA, kept, SymbolicLink("l.k", kept)},
       {"-o", "l.k", "a.c"}, "", "", 0, {{"log", "kept\n" + DocumentOf({a_doc})}}, appended},
      {"o_hard_link_to_stdout_file", {kA, kept, HardLink("h.k", kept)}, {"-o", "h.k", "a.c"}, "",
       "", 0, {{"log", "kept\n" + DocumentOf({a_doc})}, {"h.k", "kept\n" + DocumentOf({a_doc})}},
       appended},
      {"raw_o_dev_stdout", {kA, kept}, {"-r", "-i", "a.c", "-o", "/dev/stdout"}, "", "", 0,
       {{"log", "kept\n" + a_raw}}, appended},
      {"raw_o_dev_stdout_read_write", {kA, {"log", long_log}}, {"-r", "-i", "a.c", "-o", "/dev/stdout"},
       "", "", 0, {{"log", a_raw + long_log.substr(a_raw.size())}},
       {.stdout_to = "log", .stdout_opening = Opening::kReadWrite}},

      // Reports go on in standard error's file, or in an earlier -e file
      // where it left off.
      {"e_dev_stderr", {warns, {"elog", "kept\n"}}, {"-e", "/dev/stderr", "w.c"},
       DocumentOf({w_doc}), "", 0, {{"elog", "kept\n" + warning}}, {.stderr_to = "elog"}},
      {"e_names_stderr_file", {warns, kB}, {"w.c", "-e", "err.k", "b.c"},
       DocumentOf({w_doc, b_doc}), "", 0, {{"err.k", warning}}, {.stderr_to = "err.k"}},
      {"e_same_file_twice", {warns, kB}, {"-e", "log", "w.c", "-e", "log", "b.c"},
       DocumentOf({w_doc, b_doc}), "", 0, {{"log", warning}}},
      {"e_earlier_file_again", {warns, kB}, {"-e", "log", "w.c", "-e", "e2", "b.c", "-e", "./log", "w.c"},
       DocumentOf({w_doc, b_doc, w_doc}), "", 0, {{"log", warning + warning}, {"e2", ""}}},
      {"e_dev_stdout_beside_o", {warns, kept}, {"-o", "out.k", "-e", "/dev/stdout", "w.c"}, "", "",
       0, {{"log", "kept\n" + warning}, {"out.k", DocumentOf({w_doc})}}, appended},
      {"o_dev_stderr_beside_e", {kA, kept}, {"-e", "e.log", "-o", "/dev/stderr", "a.c"}, "", "", 0,
       {{"log", "kept\n" + DocumentOf({a_doc})}, {"e.log", ""}}, {.stderr_to = "log"}},

      // Streams the shell joined stay joined, in both modes.
      {"raw_joined", {kA}, {"-r", "-i", "a.c", "-o", "/dev/stdout"}, "", "", 0,
       {{"log", a_raw}}, joined},
      {"raw_joined_warning", {warns}, {"-r", "-i", "w.c", "-o", "/dev/stdout"}, "", "", 0,
       {{"log", warning + w_raw}}, joined},
      {"joined_o_names_their_file", {warns}, {"-o", "log", "w.c"}, "", "", 0,
       {{"log", warning + DocumentOf({w_doc})}}, joined},
      {"joined_e_dev_stdout", {warns}, {"-e", "/dev/stdout", "w.c"}, "", "", 0,
       {{"log", warning + DocumentOf({w_doc})}}, joined},

      // A socket cannot be opened again by name.
      {"socket_raw_o_dev_stdout", {kA}, {"-r", "-i", "a.c", "-o", "/dev/stdout"}, a_raw, "", 0, {},
       socket},
      {"socket_o_dev_stdout_after_input", {kA, kB}, {"a.c", "-o", "/dev/stdout", "b.c"},
       DocumentOf({a_doc, b_doc}), "", 0, {}, socket},
      {"socket_e_dev_stdout", {warns}, {"-r", "-e", "/dev/stdout", "-i", "w.c", "-o", "out.k"},
       warning, "", 0, {{"out.k", w_raw}}, socket},

      // Still refused, before anything is written.
      {"o_dev_stdout_is_input", {kA}, {"-o", "/dev/stdout", "a.c"}, "",
       "tarvex: input file a.c is the output file\n", 1, {}, {.stdout_to = "a.c"}},
      {"e_dev_stdout_takes_document", {warns, kept}, {"-e", "/dev/stdout", "w.c"}, "",
       "tarvex: error file /dev/stdout is the output file\n", 1, {}, appended},
      {"o_dev_stderr_takes_reports", {kA, kept}, {"-o", "/dev/stderr", "a.c"}, "", "", 1,
       {{"log", "kept\ntarvex: error file /dev/stderr is the output file\n"}},
       {.stderr_to = "log"}},
      // The refusal names the error file as -e named it.
      {"o_dev_stderr_after_e_names_it", {kA, kept}, {"-e", "./log", "-o", "/dev/stderr", "a.c"}, "",
       "", 1, {{"log", "kept\ntarvex: error file ./log is the output file\n"}},
       {.stderr_to = "log"}},

      // No report goes into an input through standard error, however the
      // shell opened it: nothing is written.
      {"stderr_read_write_is_input", {kA}, {"a.c"}, "", "", 1, {}, stderr_read_write},
      {"raw_stderr_read_write_is_input", {kA}, {"-r", "-i", "a.c", "-o", "out.k"}, "", "", 1, {},
       stderr_read_write},
      {"stderr_emptied_is_input", {kA}, {"a.c"}, "", "", 1, {{"a.c", ""}},
       {.stderr_to = "a.c", .stderr_opening = Opening::kEmpty}},
      {"stderr_is_input_other_refusal", {kA, kB}, {"-e", "e.log", "a.c", "b.c", "-o", "b.c"}, "",
       "", 1, {}, stderr_read_write},
      {"e_dev_stderr_is_input", {kA}, {"-e", "e.log", "a.c", "-e", "/dev/stderr"}, "", "", 1, {},
       stderr_read_write},
      // The input comes after the collision on the line.
      {"refusal_before_the_input", {kA}, {"-r", "-o", "/dev/stderr", "-i", "a.c"}, "", "", 1, {},
       {.stderr_to = "a.c"}},
      {"usage_error_before_the_input", {kA}, {"-o", "x.k", "-o", "y.k", "a.c"}, "", "", 1,
       {{"x.k", ""}}, stderr_read_write},
      {"refusal_before_the_input_read_write", {kA, kB}, {"-e", "e.log", "b.c", "-o", "b.c", "a.c"},
       "", "", 1, {}, stderr_read_write},
  };
  // clang-format on
  for (Case& c : cases) {
    c.options.file_size = 1 << 20;
    c.options.time_limit = 60;
    Check(c);
  }
}

// The look at the names follows a chain of links to a file the run creates
// as far as the system does (40 links), so such a collision is refused
// before anything is written; one link more, and the open itself fails.
TEST(CliTest, LinksAsFarAsTheSystemFollows) {
  const std::string a_part = Prologue() + Heading("a.c") + "int a;\n";
  for (int links : {39, 40, 41}) {
    Case c{"chain_of_" + std::to_string(links),          {kA, kB},
           {"a.c", "-o", "n.k", "-e", "c1", "b.c"},      "",
           "tarvex: error file c1 is the output file\n", 1};
    for (int i = 1; i <= links; ++i) {
      std::string to = i == links ? "n.k" : "c" + std::to_string(i + 1);
      c.files.push_back({"c" + std::to_string(i), "", to, true});
    }
    if (links > 40) {
      c.out = a_part;
      c.err = "tarvex a.c 2,0: cannot open error file c1\n";
      c.written = {{"n.k", ""}};
    }
    Check(c);
  }
}

bool WriteText(const char* path, const std::string& text) {
  int fd = open(path, O_WRONLY | O_CLOEXEC);
  bool written = fd >= 0 && write(fd, text.data(), text.size()) == ssize_t(text.size());
  if (fd >= 0) close(fd);
  return written;
}

// Gives the test process a mount namespace of its own: as root may, or in a
// user namespace of its own where any user may make one.
bool OwnMountNamespace() {
  if (unshare(CLONE_NEWNS) == 0) return true;
  const std::string uid = std::to_string(getuid());
  const std::string gid = std::to_string(getgid());
  return unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 && WriteText("/proc/self/setgroups", "deny") &&
         WriteText("/proc/self/uid_map", "0 " + uid + " 1") &&
         WriteText("/proc/self/gid_map", "0 " + gid + " 1");
}

// Identity is the device and the inode: two files of one inode number on two
// file systems are two files. Two fresh tmpfs mounts, in a mount namespace of
// the test's own, number their first entries alike; where the test may not
// mount, it is skipped.
TEST(CliTest, SameInodeNumberOnTwoFileSystems) {
  Sandbox sandbox;
  const std::string one = sandbox.Create("one/");
  const std::string two = sandbox.Create("two/");
  if (!OwnMountNamespace() || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      mount("tmpfs", one.c_str(), "tmpfs", 0, "size=1m") != 0) {
    GTEST_SKIP() << "cannot mount a file system here: " << std::strerror(errno);
  }
  if (mount("tmpfs", two.c_str(), "tmpfs", 0, "size=1m") != 0) {
    umount2(one.c_str(), MNT_DETACH);
    GTEST_SKIP() << "cannot mount a second file system here: " << std::strerror(errno);
  }
  sandbox.Create("one/a.c", "int a;\n");
  sandbox.Create("two/a.c", "old text\n");
  struct stat a1, a2, d1, d2;
  bool alike = stat(sandbox.Path("one/a.c").c_str(), &a1) == 0 &&
               stat(sandbox.Path("two/a.c").c_str(), &a2) == 0 && stat(one.c_str(), &d1) == 0 &&
               stat(two.c_str(), &d2) == 0 && a1.st_ino == a2.st_ino && d1.st_ino == d2.st_ino &&
               a1.st_dev != a2.st_dev;
  if (alike) {
    const std::string document = Prologue() + Heading("one/a.c") + "int a;\n" + kClosing;
    // An existing file on each, then a file created on each.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"-o", "two/a.c", "one/a.c"}, {"-o", "one/n.k", "-e", "two/n.k", "one/a.c"}}) {
      SCOPED_TRACE(args[1]);
      RunResult result = sandbox.Run(args);
      EXPECT_EQ(result.err, "");
      EXPECT_EQ(result.status, 0);
      EXPECT_EQ(ReadFile(sandbox.Path(args[1])), document);
    }
    EXPECT_EQ(ReadFile(sandbox.Path("one/a.c")), "int a;\n");
    // Standard output and standard error on the one, and a name for the other.
    RunResult raw = sandbox.Run({"-r", "-i", "one/a.c", "-o", "two/a.c"},
                                {.stdout_to = sandbox.Path("one/a.c")});
    EXPECT_EQ(raw.status, 0);
    EXPECT_EQ(ReadFile(sandbox.Path("two/a.c")), "int a;\n");
    raw = sandbox.Run({"-r", "-e", "two/a.c", "-i", "one/a.c", "-o", "one/n.k"},
                      {.stderr_to = sandbox.Path("one/a.c")});
    EXPECT_EQ(raw.status, 0);
    EXPECT_EQ(ReadFile(sandbox.Path("two/a.c")), "");
    EXPECT_EQ(ReadFile(sandbox.Path("one/a.c")), "int a;\n");
  }
  umount2(one.c_str(), MNT_DETACH);
  umount2(two.c_str(), MNT_DETACH);
  if (!alike) GTEST_SKIP() << "the two file systems number their files differently";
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

  // Each -e file is closed when the next takes the reports.
  const File warns{"w.c", "s = \"ab\nx;\n"};
  Case e{"thirty_e_files_limit_16",
         {warns},
         {},
         Prologue() + Heading("w.c") + "s = {@S \"ab\"}\nx;\n" + kClosing,
         "",
         0};
  e.options.open_files = 16;
  for (int i = 0; i < 30; ++i) {
    std::string name = "e" + std::to_string(i) + ".log";
    e.args.insert(e.args.end(), {"-e", name});
    e.written.push_back({name, i == 29 ? "tarvex w.c 2,0: unterminated C string\n" : ""});
  }
  e.args.push_back("w.c");
  Check(e);
}

}  // namespace
