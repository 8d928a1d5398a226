// The identity rule, run as a user runs it: no file the run reads is written
// by it, and its document and diagnostics never share a file, however the
// files are named (links, links made while the run goes on through a FIFO,
// the standard streams, sockets), and a file is its device and inode (two
// file systems mounted in a mount namespace of the test's own).
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/cli_cases.h"
#include "tests/program_harness.h"

namespace {

// No file the run reads is emptied or written by -o or -e, however it is
// named: the open is refused, what was written before stays, and every
// input stays as it was. So is -e naming the -o file.
TEST(CliTest, OutputNamesAFileTheRunReads) {
  const File hard = HardLink("h.c", kA);
  const File sym = SymbolicLink("l.c", kA);
  const File old{"x", "old text\n"};
  const std::string o_is_a = "tarvex: input file a.c is the output file\n";
  const std::string e_is_a = "tarvex: input file a.c is the error file\n";
  const File warns{"w.c", "s = \"ab\nx;\n"};
  const File both{"both.k", "old text\n"};
  const std::string a_doc = Prologue() + Heading("a.c") + "int a;\n";
  const std::string a_end = "tarvex a.c 2,0: ";

  // clang-format off
  const std::vector<Case> cases = {
      {.id = "o_before_input", .files = {kA}, .args = {"-o", "a.c", "a.c"}, .err = o_is_a,
       .status = 1},
      {.id = "o_after_input", .files = {kA}, .args = {"a.c", "-o", "a.c"}, .out = a_doc,
       .err = a_end + o_is_a.substr(8), .status = 1},
      {.id = "o_relative_name", .files = {kA}, .args = {"-o", "a.c", "./a.c"},
       .err = "tarvex: input file ./a.c is the output file\n", .status = 1},
      {.id = "o_hard_link", .files = {kA, hard}, .args = {"a.c", "-oh.c"}, .out = a_doc,
       .err = a_end + o_is_a.substr(8), .status = 1},
      {.id = "o_symbolic_link", .files = {kA, sym}, .args = {"-o", "l.c", "a.c"}, .err = o_is_a,
       .status = 1},
      {.id = "o_names_a_later_input", .files = {kA, old}, .args = {"-o", "x", "a.c", "x"},
       .err = "tarvex: input file x is the output file\n", .status = 1},
      {.id = "e_before_input", .files = {kA}, .args = {"-e", "a.c", "a.c"}, .err = e_is_a,
       .status = 1},
      {.id = "e_after_input", .files = {kA}, .args = {"a.c", "-ea.c"}, .out = a_doc,
       .err = a_end + e_is_a.substr(8), .status = 1},
      {.id = "e_hard_link", .files = {kA, hard}, .args = {"-e", "h.c", "a.c"},
       .err = "tarvex: input file a.c is the error file\n", .status = 1},
      {.id = "e_symbolic_link", .files = {kA, sym}, .args = {"l.c", "-e", "a.c"},
       .out = Prologue() + Heading("l.c") + "int a;\n",
       .err = "tarvex l.c 2,0: input file l.c is the error file\n", .status = 1},
      // The open that is not refused empties its file; the refusal goes
      // where reports go.
      {.id = "e_names_output", .files = {warns, both},
       .args = {"-o", "both.k", "-e", "both.k", "w.c"},
       .err = "tarvex: error file both.k is the output file\n", .status = 1,
       .written = {{"both.k", ""}}},
      {.id = "o_names_error_file", .files = {warns, both},
       .args = {"-e", "./both.k", "-o", "both.k", "w.c"}, .status = 1,
       .written = {{"both.k", "tarvex: error file ./both.k is the output file\n"}}},

      {.id = "raw_o_names_input", .files = {kA}, .args = {"-r", "-i", "a.c", "-o", "a.c"},
       .err = "tarvex a.c 1,0: input file a.c is the output file\n", .status = 1},
      {.id = "raw_i_names_output", .files = {kA}, .args = {"-r", "-o", "a.c", "-i", "a.c"},
       .err = o_is_a, .status = 1},
      {.id = "raw_o_symbolic_link", .files = {kA, sym}, .args = {"-r", "-o", "l.c", "-i", "a.c"},
       .err = o_is_a, .status = 1},
      {.id = "raw_e_names_input", .files = {kA},
       .args = {"-r", "-i", "a.c", "-e", "a.c", "-o", "out.k"},
       .err = "tarvex a.c 1,0: input file a.c is the error file\n", .status = 1},
      // An input named later is found at the open that creates it, which
      // leaves the new file empty.
      {.id = "input_made_by_earlier_e", .files = {kA}, .args = {"-e", "n.c", "-e", "e.log", "n.c"},
       .err = "tarvex: input file n.c is the error file\n", .status = 1, .written = {{"n.c", ""}}},
      {.id = "o_names_earlier_e_file", .files = {warns, both},
       .args = {"-e", "both.k", "-e", "e.log", "-o", "./both.k", "w.c"}, .status = 1,
       .written = {{"both.k", ""}, {"e.log", "tarvex: error file both.k is the output file\n"}}},
      {.id = "raw_e_hard_link", .files = {kA, hard},
       .args = {"-r", "-e", "h.c", "-i", "a.c", "-o", "out.k"}, .err = e_is_a, .status = 1},

      // No open writes a file that an input names, wherever the input
      // stands: past a fault, past -V, as the value of a refused -i.
      {.id = "input_past_unknown_flag", .files = {kA}, .args = {"-o", "a.c", "-x", "a.c"},
       .err = o_is_a, .status = 1},
      {.id = "input_past_missing_input", .files = {kA}, .args = {"-o", "a.c", "nosuch.c", "a.c"},
       .err = o_is_a, .status = 1},
      {.id = "input_past_V", .files = {kA}, .args = {"-e", "a.c", "-V", "a.c"}, .err = e_is_a,
       .status = 1},
      {.id = "input_in_refused_i", .files = {kA, kB},
       .args = {"-r", "-i", "b.c", "-o", "a.c", "-i", "a.c"},
       .err = "tarvex b.c 1,0: input file a.c is the output file\n", .status = 1},
      {.id = "raw_file_parameter", .files = {kA, kB},
       .args = {"-r", "-i", "b.c", "-e", "a.c", "a.c"},
       .err = "tarvex b.c 1,0: input file a.c is the error file\n", .status = 1},
      {.id = "i_outside_raw_mode", .files = {kA}, .args = {"-o", "a.c", "-i", "a.c"}, .err = o_is_a,
       .status = 1},
      {.id = "stops_at_V", .files = {kA}, .args = {"a.c", "-V", "-o", "a.c"},
       .out = Prologue() + Heading("a.c") + "int a;\n", .err = "tarvex a.c 2,0: " + kVersion + "\n",
       .status = 0},
      {.id = "input_past_raw_mode_check", .files = {kA},
       .args = {"-r", "-o", "a.c", "-n", "-i", "a.c"}, .err = o_is_a, .status = 1},
      // The values of -p, -f, -s and -v name no input.
      {.id = "value_of_p_is_no_input", .files = {kA}, .args = {"-p", "fixed", "-o", "fixed", "a.c"},
       .status = 0, .written = {{"fixed", Prologue() + Heading("a.c") + "int a;\n" + kClosing}}},
      {.id = "value_of_s_is_no_input", .files = {kA}, .args = {"-s", "9p", "-o", "9p", "a.c"},
       .status = 0, .written = {{"9p", Prologue() + Heading("a.c") + "int a;\n" + kClosing}}},
      {.id = "value_of_f_is_no_input", .files = {kA},
       .args = {"-f", "Courier", "-o", "Courier", "a.c"}, .status = 0,
       .written = {{"Courier", Prologue() + Heading("a.c") + "int a;\n" + kClosing}}},
      {.id = "value_of_v_is_no_input", .files = {kA}, .args = {"-v", "1.1fx", "-o", "1.1fx", "a.c"},
       .status = 0, .written = {{"1.1fx", Prologue() + Heading("a.c") + "int a;\n" + kClosing}}},
      // Where an open fails, it says so.
      {.id = "o_into_no_folder", .files = {kB}, .args = {"-o", "nodir/x", "b.c", "-e", "b.c"},
       .err = "tarvex: cannot open output file nodir/x\n", .status = 1},
      {.id = "o_dangling_link_into_no_folder", .files = {kB, {"dl", "", "nodir/x", true}},
       .args = {"-o", "dl", "b.c", "-e", "b.c"}, .err = "tarvex: cannot open output file dl\n",
       .status = 1},
      {.id = "stops_at_missing_value", .files = {kA}, .args = {"-e", "a.c", "-o"}, .status = 1,
       .written = {{"a.c", "tarvex: usage: -o<filename>\n"}}},

      // A file the run creates, or a link to no file yet, is known at its
      // open, which refuses the collision: the new file stays empty, and
      // nothing else is lost.
      {.id = "o_names_new_file_parameter", .files = {}, .args = {"-o", "x", "x"},
       .err = "tarvex: input file x is the output file\n", .status = 1, .written = {{"x", ""}}},
      {.id = "o_and_e_name_one_new_file", .files = {warns},
       .args = {"-o", "n.k", "-e", "n.k", "w.c"},
       .err = "tarvex: error file n.k is the output file\n", .status = 1, .written = {{"n.k", ""}}},
      {.id = "e_after_input_names_new_o", .files = {warns},
       .args = {"-o", "n.k", "w.c", "-e", "./n.k"},
       .err = "tarvex w.c 2,0: unterminated C string\ntarvex w.c 3,0: error file ./n.k is the output file\n",
       .status = 1, .written = {{"n.k", Prologue() + Heading("w.c") + "s = {@S \"ab\"}\nx;\n"}}},
      {.id = "input_is_new_e_file", .files = {warns}, .args = {"-e", "q.log", "w.c", "q.log"},
       .err = "tarvex: input file q.log is the error file\n", .status = 1,
       .written = {{"q.log", ""}}},
      {.id = "input_made_by_e_then_o", .files = {warns, kB},
       .args = {"-e", "log", "w.c", "log", "-o", "log", "b.c"},
       .err = "tarvex: input file log is the error file\n", .status = 1, .written = {{"log", ""}}},
      {.id = "input_links_to_new_o_file", .files = {{"link", "", "n.k", true}},
       .args = {"-o", "n.k", "link"}, .err = "tarvex: input file link is the output file\n",
       .status = 1, .written = {{"n.k", ""}}},
      {.id = "o_dangling_link_names_later_input", .files = {{"dl", "", "n.k", true}},
       .args = {"-o", "dl", "n.k"}, .err = "tarvex: input file n.k is the output file\n",
       .status = 1, .written = {{"n.k", ""}}},
      {.id = "e_dangling_link_before_stdout_input", .files = {kA, kB, {"dl", "", "n1.k", true}},
       .args = {"a.c", "-e", "dl", "b.c"}, .err = "tarvex: input file b.c is the output file\n",
       .status = 1, .options = {.stdout_to = "b.c"}},
      {.id = "dangling_link_chain",
       .files = {warns, {"d1", "", "d2", true}, {"d2", "", "n.k", true}},
       .args = {"-o", "n.k", "-e", "d1", "w.c"},
       .err = "tarvex: error file d1 is the output file\n", .status = 1, .written = {{"n.k", ""}}},
      {.id = "dangling_link_up_from_its_folder",
       .files = {warns, {"sub/", ""}, {"sub/dl", "", "../n.k", true}},
       .args = {"-o", "n.k", "-e", "sub/dl", "w.c"},
       .err = "tarvex: error file sub/dl is the output file\n", .status = 1,
       .written = {{"n.k", ""}}},
  };
  // clang-format on
  for (const Case& c : cases) CheckAsEachUser(c);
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
  const std::string w_part = Prologue() + Heading("w.c") + "s = {@S \"ab";
  const std::string w_doc = w_part + "\"}\nx;\n" + kClosing;

  // clang-format off
  const std::vector<Case> cases = {
      {.id = "stdout_is_input", .files = {kA}, .args = {"a.c"},
       .err = "tarvex: input file a.c is the output file\n", .status = 1,
       .options = {.stdout_to = "a.c"}},
      {.id = "stdout_is_second_input", .files = {kA, kB}, .args = {"b.c", "a.c"},
       .err = "tarvex: input file a.c is the output file\n", .status = 1,
       .options = {.stdout_to = "a.c"}},
      {.id = "stdout_wrote_document_before_o", .files = {kA, kB},
       .args = {"a.c", "-o", "out.k", "b.c"}, .err = "tarvex: input file b.c is the output file\n",
       .status = 1, .options = {.stdout_to = "b.c"}},
      // -e going on in standard output's file takes it for the reports.
      {.id = "stdout_is_e_file", .files = {warns, out}, .args = {"-e", "out.k", "w.c"}, .status = 1,
       .written = {{"out.k", "old text\ntarvex: error file out.k is the output file\n"}},
       .options = {.stdout_to = "out.k"}},
      {.id = "stdout_is_later_e_file", .files = {kA, warns, out, hard},
       .args = {"a.c", "-o", "o.k", "-e", "h.k", "w.c"},
       .err = "tarvex a.c 2,0: error file h.k is the output file\n", .status = 1,
       .written = {{"o.k", ""}, {"out.k", "old text\n" + document.substr(0, document.size() - kClosing.size())},
           {"h.k", "old text\n" + document.substr(0, document.size() - kClosing.size())}},
       .options = {.stdout_to = "out.k"}},
      // The refusal cannot go into the input either: nothing is written.
      {.id = "stderr_is_input", .files = {kA}, .args = {"a.c"}, .status = 1,
       .options = {.stderr_to = "a.c"}},
      {.id = "raw_stderr_is_input", .files = {kA}, .args = {"-r", "-i", "a.c", "-o", "out.k"},
       .status = 1, .options = {.stderr_to = "a.c"}},
      {.id = "stderr_is_o_file", .files = {kA, out}, .args = {"-o", "out.k", "a.c"}, .status = 1,
       .written = {{"out.k", "old text\ntarvex: error file out.k is the output file\n"}},
       .options = {.stderr_to = "out.k"}},
      // Standard error counts for the rest of the run once a file has been
      // converted while reports went there, whatever -e comes after.
      {.id = "stderr_took_reports_before_e", .files = {warns, kB},
       .args = {"w.c", "-e", "log", "b.c"}, .out = w_part, .status = 1,
       .options = {.stderr_to = "b.c"}},
      {.id = "stderr_by_name_after_e", .files = {warns},
       .args = {"w.c", "-e", "log", "/dev/stderr"}, .out = w_part, .status = 1,
       .written = {{"err.k", ""}}, .options = {.stderr_to = "err.k"}},
      {.id = "o_names_stderr_after_e", .files = {kA, kB, out, warns},
       .args = {"w.c", "-e", "log", "-o", "out.k", "b.c"}, .out = w_part + "\"}\nx;\n", .status = 1,
       .written = {{"out.k", "old text\n" + warning},
           {"log", "tarvex w.c 3,0: error file out.k is the output file\n"}},
       .options = {.stderr_to = "out.k"}},
      // A conversion that made no report leaves standard error's file none.
      {.id = "o_names_stderr_after_quiet_file", .files = {kA, kB, out},
       .args = {"a.c", "-e", "log", "-o", "out.k", "b.c"},
       .out = Prologue() + Heading("a.c") + "int a;\n", .status = 0,
       .written = {{"log", ""}, {"out.k", "old text\n" + kPageBreak + Heading("b.c") + "int b;\n" + kClosing}},
       .options = {.stderr_to = "out.k"}},

      // Where the document never goes to standard output, or reports never
      // to standard error, these share nothing with the run.
      {.id = "o_before_input_stdout_is_input", .files = {kA}, .args = {"-o", "out.k", "a.c"},
       .status = 0, .written = {{"out.k", document}}, .options = {.stdout_to = "a.c"}},
      {.id = "raw_stdout_is_input", .files = {kA}, .args = {"-r", "-i", "a.c", "-o", "out.k"},
       .status = 0, .written = {{"out.k", "int a;\n"}}, .options = {.stdout_to = "a.c"}},
      {.id = "e_before_input_stderr_is_input", .files = {kA}, .args = {"-e", "e.log", "a.c"},
       .out = document, .status = 0, .written = {{"e.log", ""}}, .options = {.stderr_to = "a.c"}},
      // In raw mode the input is converted at the end, when reports go to -e;
      // the document goes on in standard error's file.
      {.id = "raw_o_names_stderr_after_e", .files = {kA, out},
       .args = {"-r", "-i", "a.c", "-e", "e.log", "-o", "out.k"}, .status = 0,
       .written = {{"e.log", ""}, {"out.k", "old text\nint a;\n"}},
       .options = {.stderr_to = "out.k"}},
      // Two opens of one file, as ">both 2>both" makes, are not joined.
      {.id = "stdout_and_stderr_one_file", .files = {warns}, .args = {"w.c"}, .status = 1,
       .written = {{"both", "tarvex: standard output is the error file\n"}},
       .options = {.stdout_to = "both", .stderr_to = "both"}},
      {.id = "stdout_and_stderr_joined", .files = {warns}, .args = {"w.c"}, .status = 0,
       .written = {{"both", warning + w_doc}},
       .options = {.stdout_to = "both", .stderr_joined = true}},
  };
  // clang-format on
  for (const Case& c : cases) CheckAsEachUser(c);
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
      {.id = "stderr_is_input", .files = {warns}, .args = {"-e", "/dev/full", "w.c"}, .out = w_part,
       .status = 1, .options = {.stderr_to = "w.c"}},
      {.id = "stderr_is_later_input", .files = {warns, kB},
       .args = {"-e", "/dev/full", "w.c", "b.c"}, .out = w_part, .status = 1,
       .options = {.stderr_to = "b.c"}},
      {.id = "stderr_is_o_file", .files = {warns, out},
       .args = {"-e", "/dev/full", "-o", "out.k", "w.c"}, .status = 1,
       .written = {{"out.k", "old text\n" + w_part}}, .options = {.stderr_to = "out.k"}},
      // Standard error took the report before the -o open, which then
      // refuses its file.
      {.id = "stderr_is_later_o_file", .files = {warns, kB, out},
       .args = {"-e", "/dev/full", "w.c", "-o", "out.k", "b.c"},
       .out = w_doc.substr(0, w_doc.size() - kClosing.size()), .status = 1,
       .written = {{"out.k", "old text\n" + warning + "tarvex w.c 3,0: error file out.k is the output file\n"}},
       .options = {.stderr_to = "out.k"}},
      // Each report would be read back and warn again, for ever.
      {.id = "no_runaway", .files = {{"x'.c", "int c = 'x;\n"}},
       .args = {"-e", "/dev/full", "x'.c"},
       .out = Prologue() + Heading("x'.c") + "int c = {@L \"x;", .status = 1,
       .options = {.stderr_to = "x'.c", .file_size = 64 * 1024}},
      // Standard output's file, opened apart: no safe place either.
      {.id = "stderr_shares_stdout", .files = {warns}, .args = {"-e", "/dev/full", "w.c"},
       .status = 1, .written = {{"both", w_part}},
       .options = {.stdout_to = "both", .stderr_to = "both"}},
      // Places that are safe, as before; the failed write makes the status 1.
      {.id = "stderr_joined_to_stdout", .files = {warns}, .args = {"-e", "/dev/full", "w.c"},
       .status = 1, .written = {{"both", warning + w_doc}},
       .options = {.stdout_to = "both", .stderr_joined = true}},
      {.id = "stderr_closed", .files = {warns}, .args = {"-e", "/dev/full", "w.c"}, .out = w_doc,
       .status = 1, .options = {.stderr_closed = true}},
  };
  // clang-format on
  for (const Case& c : cases) CheckAsEachUser(c);
}

// A link made while the run goes on is met at the next act, which refuses
// the collision before reading or emptying the file, and drops the document
// not yet written where its file is the one in conflict.
TEST(CliTest, CollisionSeenOnlyByTheOpen) {
  const File warns{"w.c", "s = \"ab\nx;\n"};
  const File to_k{"late", "", "n.k", true};
  const std::string fifo_done = kPageBreak + Heading("fifo.c");
  const std::string a_done = Prologue() + Heading("a.c") + "int a;\n" + fifo_done;
  const std::string w_done = Prologue() + Heading("w.c") + "s = {@S \"ab\"}\nx;\n" + fifo_done;
  const std::string warning = "tarvex w.c 2,0: unterminated C string\n";

  // clang-format off
  const std::vector<Case> cases = {
      {.id = "input_links_to_o_file", .files = {}, .args = {"-o", "n.k", "fifo.c", "late"},
       .err = "tarvex fifo.c 1,0: input file late is the output file\n", .status = 1,
       .written = {{"n.k", ""}}, .made_while_reading_fifo = {to_k}},
      // Once the document went to standard output, an input linked to its
      // file is refused at its read, after the files before it.
      {.id = "input_links_to_stdout_file", .files = {kA, kB},
       .args = {"a.c", "fifo.c", "b.c", "late.c"},
       .err = "tarvex b.c 2,0: input file late.c is the output file\n", .status = 1,
       .written = {{"doc", ""}}, .options = {.stdout_to = "doc"},
       .made_while_reading_fifo = {{"late.c", "", "doc", true}}},
      // The report that ends the run meets the names as they are then: none
      // goes into standard error's file where an input is linked to it.
      {.id = "last_report_into_a_linked_input", .files = {kA},
       .args = {"a.c", "fifo.c", "-x", "late.c"}, .status = 1, .written = {{"doc", ""}},
       .options = {.stdout_to = "doc", .stderr_joined = true},
       .made_while_reading_fifo = {{"late.c", "", "doc", true}}},
      // The refusal cannot go into the -e file an input now names: it goes
      // to standard error.
      {.id = "input_links_to_e_file", .files = {warns},
       .args = {"-e", "n.k", "w.c", "fifo.c", "late"}, .out = w_done,
       .err = "tarvex fifo.c 1,0: input file late is the error file\n", .status = 1,
       .written = {{"n.k", warning}}, .made_while_reading_fifo = {to_k}},
      {.id = "o_links_to_input", .files = {kA}, .args = {"a.c", "fifo.c", "-o", "late"},
       .out = a_done, .err = "tarvex fifo.c 1,0: input file a.c is the output file\n", .status = 1,
       .made_while_reading_fifo = {{"late", "", "a.c", true}}},
      {.id = "e_links_to_input", .files = {kA}, .args = {"a.c", "fifo.c", "-e", "late"},
       .out = a_done, .err = "tarvex fifo.c 1,0: input file a.c is the error file\n", .status = 1,
       .made_while_reading_fifo = {{"late", "", "a.c", true}}},
      // Standard error took a report, or the -e file could not take one:
      // it keeps REPORTS from then on.
      {.id = "input_links_to_stderr_before_e", .files = {warns},
       .args = {"w.c", "-e", "e.log", "fifo.c", "late.c"}, .out = w_done, .status = 1,
       .written = {{"e.log", "tarvex fifo.c 1,0: input file late.c is the error file\n"}, {"err.k", warning}},
       .options = {.stderr_to = "err.k"},
       .made_while_reading_fifo = {{"late.c", "", "err.k", true}}},
      // The refusal would go into the input it refuses: nothing is written.
      {.id = "input_links_to_stderr_after_fallback", .files = {warns},
       .args = {"-e", "/dev/full", "w.c", "fifo.c", "late.c"}, .out = w_done, .status = 1,
       .written = {{"err.k", warning}}, .options = {.stderr_to = "err.k"},
       .made_while_reading_fifo = {{"late.c", "", "err.k", true}}},
  };
  // clang-format on
  for (const Case& c : cases) CheckAsEachUser(c);
}

// An input named anywhere on the line is never written, also where a link
// made while the run goes on leads an -o or -e name to it: the open
// compares the file it reached with every input the line names, resolved
// again then, before emptying it. A report never goes into such an input
// through standard error either.
TEST(CliTest, NoWriteReachesAnInputTheLineNames) {
  const File w{"w.c", "char *s = \"open;\nint y;\n"};
  const std::string fifo_doc = Prologue() + Heading("fifo.c");
  const std::string warning = "tarvex w.c 2,0: unterminated C string\n";

  // clang-format off
  const std::vector<Case> cases = {
      {.id = "o_hard_link_to_later_input", .files = {kA}, .args = {"fifo.c", "-o", "out.k", "a.c"},
       .out = fifo_doc, .err = "tarvex fifo.c 1,0: input file a.c is the output file\n",
       .status = 1, .written = {{"out.k", kA.text}},
       .made_while_reading_fifo = {HardLink("out.k", kA)}},
      {.id = "o_symbolic_link_to_later_input", .files = {kA},
       .args = {"fifo.c", "-o", "out.k", "a.c"}, .out = fifo_doc,
       .err = "tarvex fifo.c 1,0: input file a.c is the output file\n", .status = 1,
       .made_while_reading_fifo = {SymbolicLink("out.k", kA)}},
      {.id = "e_symbolic_link_to_later_input", .files = {w}, .args = {"fifo.c", "-e", "log", "w.c"},
       .out = fifo_doc, .err = "tarvex fifo.c 1,0: input file w.c is the error file\n", .status = 1,
       .made_while_reading_fifo = {SymbolicLink("log", w)}},
      // Standard error is the file of a second -i or of a raw-mode file
      // parameter: the refusal has no safe place, and nothing is written.
      {.id = "stderr_is_second_i", .files = {kA, kB},
       .args = {"-r", "-i", "a.c", "-o", "out", "-i", "b.c"}, .status = 1, .written = {{"out", ""}},
       .options = {.stderr_to = "b.c", .stderr_opening = Opening::kReadWrite}},
      {.id = "stderr_is_raw_file_parameter", .files = {kA, kB},
       .args = {"-r", "-i", "a.c", "-o", "out", "b.c"}, .status = 1, .written = {{"out", ""}},
       .options = {.stderr_to = "b.c"}},
      {.id = "stderr_is_input_after_V", .files = {kA}, .args = {"-V", "a.c"}, .status = 1,
       .options = {.stderr_to = "a.c"}},
      // A file converted while reports went to standard error, with no
      // report, leaves its file none: an input linked to it later is read.
      {.id = "quiet_conversion_leaves_stderr", .files = {kA},
       .args = {"a.c", "-e", "e.log", "fifo.c", "late.c"},
       .out = Prologue() + Heading("a.c") + "int a;\n" + kPageBreak + Heading("fifo.c") +
           kPageBreak + Heading("late.c") + kClosing, .status = 0,
       .written = {{"e.log", ""}, {"err.k", ""}}, .options = {.stderr_to = "err.k"},
       .made_while_reading_fifo = {{"late.c", "", "err.k", true}}},
  };
  // clang-format on
  for (const Case& c : cases) CheckAsEachUser(c);
}

// Standard error named by -e, in several ways: reports go on there, also
// where the shell joined it to standard output after the document went
// there (standard error writes at once, the document in blocks); a refusal
// names the first -e that continued it.
TEST(CliTest, StandardErrorNamedAgain) {
  const File warns{"w.c", "s = \"ab\nx;\n"};
  const std::string w_doc = Prologue() + Heading("w.c") + "s = {@S \"ab\"}\nx;\n";
  const std::string warning = "tarvex w.c 2,0: unterminated C string\n";
  // clang-format off
  const std::vector<Case> cases = {
      {.id = "joined_e_dev_stderr_after_document", .files = {warns},
       .args = {"w.c", "-e", "/dev/stderr", "w.c"}, .status = 0,
       .written = {{"log", warning + warning + w_doc + kPageBreak + Heading("w.c") +
           "s = {@S \"ab\"}\nx;\n" + kClosing}},
       .options = {.stdout_to = "log", .stdout_opening = Opening::kEmpty, .stderr_joined = true}},
      {.id = "refusal_names_first_e", .files = {warns},
       .args = {"w.c", "-e", "/dev/stderr", "-e", "/proc/self/fd/2", "-o", "err.k"}, .out = w_doc,
       .status = 1,
       .written = {{"err.k", warning + "tarvex w.c 3,0: error file /dev/stderr is the output file\n"}},
       .options = {.stderr_to = "err.k"}},
  };
  // clang-format on
  for (const Case& c : cases) CheckAsEachUser(c);
}

// Each act meets the names as they are at that moment: links made while the
// run waits for a FIFO's writer are met by the next read, report or last
// flush, and the document not yet written is dropped where its file is the
// one in conflict. The shapes of a hostile user's runs.
TEST(CliTest, EachActMeetsTheNamesAsTheyAreThen) {
  const File warns{"w.c", "s = \"ab\nx;\n"};
  const File p{"p.txt", "old p text\n"};
  const std::string fifo_doc = Prologue() + Heading("fifo.c");
  const std::string w_part = fifo_doc + kPageBreak + Heading("w.c") + "s = {@S \"ab";
  const std::string warning = "tarvex w.c 2,0: unterminated C string\n";
  const RunOptions stdout_p{.stdout_to = "p.txt", .stdout_opening = Opening::kReadWrite};
  const RunOptions stderr_p{.stderr_to = "p.txt", .stderr_opening = Opening::kReadWrite};

  // clang-format off
  const std::vector<Case> cases = {
      // The read: n1 now names standard output's file.
      {.id = "read_of_input_linked_to_stdout", .files = {kA, p}, .args = {"a.c", "fifo.c", "n1"},
       .err = "tarvex fifo.c 1,0: input file n1 is the output file\n", .status = 1,
       .written = {{"n1", p.text}}, .options = stdout_p,
       .made_while_reading_fifo = {HardLink("n1", p)}},
      // The last flush, after -V.
      {.id = "last_flush_after_V", .files = {kA, p}, .args = {"a.c", "fifo.c", "-V", "n1"},
       .err = "tarvex fifo.c 1,0: " + kVersion +
           "\ntarvex fifo.c 1,0: input file n1 is the output file\n", .status = 1,
       .written = {{"n1", p.text}}, .options = stdout_p,
       .made_while_reading_fifo = {HardLink("n1", p)}},
      // The last flush of the -o file, which an input names now.
      {.id = "last_flush_of_o_file", .files = {kA, kB},
       .args = {"-o", "out", "a.c", "fifo.c", "b.c"},
       .err = "tarvex b.c 2,0: input file a.c is the output file\n", .status = 1,
       .written = {{"out", ""}, {"a.c", ""}},
       .made_while_reading_fifo = {{"a.c", "", "out", false}}},
      // The -o file moved over an input's name.
      {.id = "last_flush_after_move", .files = {kA, kB},
       .args = {"-o", "out", "a.c", "fifo.c", "b.c"},
       .err = "tarvex b.c 2,0: input file a.c is the output file\n", .status = 1,
       .written = {{"a.c", ""}}, .made_while_reading_fifo = {{"a.c", "", "out", false, true}}},
      // A report into the -e file an input names now goes to standard
      // error, with the refusal.
      {.id = "report_into_linked_e_file", .files = {warns},
       .args = {"-e", "log", "fifo.c", "w.c", "-V", "n1"}, .out = w_part,
       .err = warning + "tarvex w.c 2,0: input file n1 is the error file\n", .status = 1,
       .written = {{"log", ""}, {"n1", ""}}, .made_while_reading_fifo = {{"n1", "", "log", false}}},
      // A report into standard error's file, which an input names now:
      // nowhere safe, nothing written.
      {.id = "report_into_linked_stderr", .files = {warns, p},
       .args = {"fifo.c", "w.c", "-x", "n1"}, .out = w_part, .status = 1,
       .written = {{"n1", p.text}}, .options = stderr_p,
       .made_while_reading_fifo = {HardLink("n1", p)}},
      {.id = "report_into_stderr_linked_later_input", .files = {warns},
       .args = {"fifo.c", "w.c", "late.c"}, .out = w_part, .status = 1,
       .written = {{"err.k", ""}, {"late.c", ""}}, .options = {.stderr_to = "err.k"},
       .made_while_reading_fifo = {{"late.c", "", "err.k", false}}},
      // The first write into the -o file, after a FIFO wait.
      {.id = "first_write_into_linked_o_file", .files = {kA},
       .args = {"fifo.c", "-o", "out.k", "late.c"}, .out = fifo_doc,
       .err = "tarvex fifo.c 1,0: input file late.c is the output file\n", .status = 1,
       .written = {{"out.k", ""}}, .made_while_reading_fifo = {{"late.c", "", "out.k", true}}},
  };
  // clang-format on
  for (const Case& c : cases) CheckAsEachUser(c);
}

// A file the run read keeps INPUT when no name reaches it any more: moved
// while the run waits for a FIFO's writer over the name -o then opens.
TEST(CliTest, ReadInputMovedOverTheOutputName) {
  Sandbox sandbox;
  sandbox.Create("a.c", kA.text);
  const std::vector<File> moves = {{"x", "", "a.c", false, true}};
  RunOptions options{.while_running = MakeLinksWhileReadingFifo(moves, sandbox)};
  RunResult result = sandbox.Run({"a.c", "fifo.c", "-o", "x"}, options);
  EXPECT_EQ(result.err, "tarvex fifo.c 1,0: input file a.c is the output file\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(ReadFile(sandbox.Path("x")), kA.text);
}

// A file an input names at the start keeps INPUT when the name is taken
// for another file while the run waits: no report goes into it, here
// standard error's file.
TEST(CliTest, InputNamedAtTheStartKeepsItsRole) {
  Sandbox sandbox;
  sandbox.Create("a.c", kA.text);
  const std::string keep = sandbox.Path("keep.c");
  ASSERT_EQ(link(sandbox.Path("a.c").c_str(), keep.c_str()), 0);
  const std::vector<File> links = {{"a.c", "", "b.c", true}};
  RunOptions options{.stderr_to = "a.c",
                     .while_running = MakeLinksWhileReadingFifo(links, sandbox)};
  RunResult result = sandbox.Run({"fifo.c", "-x", "a.c"}, options);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(ReadFile(keep), kA.text);
}

// The report that ends the run meets the names as they are then, though
// warnings before it met them as the first warning of the conversion did:
// here a link made after that warning, while the FIFO's text was read.
TEST(CliTest, LastReportAfterWarningsMeetsTheNamesAgain) {
  Sandbox sandbox;
  const std::string fifo = sandbox.Path("fifo.c");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string err = sandbox.Create("err.k");
  const std::string warning = "tarvex fifo.c 2,0: unterminated C string\n";
  const std::string text = "s = \"ab\nx;\n";
  int fd = -1;
  bool written = false;
  RunOptions options{.stderr_to = "err.k", .while_running = [&] {
                       if (fd < 0) fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                       if (fd < 0) return false;  // until the run opens the FIFO
                       if (!written) {
                         written = write(fd, text.data(), text.size()) == ssize_t(text.size());
                         return false;
                       }
                       if (ReadFile(err).empty()) return false;  // until the warning is made
                       fs::create_hard_link(err, sandbox.Path("late.c"));
                       close(fd);
                       return true;
                     }};
  RunResult result = sandbox.Run({"fifo.c", "-x", "late.c"}, options);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(ReadFile(err), warning);
}

// A name that cannot be looked up, here longer than the system takes, may
// name any file: every open for writing and every document beginning in a
// regular file is refused, naming it.
TEST(CliTest, NameThatCannotBeLookedUp) {
  std::string long_a;
  while (long_a.size() < 5000) long_a += "./";
  long_a += "a.c";
  const std::string refusal = "tarvex: input file " + long_a + " is the output file\n";
  // clang-format off
  const std::vector<Case> cases = {
      {.id = "o_file", .files = {kA}, .args = {"-o", "a.c", long_a}, .err = refusal, .status = 1},
      {.id = "o_other_file", .files = {kA}, .args = {"-o", "out.k", long_a}, .err = refusal,
       .status = 1, .written = {{"out.k", ""}}},
      // A name through a file that is no folder names no file at all.
      {.id = "o_other_file_name_through_a_file", .files = {kA}, .args = {"-o", "out.k", "a.c/x"},
       .err = "tarvex: cannot open input file a.c/x\n", .status = 1, .written = {{"out.k", ""}}},
      {.id = "e_file", .files = {kA}, .args = {"-e", "a.c", long_a},
       .err = "tarvex: input file " + long_a + " is the error file\n", .status = 1},
      {.id = "stdout_file", .files = {kA}, .args = {long_a}, .err = refusal, .status = 1,
       .written = {{"out.k", ""}}, .options = {.stdout_to = "out.k"}},
      // A socket loses nothing: the open of the input fails as ever.
      {.id = "stdout_socket", .files = {kA}, .args = {long_a},
       .err = "tarvex: cannot open input file " + long_a + "\n", .status = 1,
       .options = {.stdout_to = kSocket}},
  };
  // clang-format on
  for (const Case& c : cases) Check(c);
}

// Reports in standard output's socket or pipe: it loses nothing, so the two
// streams may share it.
TEST(CliTest, ReportsIntoTheDocumentsSocket) {
  const File warns{"w.c", "s = \"ab\nx;\n"};
  Check({"e_dev_stdout_socket",
         {warns},
         {"-e", "/dev/stdout", "w.c"},
         "tarvex w.c 2,0: unterminated C string\n" + Prologue() + Heading("w.c") +
             "s = {@S \"ab\"}\nx;\n" + kClosing,
         "",
         0,
         {},
         {.stdout_to = kSocket}});
}

// Run by a user who may not open every file, as root may: standard output's
// file, which the shell opened with more rights, by name, or an input. A
// name for standard output still goes on in the stream, and a name that
// reaches it is refused where an input names it. The suite often runs as
// root, for whom every access succeeds.
TEST(CliTest, AsAUserWhoMayNotOpenEveryFile) {
  const bool root = geteuid() == 0;
  const uid_t user = OtherUser();
  if (root && user == 0) GTEST_SKIP() << "no other user can reach the build folder";
  const std::string document = Prologue() + Heading("b.c") + "int b;\n" + kPageBreak +
                               Heading("a.c") + "int a;\n" + kClosing;
  struct Shape {
    std::vector<std::string> args;
    std::string doc;
    std::string err;
    int status;
  };
  const std::vector<Shape> shapes = {
      {{"b.c", "-o", "doc", "a.c"}, "kept\n" + document, "", 0},
      {{"b.c", "-o", "doc", "a.c", "-x", "doc"},
       "kept\n",
       "tarvex: input file doc is the output file\n",
       1},
      {{"b.c", "-o", "/dev/stdout", "a.c", "-e", "a.c"},
       "kept\n" + document.substr(0, document.size() - kClosing.size()),
       "tarvex a.c 2,0: input file a.c is the error file\n",
       1},
      {{"b.c", "-o", "doc", "unread.c", "-e", "a.c", "a.c"},
       "kept\n" + Prologue() + Heading("b.c") + "int b;\n",
       "tarvex b.c 2,0: cannot open input file unread.c\n",
       1},
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.args[2]);
    Sandbox sandbox;
    sandbox.Create("a.c", kA.text);
    sandbox.Create("b.c", kB.text);
    const std::string unread = sandbox.Create("unread.c", "int u;\n");
    const std::string doc = sandbox.Create("doc", "kept\n");
    ASSERT_TRUE(!root || sandbox.GiveTo(user));
    ASSERT_EQ(chmod(unread.c_str(), 0), 0);
    RunResult result =
        sandbox.Run(shape.args, {.stdout_to = "doc", .user = user, .stdout_mode = 0444});
    EXPECT_EQ(ReadFile(doc), shape.doc);
    EXPECT_EQ(result.err, shape.err);
    EXPECT_EQ(result.status, shape.status);
    EXPECT_EQ(ReadFile(sandbox.Path("a.c")), kA.text);
  }
}

// A user who may not search a folder cannot look up a name in it, which may
// then reach any file: here a hard link to it from a folder the user may
// search. An open for writing, and the document beginning in a regular
// file, are refused. And where a restrictive umask leaves a new -e file
// unopenable by name, a later -e for it goes on in what the run holds.
TEST(CliTest, AsAUserWhoMayNotSearchEveryFolder) {
  const bool root = geteuid() == 0;
  const uid_t user = OtherUser();
  if (root && user == 0) GTEST_SKIP() << "no other user can reach the build folder";
  const std::string refusal = "tarvex: input file locked/a.c is the output file\n";
  struct Shape {
    std::vector<std::string> args;
    RunOptions options;
    std::string err;
  };
  const std::vector<Shape> shapes = {
      {{"-o", "pub/a.lnk", "locked/a.c"}, {}, refusal},
      {{"locked/a.c"}, {.stdout_to = "pub/a.lnk"}, refusal},
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.args[0]);
    Sandbox sandbox;
    const std::string a = sandbox.Create("locked/a.c", kA.text);
    sandbox.Create("pub/");
    ASSERT_EQ(link(a.c_str(), sandbox.Path("pub/a.lnk").c_str()), 0);
    ASSERT_TRUE(!root || sandbox.GiveTo(user));
    ASSERT_EQ(chmod(sandbox.Path("locked").c_str(), 0), 0);
    RunOptions options = shape.options;
    options.user = user;
    RunResult result = sandbox.Run(shape.args, options);
    EXPECT_EQ(result.err, shape.err);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(ReadFile(sandbox.Path("pub/a.lnk")), kA.text);
    ASSERT_EQ(chmod(sandbox.Path("locked").c_str(), 0755), 0);
  }

  const File warns{"w.c", "s = \"ab\nx;\n"};
  const std::string warning = "tarvex w.c 2,0: unterminated C string\n";
  const std::string w_doc = Prologue() + Heading("w.c") + "s = {@S \"ab\"}\nx;\n";
  Case again{.id = "umask_777_e_again",
             .files = {warns},
             .args = {"-e", "x", "w.c", "-e", "y", "w.c", "-e", "x", "w.c"},
             .out = w_doc + kPageBreak + Heading("w.c") + "s = {@S \"ab\"}\nx;\n" + kPageBreak +
                    Heading("w.c") + "s = {@S \"ab\"}\nx;\n" + kClosing,
             .status = 0,
             .written = {{"x", warning + warning}, {"y", warning}},
             .options = {.user = user, .umask = 0777}};
  Case collision{.id = "umask_777_o_then_e",
                 .files = {warns},
                 .args = {"-o", "out", "-e", "out", "w.c"},
                 .err = "tarvex: error file out is the output file\n",
                 .status = 1,
                 .written = {{"out", ""}},
                 .options = {.user = user, .umask = 0777}};
  for (const Case& c : {again, collision}) {
    SCOPED_TRACE(c.id);
    Sandbox sandbox;
    sandbox.Create("w.c", warns.text);
    ASSERT_TRUE(!root || sandbox.GiveTo(user));
    RunResult result = sandbox.Run(c.args, c.options);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.status, c.status);
    for (const File& file : c.written) {
      ASSERT_EQ(chmod(sandbox.Path(file.name).c_str(), 0644), 0);
      EXPECT_EQ(ReadFile(sandbox.Path(file.name)), file.text) << file.name;
    }
  }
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
      {.id = "o_names_stdout_file", .files = {kA, kept}, .args = {"a.c", "-o", "log"}, .status = 0,
       .written = {{"log", "kept\n" + DocumentOf({a_doc})}}, .options = appended},
      {.id = "o_names_stdout_file_emptied_by_shell", .files = {kA, kept},
       .args = {"a.c", "-o", "log"}, .status = 0, .written = {{"log", DocumentOf({a_doc})}},
       .options = emptied},
      {.id = "o_dev_stdout", .files = {kA, kB, kept}, .args = {"a.c", "-o", "/dev/stdout", "b.c"},
       .status = 0, .written = {{"log", "kept\n" + DocumentOf({a_doc, b_doc})}},
       .options = appended},
      {.id = "o_dev_fd_1", .files = {kA, kept}, .args = {"-o", "/dev/fd/1", "a.c"}, .status = 0,
       .written = {{"log", "kept\n" + DocumentOf({a_doc})}}, .options = appended},
      {.id = "o_proc_self_fd_1", .files = {kA, kept}, .args = {"-o", "/proc/self/fd/1", "a.c"},
       .status = 0, .written = {{"log", "kept\n" + DocumentOf({a_doc})}}, .options = appended},
      {.id = "o_symbolic_link_to_stdout_file", .files = {kA, kept, SymbolicLink("l.k", kept)},
       .args = {"-o", "l.k", "a.c"}, .status = 0,
       .written = {{"log", "kept\n" + DocumentOf({a_doc})}}, .options = appended},
      {.id = "o_hard_link_to_stdout_file", .files = {kA, kept, HardLink("h.k", kept)},
       .args = {"-o", "h.k", "a.c"}, .status = 0,
       .written = {{"log", "kept\n" + DocumentOf({a_doc})}, {"h.k", "kept\n" + DocumentOf({a_doc})}},
       .options = appended},
      {.id = "raw_o_dev_stdout", .files = {kA, kept},
       .args = {"-r", "-i", "a.c", "-o", "/dev/stdout"}, .status = 0,
       .written = {{"log", "kept\n" + a_raw}}, .options = appended},
      {.id = "raw_o_dev_stdout_read_write", .files = {kA, {"log", long_log}},
       .args = {"-r", "-i", "a.c", "-o", "/dev/stdout"}, .status = 0,
       .written = {{"log", a_raw + long_log.substr(a_raw.size())}},
       .options = {.stdout_to = "log", .stdout_opening = Opening::kReadWrite}},

      // Reports go on in standard error's file, or in an earlier -e file
      // where it left off.
      {.id = "e_dev_stderr", .files = {warns, {"elog", "kept\n"}},
       .args = {"-e", "/dev/stderr", "w.c"}, .out = DocumentOf({w_doc}), .status = 0,
       .written = {{"elog", "kept\n" + warning}}, .options = {.stderr_to = "elog"}},
      {.id = "e_names_stderr_file", .files = {warns, kB}, .args = {"w.c", "-e", "err.k", "b.c"},
       .out = DocumentOf({w_doc, b_doc}), .status = 0, .written = {{"err.k", warning}},
       .options = {.stderr_to = "err.k"}},
      {.id = "e_same_file_twice", .files = {warns, kB},
       .args = {"-e", "log", "w.c", "-e", "log", "b.c"}, .out = DocumentOf({w_doc, b_doc}),
       .status = 0, .written = {{"log", warning}}},
      {.id = "e_same_file_twice_both_warn", .files = {warns},
       .args = {"-e", "log", "w.c", "-e", "./log", "w.c"}, .out = DocumentOf({w_doc, w_doc}),
       .status = 0, .written = {{"log", warning + warning}}},
      {.id = "e_earlier_file_again", .files = {warns, kB},
       .args = {"-e", "log", "w.c", "-e", "e2", "b.c", "-e", "./log", "w.c"},
       .out = DocumentOf({w_doc, b_doc, w_doc}), .status = 0,
       .written = {{"log", warning + warning}, {"e2", ""}}},
      {.id = "e_dev_stdout_beside_o", .files = {warns, kept},
       .args = {"-o", "out.k", "-e", "/dev/stdout", "w.c"}, .status = 0,
       .written = {{"log", "kept\n" + warning}, {"out.k", DocumentOf({w_doc})}},
       .options = appended},
      {.id = "o_dev_stderr_beside_e", .files = {kA, kept},
       .args = {"-e", "e.log", "-o", "/dev/stderr", "a.c"}, .status = 0,
       .written = {{"log", "kept\n" + DocumentOf({a_doc})}, {"e.log", ""}},
       .options = {.stderr_to = "log"}},

      // Streams the shell joined stay joined, in both modes.
      {.id = "raw_joined", .files = {kA}, .args = {"-r", "-i", "a.c", "-o", "/dev/stdout"},
       .status = 0, .written = {{"log", a_raw}}, .options = joined},
      {.id = "raw_joined_warning", .files = {warns},
       .args = {"-r", "-i", "w.c", "-o", "/dev/stdout"}, .status = 0,
       .written = {{"log", warning + w_raw}}, .options = joined},
      {.id = "joined_o_names_their_file", .files = {warns}, .args = {"-o", "log", "w.c"},
       .status = 0, .written = {{"log", warning + DocumentOf({w_doc})}}, .options = joined},
      {.id = "joined_e_dev_stdout", .files = {warns}, .args = {"-e", "/dev/stdout", "w.c"},
       .status = 0, .written = {{"log", warning + DocumentOf({w_doc})}}, .options = joined},

      // A socket cannot be opened again by name.
      {.id = "socket_raw_o_dev_stdout", .files = {kA},
       .args = {"-r", "-i", "a.c", "-o", "/dev/stdout"}, .out = a_raw, .status = 0,
       .options = socket},
      {.id = "socket_o_dev_stdout_after_input", .files = {kA, kB},
       .args = {"a.c", "-o", "/dev/stdout", "b.c"}, .out = DocumentOf({a_doc, b_doc}), .status = 0,
       .options = socket},
      {.id = "socket_e_dev_stdout", .files = {warns},
       .args = {"-r", "-e", "/dev/stdout", "-i", "w.c", "-o", "out.k"}, .out = warning, .status = 0,
       .written = {{"out.k", w_raw}}, .options = socket},

      // Still refused, before anything is written.
      {.id = "o_dev_stdout_is_input", .files = {kA}, .args = {"-o", "/dev/stdout", "a.c"},
       .err = "tarvex: input file a.c is the output file\n", .status = 1,
       .options = {.stdout_to = "a.c"}},
      {.id = "e_dev_stdout_takes_document", .files = {warns, kept},
       .args = {"-e", "/dev/stdout", "w.c"}, .status = 1,
       .written = {{"log", "kept\ntarvex: error file /dev/stdout is the output file\n"}},
       .options = appended},
      // -o continuing standard output sends the document there as well.
      {.id = "e_dev_stdout_after_o_dev_stdout", .files = {warns, kept},
       .args = {"-o", "/dev/stdout", "-e", "/dev/stdout", "w.c"},
       .err = "tarvex: error file /dev/stdout is the output file\n", .status = 1,
       .options = appended},
      {.id = "o_dev_stderr_takes_reports", .files = {kA, kept},
       .args = {"-o", "/dev/stderr", "a.c"}, .status = 1,
       .written = {{"log", "kept\ntarvex: error file /dev/stderr is the output file\n"}},
       .options = {.stderr_to = "log"}},
      // The refusal names the error file as -e named it.
      {.id = "o_dev_stderr_after_e_names_it", .files = {kA, kept},
       .args = {"-e", "./log", "-o", "/dev/stderr", "a.c"}, .status = 1,
       .written = {{"log", "kept\ntarvex: error file ./log is the output file\n"}},
       .options = {.stderr_to = "log"}},

      // A name for standard output makes its file the document's: no -e
      // goes there; and a FIFO nobody reads is not opened again, which would
      // wait for a reader for ever.
      {.id = "e_names_stdout_after_o_dev_stdout", .files = {warns, kept},
       .args = {"-o", "/dev/stdout", "-e", "log", "w.c"},
       .err = "tarvex: error file log is the output file\n", .status = 1, .options = appended},
      {.id = "o_dev_stdout_closed_pipe", .files = {kA}, .args = {"-o", "/dev/stdout", "a.c"},
       .status = 128 + SIGPIPE, .options = {.stdout_to = kClosedPipe}},
      {.id = "o_dev_stdout_closed_fifo", .files = {kA}, .args = {"-o", "/dev/stdout", "a.c"},
       .status = 128 + SIGPIPE, .options = {.stdout_to = kClosedFifo}},

      // No report goes into an input through standard error, however the
      // shell opened it: nothing is written.
      {.id = "stderr_read_write_is_input", .files = {kA}, .args = {"a.c"}, .status = 1,
       .options = stderr_read_write},
      {.id = "raw_stderr_read_write_is_input", .files = {kA},
       .args = {"-r", "-i", "a.c", "-o", "out.k"}, .status = 1, .options = stderr_read_write},
      {.id = "stderr_emptied_is_input", .files = {kA}, .args = {"a.c"}, .status = 1,
       .written = {{"a.c", ""}},
       .options = {.stderr_to = "a.c", .stderr_opening = Opening::kEmpty}},
      // Reports left standard error before anything was written there: the
      // refusals go to the -e file.
      {.id = "stderr_is_input_other_refusal", .files = {kA, kB},
       .args = {"-e", "e.log", "a.c", "b.c", "-o", "b.c"},
       .out = DocumentOf({a_doc, b_doc}).substr(0, DocumentOf({a_doc, b_doc}).size() - kClosing.size()),
       .status = 1, .written = {{"e.log", "tarvex b.c 2,0: input file b.c is the output file\n"}},
       .options = stderr_read_write},
      {.id = "e_dev_stderr_is_input", .files = {kA},
       .args = {"-e", "e.log", "a.c", "-e", "/dev/stderr"},
       .out = Prologue() + Heading("a.c") + a_raw, .status = 1,
       .written = {{"e.log", "tarvex a.c 2,0: input file a.c is the error file\n"}},
       .options = stderr_read_write},
      // The input comes after the collision on the line.
      {.id = "refusal_before_the_input", .files = {kA},
       .args = {"-r", "-o", "/dev/stderr", "-i", "a.c"}, .status = 1,
       .options = {.stderr_to = "a.c"}},
      {.id = "usage_error_before_the_input", .files = {kA},
       .args = {"-o", "x.k", "-o", "y.k", "a.c"}, .status = 1, .written = {{"x.k", ""}},
       .options = stderr_read_write},
      {.id = "refusal_before_the_input_read_write", .files = {kA, kB},
       .args = {"-e", "e.log", "b.c", "-o", "b.c", "a.c"},
       .out = Prologue() + Heading("b.c") + "int b;\n", .status = 1,
       .written = {{"e.log", "tarvex b.c 2,0: input file b.c is the output file\n"}},
       .options = stderr_read_write},
  };
  // clang-format on
  for (Case& c : cases) {
    c.options.file_size = 1 << 20;
    c.options.time_limit = 60;
    Check(c);
  }
}

// A chain of links to a file the run has created reaches it as far as the
// system follows links (40): the -e open refuses it, with a.c's document
// written and n.k empty; one link more, and the open itself fails.
TEST(CliTest, LinksAsFarAsTheSystemFollows) {
  const std::string a_part = Prologue() + Heading("a.c") + "int a;\n";
  for (int links : {39, 40, 41}) {
    Case c{.id = "chain_of_" + std::to_string(links),
           .files = {kA, kB},
           .args = {"a.c", "-o", "n.k", "-e", "c1", "b.c"},
           .out = a_part,
           .err = "tarvex a.c 2,0: error file c1 is the output file\n",
           .status = 1,
           .written = {{"n.k", ""}}};
    for (int i = 1; i <= links; ++i) {
      std::string to = i == links ? "n.k" : "c" + std::to_string(i + 1);
      c.files.push_back({"c" + std::to_string(i), "", to, true});
    }
    if (links > 40) c.err = "tarvex a.c 2,0: cannot open error file c1\n";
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

}  // namespace
