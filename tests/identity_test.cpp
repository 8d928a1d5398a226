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
      {"o_before_input", {kA}, {"-o", "a.c", "a.c"}, "", o_is_a, 1},
      {"o_after_input", {kA}, {"a.c", "-o", "a.c"}, a_doc, a_end + o_is_a.substr(8), 1},
      {"o_relative_name", {kA}, {"-o", "a.c", "./a.c"}, "",
       "tarvex: input file ./a.c is the output file\n", 1},
      {"o_hard_link", {kA, hard}, {"a.c", "-oh.c"}, a_doc, a_end + o_is_a.substr(8), 1},
      {"o_symbolic_link", {kA, sym}, {"-o", "l.c", "a.c"}, "", o_is_a, 1},
      {"o_names_a_later_input", {kA, old}, {"-o", "x", "a.c", "x"}, "",
       "tarvex: input file x is the output file\n", 1},
      {"e_before_input", {kA}, {"-e", "a.c", "a.c"}, "", e_is_a, 1},
      {"e_after_input", {kA}, {"a.c", "-ea.c"}, a_doc, a_end + e_is_a.substr(8), 1},
      {"e_hard_link", {kA, hard}, {"-e", "h.c", "a.c"}, "",
       "tarvex: input file a.c is the error file\n", 1},
      {"e_symbolic_link", {kA, sym}, {"l.c", "-e", "a.c"},
       Prologue() + Heading("l.c") + "int a;\n", "tarvex l.c 2,0: input file l.c is the error file\n", 1},
      // The open that is not refused empties its file; the refusal goes
      // where reports go.
      {"e_names_output", {warns, both}, {"-o", "both.k", "-e", "both.k", "w.c"}, "",
       "tarvex: error file both.k is the output file\n", 1, {{"both.k", ""}}},
      {"o_names_error_file", {warns, both}, {"-e", "./both.k", "-o", "both.k", "w.c"}, "", "", 1,
       {{"both.k", "tarvex: error file ./both.k is the output file\n"}}},

      {"raw_o_names_input", {kA}, {"-r", "-i", "a.c", "-o", "a.c"}, "",
       "tarvex a.c 1,0: input file a.c is the output file\n", 1},
      {"raw_i_names_output", {kA}, {"-r", "-o", "a.c", "-i", "a.c"}, "", o_is_a, 1},
      {"raw_o_symbolic_link", {kA, sym}, {"-r", "-o", "l.c", "-i", "a.c"}, "", o_is_a, 1},
      {"raw_e_names_input", {kA}, {"-r", "-i", "a.c", "-e", "a.c", "-o", "out.k"}, "",
       "tarvex a.c 1,0: input file a.c is the error file\n", 1},
      // An input named later is found at the open that creates it, which
      // leaves the new file empty.
      {"input_made_by_earlier_e", {kA}, {"-e", "n.c", "-e", "e.log", "n.c"}, "",
       "tarvex: input file n.c is the error file\n", 1, {{"n.c", ""}}},
      {"o_names_earlier_e_file", {warns, both}, {"-e", "both.k", "-e", "e.log", "-o", "./both.k", "w.c"},
       "", "", 1, {{"both.k", ""}, {"e.log", "tarvex: error file both.k is the output file\n"}}},
      {"raw_e_hard_link", {kA, hard}, {"-r", "-e", "h.c", "-i", "a.c", "-o", "out.k"}, "",
       e_is_a, 1},

      // No open writes a file that an input names, wherever the input
      // stands: past a fault, past -V, as the value of a refused -i.
      {"input_past_unknown_flag", {kA}, {"-o", "a.c", "-x", "a.c"}, "", o_is_a, 1},
      {"input_past_missing_input", {kA}, {"-o", "a.c", "nosuch.c", "a.c"}, "", o_is_a, 1},
      {"input_past_V", {kA}, {"-e", "a.c", "-V", "a.c"}, "", e_is_a, 1},
      {"input_in_refused_i", {kA, kB}, {"-r", "-i", "b.c", "-o", "a.c", "-i", "a.c"}, "",
       "tarvex b.c 1,0: input file a.c is the output file\n", 1},
      {"raw_file_parameter", {kA, kB}, {"-r", "-i", "b.c", "-e", "a.c", "a.c"}, "",
       "tarvex b.c 1,0: input file a.c is the error file\n", 1},
      {"i_outside_raw_mode", {kA}, {"-o", "a.c", "-i", "a.c"}, "", o_is_a, 1},
      {"stops_at_V", {kA}, {"a.c", "-V", "-o", "a.c"}, Prologue() + Heading("a.c") + "int a;\n",
       "tarvex a.c 2,0: " + kVersion + "\n", 0},
      {"input_past_raw_mode_check", {kA}, {"-r", "-o", "a.c", "-n", "-i", "a.c"}, "", o_is_a, 1},
      // The values of -p, -f, -s and -v name no input.
      {"value_of_p_is_no_input", {kA}, {"-p", "fixed", "-o", "fixed", "a.c"}, "", "", 0,
       {{"fixed", Prologue() + Heading("a.c") + "int a;\n" + kClosing}}},
      {"value_of_s_is_no_input", {kA}, {"-s", "9p", "-o", "9p", "a.c"}, "", "", 0,
       {{"9p", Prologue() + Heading("a.c") + "int a;\n" + kClosing}}},
      {"value_of_f_is_no_input", {kA}, {"-f", "Courier", "-o", "Courier", "a.c"}, "", "", 0,
       {{"Courier", Prologue() + Heading("a.c") + "int a;\n" + kClosing}}},
      {"value_of_v_is_no_input", {kA}, {"-v", "1.1fx", "-o", "1.1fx", "a.c"}, "", "", 0,
       {{"1.1fx", Prologue() + Heading("a.c") + "int a;\n" + kClosing}}},
      // Where an open fails, it says so.
      {"o_into_no_folder", {kB}, {"-o", "nodir/x", "b.c", "-e", "b.c"}, "",
       "tarvex: cannot open output file nodir/x\n", 1},
      {"o_dangling_link_into_no_folder", {kB, {"dl", "", "nodir/x", true}},
       {"-o", "dl", "b.c", "-e", "b.c"}, "", "tarvex: cannot open output file dl\n", 1},
      {"stops_at_missing_value", {kA}, {"-e", "a.c", "-o"}, "",
       "", 1, {{"a.c", "tarvex: usage: -o<filename>\n"}}},

      // A file the run creates, or a link to no file yet, is known at its
      // open, which refuses the collision: the new file stays empty, and
      // nothing else is lost.
      {"o_names_new_file_parameter", {}, {"-o", "x", "x"}, "",
       "tarvex: input file x is the output file\n", 1, {{"x", ""}}},
      {"o_and_e_name_one_new_file", {warns}, {"-o", "n.k", "-e", "n.k", "w.c"}, "",
       "tarvex: error file n.k is the output file\n", 1, {{"n.k", ""}}},
      {"e_after_input_names_new_o", {warns}, {"-o", "n.k", "w.c", "-e", "./n.k"}, "",
       "tarvex w.c 2,0: unterminated C string\ntarvex w.c 3,0: error file ./n.k is the output file\n",
       1, {{"n.k", Prologue() + Heading("w.c") + "s = {@S \"ab\"}\nx;\n"}}},
      {"input_is_new_e_file", {warns}, {"-e", "q.log", "w.c", "q.log"}, "",
       "tarvex: input file q.log is the error file\n", 1, {{"q.log", ""}}},
      {"input_made_by_e_then_o", {warns, kB}, {"-e", "log", "w.c", "log", "-o", "log", "b.c"}, "",
       "tarvex: input file log is the error file\n", 1, {{"log", ""}}},
      {"input_links_to_new_o_file", {{"link", "", "n.k", true}}, {"-o", "n.k", "link"}, "",
       "tarvex: input file link is the output file\n", 1, {{"n.k", ""}}},
      {"o_dangling_link_names_later_input", {{"dl", "", "n.k", true}}, {"-o", "dl", "n.k"}, "",
       "tarvex: input file n.k is the output file\n", 1, {{"n.k", ""}}},
      {"e_dangling_link_before_stdout_input", {kA, kB, {"dl", "", "n1.k", true}},
       {"a.c", "-e", "dl", "b.c"}, "", "tarvex: input file b.c is the output file\n", 1, {},
       {.stdout_to = "b.c"}},
      {"dangling_link_chain", {warns, {"d1", "", "d2", true}, {"d2", "", "n.k", true}},
       {"-o", "n.k", "-e", "d1", "w.c"}, "", "tarvex: error file d1 is the output file\n", 1,
       {{"n.k", ""}}},
      {"dangling_link_up_from_its_folder", {warns, {"sub/", ""}, {"sub/dl", "", "../n.k", true}},
       {"-o", "n.k", "-e", "sub/dl", "w.c"}, "",
       "tarvex: error file sub/dl is the output file\n", 1, {{"n.k", ""}}},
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
      {"stdout_is_input", {kA}, {"a.c"}, "", "tarvex: input file a.c is the output file\n", 1, {},
       {.stdout_to = "a.c"}},
      {"stdout_is_second_input", {kA, kB}, {"b.c", "a.c"}, "",
       "tarvex: input file a.c is the output file\n", 1, {}, {.stdout_to = "a.c"}},
      {"stdout_wrote_document_before_o", {kA, kB}, {"a.c", "-o", "out.k", "b.c"}, "",
       "tarvex: input file b.c is the output file\n", 1, {}, {.stdout_to = "b.c"}},
      // -e going on in standard output's file takes it for the reports.
      {"stdout_is_e_file", {warns, out}, {"-e", "out.k", "w.c"}, "", "", 1,
       {{"out.k", "old text\ntarvex: error file out.k is the output file\n"}},
       {.stdout_to = "out.k"}},
      {"stdout_is_later_e_file", {kA, warns, out, hard}, {"a.c", "-o", "o.k", "-e", "h.k", "w.c"},
       "", "tarvex a.c 2,0: error file h.k is the output file\n", 1,
       {{"o.k", ""}, {"out.k", "old text\n" + document.substr(0, document.size() - kClosing.size())},
        {"h.k", "old text\n" + document.substr(0, document.size() - kClosing.size())}},
       {.stdout_to = "out.k"}},
      // The refusal cannot go into the input either: nothing is written.
      {"stderr_is_input", {kA}, {"a.c"}, "", "", 1, {}, {.stderr_to = "a.c"}},
      {"raw_stderr_is_input", {kA}, {"-r", "-i", "a.c", "-o", "out.k"}, "", "", 1, {},
       {.stderr_to = "a.c"}},
      {"stderr_is_o_file", {kA, out}, {"-o", "out.k", "a.c"}, "", "", 1,
       {{"out.k", "old text\ntarvex: error file out.k is the output file\n"}},
       {.stderr_to = "out.k"}},
      // Standard error counts for the rest of the run once a file has been
      // converted while reports went there, whatever -e comes after.
      {"stderr_took_reports_before_e", {warns, kB}, {"w.c", "-e", "log", "b.c"}, w_part, "", 1, {},
       {.stderr_to = "b.c"}},
      {"stderr_by_name_after_e", {warns}, {"w.c", "-e", "log", "/dev/stderr"}, w_part, "", 1,
       {{"err.k", ""}}, {.stderr_to = "err.k"}},
      {"o_names_stderr_after_e", {kA, kB, out, warns}, {"w.c", "-e", "log", "-o", "out.k", "b.c"},
       w_part + "\"}\nx;\n", "", 1,
       {{"out.k", "old text\n" + warning},
        {"log", "tarvex w.c 3,0: error file out.k is the output file\n"}},
       {.stderr_to = "out.k"}},
      // A conversion that made no report leaves standard error's file none.
      {"o_names_stderr_after_quiet_file", {kA, kB, out}, {"a.c", "-e", "log", "-o", "out.k", "b.c"},
       Prologue() + Heading("a.c") + "int a;\n", "", 0,
       {{"log", ""}, {"out.k", "old text\n" + kPageBreak + Heading("b.c") + "int b;\n" + kClosing}},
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
      // Two opens of one file, as ">both 2>both" makes, are not joined.
      {"stdout_and_stderr_one_file", {warns}, {"w.c"}, "", "", 1,
       {{"both", "tarvex: standard output is the error file\n"}},
       {.stdout_to = "both", .stderr_to = "both"}},
      {"stdout_and_stderr_joined", {warns}, {"w.c"}, "", "", 0,
       {{"both", warning + w_doc}}, {.stdout_to = "both", .stderr_joined = true}},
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
      {"stderr_is_input", {warns}, {"-e", "/dev/full", "w.c"}, w_part, "", 1, {},
       {.stderr_to = "w.c"}},
      {"stderr_is_later_input", {warns, kB}, {"-e", "/dev/full", "w.c", "b.c"}, w_part, "", 1, {},
       {.stderr_to = "b.c"}},
      {"stderr_is_o_file", {warns, out}, {"-e", "/dev/full", "-o", "out.k", "w.c"}, "", "", 1,
       {{"out.k", "old text\n" + w_part}}, {.stderr_to = "out.k"}},
      // Standard error took the report before the -o open, which then
      // refuses its file.
      {"stderr_is_later_o_file", {warns, kB, out}, {"-e", "/dev/full", "w.c", "-o", "out.k", "b.c"},
       w_doc.substr(0, w_doc.size() - kClosing.size()), "", 1,
       {{"out.k", "old text\n" + warning + "tarvex w.c 3,0: error file out.k is the output file\n"}},
       {.stderr_to = "out.k"}},
      // Each report would be read back and warn again, for ever.
      {"no_runaway", {{"x'.c", "int c = 'x;\n"}}, {"-e", "/dev/full", "x'.c"},
       Prologue() + Heading("x'.c") + "int c = {@L \"x;", "", 1, {},
       {.stderr_to = "x'.c", .file_size = 64 * 1024}},
      // Standard output's file, opened apart: no safe place either.
      {"stderr_shares_stdout", {warns}, {"-e", "/dev/full", "w.c"}, "", "", 1,
       {{"both", w_part}}, {.stdout_to = "both", .stderr_to = "both"}},
      // Places that are safe, as before; the failed write makes the status 1.
      {"stderr_joined_to_stdout", {warns}, {"-e", "/dev/full", "w.c"}, "", "", 1,
       {{"both", warning + w_doc}}, {.stdout_to = "both", .stderr_joined = true}},
      {"stderr_closed", {warns}, {"-e", "/dev/full", "w.c"}, w_doc, "", 1, {},
       {.stderr_closed = true}},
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
      {"input_links_to_o_file", {}, {"-o", "n.k", "fifo.c", "late"}, "",
       "tarvex fifo.c 1,0: input file late is the output file\n", 1, {{"n.k", ""}}, {}, {to_k}},
      // Once the document went to standard output, an input linked to its
      // file is refused at its read, after the files before it.
      {"input_links_to_stdout_file", {kA, kB}, {"a.c", "fifo.c", "b.c", "late.c"}, "",
       "tarvex b.c 2,0: input file late.c is the output file\n", 1, {{"doc", ""}},
       {.stdout_to = "doc"},
       {{"late.c", "", "doc", true}}},
      // The report that ends the run meets the names as they are then: none
      // goes into standard error's file where an input is linked to it.
      {"last_report_into_a_linked_input", {kA}, {"a.c", "fifo.c", "-x", "late.c"}, "", "", 1,
       {{"doc", ""}}, {.stdout_to = "doc", .stderr_joined = true},
       {{"late.c", "", "doc", true}}},
      // The refusal cannot go into the -e file an input now names: it goes
      // to standard error.
      {"input_links_to_e_file", {warns}, {"-e", "n.k", "w.c", "fifo.c", "late"}, w_done,
       "tarvex fifo.c 1,0: input file late is the error file\n", 1, {{"n.k", warning}}, {},
       {to_k}},
      {"o_links_to_input", {kA}, {"a.c", "fifo.c", "-o", "late"}, a_done,
       "tarvex fifo.c 1,0: input file a.c is the output file\n", 1, {}, {},
       {{"late", "", "a.c", true}}},
      {"e_links_to_input", {kA}, {"a.c", "fifo.c", "-e", "late"}, a_done,
       "tarvex fifo.c 1,0: input file a.c is the error file\n", 1, {}, {},
       {{"late", "", "a.c", true}}},
      // Standard error took a report, or the -e file could not take one:
      // it keeps REPORTS from then on.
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
      {"o_hard_link_to_later_input", {kA}, {"fifo.c", "-o", "out.k", "a.c"}, fifo_doc,
       "tarvex fifo.c 1,0: input file a.c is the output file\n", 1, {{"out.k", kA.text}}, {},
       {HardLink("out.k", kA)}},
      {"o_symbolic_link_to_later_input", {kA}, {"fifo.c", "-o", "out.k", "a.c"}, fifo_doc,
       "tarvex fifo.c 1,0: input file a.c is the output file\n", 1, {}, {},
       {SymbolicLink("out.k", kA)}},
      {"e_symbolic_link_to_later_input", {w}, {"fifo.c", "-e", "log", "w.c"}, fifo_doc,
       "tarvex fifo.c 1,0: input file w.c is the error file\n", 1, {}, {},
       {SymbolicLink("log", w)}},
      // Standard error is the file of a second -i or of a raw-mode file
      // parameter: the refusal has no safe place, and nothing is written.
      {"stderr_is_second_i", {kA, kB}, {"-r", "-i", "a.c", "-o", "out", "-i", "b.c"}, "", "", 1,
       {{"out", ""}}, {.stderr_to = "b.c", .stderr_opening = Opening::kReadWrite}},
      {"stderr_is_raw_file_parameter", {kA, kB}, {"-r", "-i", "a.c", "-o", "out", "b.c"}, "", "",
       1, {{"out", ""}}, {.stderr_to = "b.c"}},
      {"stderr_is_input_after_V", {kA}, {"-V", "a.c"}, "", "", 1, {}, {.stderr_to = "a.c"}},
      // A file converted while reports went to standard error, with no
      // report, leaves its file none: an input linked to it later is read.
      {"quiet_conversion_leaves_stderr", {kA}, {"a.c", "-e", "e.log", "fifo.c", "late.c"},
       Prologue() + Heading("a.c") + "int a;\n" + kPageBreak + Heading("fifo.c") + kPageBreak +
           Heading("late.c") + kClosing,
       "", 0, {{"e.log", ""}, {"err.k", ""}}, {.stderr_to = "err.k"},
       {{"late.c", "", "err.k", true}}},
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
      {"joined_e_dev_stderr_after_document", {warns}, {"w.c", "-e", "/dev/stderr", "w.c"}, "",
       "", 0, {{"log", warning + warning + w_doc + kPageBreak + Heading("w.c") +
                "s = {@S \"ab\"}\nx;\n" + kClosing}},
       {.stdout_to = "log", .stdout_opening = Opening::kEmpty, .stderr_joined = true}},
      {"refusal_names_first_e", {warns},
       {"w.c", "-e", "/dev/stderr", "-e", "/proc/self/fd/2", "-o", "err.k"}, w_doc, "", 1,
       {{"err.k", warning + "tarvex w.c 3,0: error file /dev/stderr is the output file\n"}},
       {.stderr_to = "err.k"}},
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
      {"read_of_input_linked_to_stdout", {kA, p}, {"a.c", "fifo.c", "n1"}, "",
       "tarvex fifo.c 1,0: input file n1 is the output file\n", 1, {{"n1", p.text}}, stdout_p,
       {HardLink("n1", p)}},
      // The last flush, after -V.
      {"last_flush_after_V", {kA, p}, {"a.c", "fifo.c", "-V", "n1"}, "",
       "tarvex fifo.c 1,0: " + kVersion + "\ntarvex fifo.c 1,0: input file n1 is the output file\n",
       1, {{"n1", p.text}}, stdout_p, {HardLink("n1", p)}},
      // The last flush of the -o file, which an input names now.
      {"last_flush_of_o_file", {kA, kB}, {"-o", "out", "a.c", "fifo.c", "b.c"}, "",
       "tarvex b.c 2,0: input file a.c is the output file\n", 1, {{"out", ""}, {"a.c", ""}}, {},
       {{"a.c", "", "out", false}}},
      // The -o file moved over an input's name.
      {"last_flush_after_move", {kA, kB}, {"-o", "out", "a.c", "fifo.c", "b.c"}, "",
       "tarvex b.c 2,0: input file a.c is the output file\n", 1, {{"a.c", ""}}, {},
       {{"a.c", "", "out", false, true}}},
      // A report into the -e file an input names now goes to standard
      // error, with the refusal.
      {"report_into_linked_e_file", {warns}, {"-e", "log", "fifo.c", "w.c", "-V", "n1"}, w_part,
       warning + "tarvex w.c 2,0: input file n1 is the error file\n", 1,
       {{"log", ""}, {"n1", ""}}, {}, {{"n1", "", "log", false}}},
      // A report into standard error's file, which an input names now:
      // nowhere safe, nothing written.
      {"report_into_linked_stderr", {warns, p}, {"fifo.c", "w.c", "-x", "n1"}, w_part, "", 1,
       {{"n1", p.text}}, stderr_p, {HardLink("n1", p)}},
      {"report_into_stderr_linked_later_input", {warns}, {"fifo.c", "w.c", "late.c"}, w_part, "", 1,
       {{"err.k", ""}, {"late.c", ""}}, {.stderr_to = "err.k"}, {{"late.c", "", "err.k", false}}},
      // The first write into the -o file, after a FIFO wait.
      {"first_write_into_linked_o_file", {kA}, {"fifo.c", "-o", "out.k", "late.c"}, fifo_doc,
       "tarvex fifo.c 1,0: input file late.c is the output file\n", 1, {{"out.k", ""}}, {},
       {{"late.c", "", "out.k", true}}},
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
      {"o_file", {kA}, {"-o", "a.c", long_a}, "", refusal, 1},
      {"o_other_file", {kA}, {"-o", "out.k", long_a}, "", refusal, 1, {{"out.k", ""}}},
      // A name through a file that is no folder names no file at all.
      {"o_other_file_name_through_a_file", {kA}, {"-o", "out.k", "a.c/x"}, "",
       "tarvex: cannot open input file a.c/x\n", 1, {{"out.k", ""}}},
      {"e_file", {kA}, {"-e", "a.c", long_a}, "",
       "tarvex: input file " + long_a + " is the error file\n", 1},
      {"stdout_file", {kA}, {long_a}, "", refusal, 1, {{"out.k", ""}}, {.stdout_to = "out.k"}},
      // A socket loses nothing: the open of the input fails as ever.
      {"stdout_socket", {kA}, {long_a}, "", "tarvex: cannot open input file " + long_a + "\n", 1,
       {}, {.stdout_to = kSocket}},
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
  Case again{"umask_777_e_again",
             {warns},
             {"-e", "x", "w.c", "-e", "y", "w.c", "-e", "x", "w.c"},
             w_doc + kPageBreak + Heading("w.c") + "s = {@S \"ab\"}\nx;\n" + kPageBreak +
                 Heading("w.c") + "s = {@S \"ab\"}\nx;\n" + kClosing,
             "",
             0,
             {{"x", warning + warning}, {"y", warning}},
             {.user = user, .umask = 0777}};
  Case collision{"umask_777_o_then_e",
                 {warns},
                 {"-o", "out", "-e", "out", "w.c"},
                 "",
                 "tarvex: error file out is the output file\n",
                 1,
                 {{"out", ""}},
                 {.user = user, .umask = 0777}};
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
      {"e_same_file_twice_both_warn", {warns}, {"-e", "log", "w.c", "-e", "./log", "w.c"},
       DocumentOf({w_doc, w_doc}), "", 0, {{"log", warning + warning}}},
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
      {"e_dev_stdout_takes_document", {warns, kept}, {"-e", "/dev/stdout", "w.c"}, "", "", 1,
       {{"log", "kept\ntarvex: error file /dev/stdout is the output file\n"}}, appended},
      // -o continuing standard output sends the document there as well.
      {"e_dev_stdout_after_o_dev_stdout", {warns, kept},
       {"-o", "/dev/stdout", "-e", "/dev/stdout", "w.c"}, "",
       "tarvex: error file /dev/stdout is the output file\n", 1, {}, appended},
      {"o_dev_stderr_takes_reports", {kA, kept}, {"-o", "/dev/stderr", "a.c"}, "", "", 1,
       {{"log", "kept\ntarvex: error file /dev/stderr is the output file\n"}},
       {.stderr_to = "log"}},
      // The refusal names the error file as -e named it.
      {"o_dev_stderr_after_e_names_it", {kA, kept}, {"-e", "./log", "-o", "/dev/stderr", "a.c"}, "",
       "", 1, {{"log", "kept\ntarvex: error file ./log is the output file\n"}},
       {.stderr_to = "log"}},

      // A name for standard output makes its file the document's: no -e
      // goes there; and a FIFO nobody reads is not opened again, which would
      // wait for a reader for ever.
      {"e_names_stdout_after_o_dev_stdout", {warns, kept}, {"-o", "/dev/stdout", "-e", "log", "w.c"},
       "", "tarvex: error file log is the output file\n", 1, {}, appended},
      {"o_dev_stdout_closed_pipe", {kA}, {"-o", "/dev/stdout", "a.c"}, "", "", 128 + SIGPIPE, {},
       {.stdout_to = kClosedPipe}},
      {"o_dev_stdout_closed_fifo", {kA}, {"-o", "/dev/stdout", "a.c"}, "", "", 128 + SIGPIPE, {},
       {.stdout_to = kClosedFifo}},

      // No report goes into an input through standard error, however the
      // shell opened it: nothing is written.
      {"stderr_read_write_is_input", {kA}, {"a.c"}, "", "", 1, {}, stderr_read_write},
      {"raw_stderr_read_write_is_input", {kA}, {"-r", "-i", "a.c", "-o", "out.k"}, "", "", 1, {},
       stderr_read_write},
      {"stderr_emptied_is_input", {kA}, {"a.c"}, "", "", 1, {{"a.c", ""}},
       {.stderr_to = "a.c", .stderr_opening = Opening::kEmpty}},
      // Reports left standard error before anything was written there: the
      // refusals go to the -e file.
      {"stderr_is_input_other_refusal", {kA, kB}, {"-e", "e.log", "a.c", "b.c", "-o", "b.c"},
       DocumentOf({a_doc, b_doc}).substr(0, DocumentOf({a_doc, b_doc}).size() - kClosing.size()),
       "", 1, {{"e.log", "tarvex b.c 2,0: input file b.c is the output file\n"}},
       stderr_read_write},
      {"e_dev_stderr_is_input", {kA}, {"-e", "e.log", "a.c", "-e", "/dev/stderr"},
       Prologue() + Heading("a.c") + a_raw, "", 1,
       {{"e.log", "tarvex a.c 2,0: input file a.c is the error file\n"}}, stderr_read_write},
      // The input comes after the collision on the line.
      {"refusal_before_the_input", {kA}, {"-r", "-o", "/dev/stderr", "-i", "a.c"}, "", "", 1, {},
       {.stderr_to = "a.c"}},
      {"usage_error_before_the_input", {kA}, {"-o", "x.k", "-o", "y.k", "a.c"}, "", "", 1,
       {{"x.k", ""}}, stderr_read_write},
      {"refusal_before_the_input_read_write", {kA, kB}, {"-e", "e.log", "b.c", "-o", "b.c", "a.c"},
       Prologue() + Heading("b.c") + "int b;\n", "", 1,
       {{"e.log", "tarvex b.c 2,0: input file b.c is the output file\n"}}, stderr_read_write},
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
    Case c{"chain_of_" + std::to_string(links),
           {kA, kB},
           {"a.c", "-o", "n.k", "-e", "c1", "b.c"},
           a_part,
           "tarvex a.c 2,0: error file c1 is the output file\n",
           1,
           {{"n.k", ""}}};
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
