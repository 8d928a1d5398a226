// The built program under faults of its surroundings: writes and reads that
// fail part way, closed standard streams, limits on open files and file size.
#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/program_harness.h"

namespace {

// About 1 MiB of text that converts to many output blocks.
std::string LargeText() {
  std::string text;
  while (text.size() < 1024 * 1024) text += "int value = 42; /* a comment */ char c = 'x';\n";
  return text;
}

std::size_t Count(std::string_view text, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string_view::npos;
       at = text.find(what, at + what.size())) {
    ++n;
  }
  return n;
}

// The line a report's prefix names, "tarvex NAME LINE,COLUMN: ...".
long ReportedLine(const std::string& report, const std::string& name) {
  std::string start = "tarvex " + name + " ";
  if (!report.starts_with(start)) return -1;
  return std::stol(report.substr(start.size()));
}

// A write that fails after earlier blocks went out ends the run at once:
// one report, status 1, and neither the rest of the input nor any later file
// is read (the report's position lies inside the large file).
TEST(FaultTest, WriteFailsPartWay) {
  // Below the document's size, and above what a coverage build's profile files need.
  const rlim_t kFileSizeLimit = 512 * 1024;
  Sandbox sandbox;
  const std::string text = LargeText();
  const long lines = static_cast<long>(Count(text, "\n"));
  sandbox.Create("large.c", text);
  sandbox.Create("small.c", "int a;\n");
  struct Case {
    const char* id;
    std::vector<std::string> args;
    RunOptions options;
    std::string report;
  };
  // clang-format off
  const std::vector<Case> cases = {
      // The missing file would be reported if the run went on past the failure.
      {"stdout_full", {"large.c", "missing.c"}, {.stdout_to = "/dev/full"},
       "cannot write standard output\n"},
      {"o_full", {"-o", "/dev/full", "small.c", "large.c", "missing.c"}, {},
       "cannot write output file /dev/full\n"},
      {"raw_o_full", {"-r", "-i", "large.c", "-o", "/dev/full"}, {},
       "cannot write output file /dev/full\n"},
      // SIGXFSZ as a shell leaves it: the limit is a failed write, not a death.
      {"o_past_file_size_limit", {"-o", "out", "large.c", "missing.c"}, {.file_size = kFileSizeLimit},
       "cannot write output file out\n"},
      {"raw_o_past_file_size_limit", {"-r", "-i", "large.c", "-o", "out"}, {.file_size = kFileSizeLimit},
       "cannot write output file out\n"},
      {"stdout_past_file_size_limit", {"large.c", "missing.c"},
       {.stdout_to = "out", .file_size = kFileSizeLimit}, "cannot write standard output\n"},
      {"stdout_closed_pipe_sigpipe_ignored", {"large.c", "missing.c"},
       {.stdout_to = kClosedPipe, .ignore_sigpipe = true}, "cannot write standard output\n"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    RunResult result = sandbox.Run(c.args, c.options);
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.err.ends_with(c.report)) << result.err;
    EXPECT_EQ(Count(result.err, "\n"), 1u) << result.err;
    long line = ReportedLine(result.err, "large.c");
    EXPECT_GT(line, 0) << result.err;
    EXPECT_LT(line, lines) << result.err;
  }
}

// An -e file that cannot take a report is not the last word: the reports
// after a later -e reach that file.
TEST(FaultTest, ReportsReachTheErrorFileNamedAfterOneThatFailed) {
  Sandbox sandbox;
  sandbox.Create("w.c", "s = \"ab\nx;\n");
  RunResult result =
      sandbox.Run({"-e", "/dev/full", "w.c", "-e", "log", "w.c"}, {.stdout_to = "/dev/null"});
  EXPECT_EQ(ReadFile(sandbox.Path("log")), "tarvex w.c 2,0: unterminated C string\n")
      << "standard error: " << result.err;
}

// A producer that never stops, behind a FIFO: a failed write ends the run
// while the producer is still writing, rather than when it ends.
TEST(FaultTest, WriteFailsWhileInputGoesOn) {
  Sandbox sandbox;
  const std::string fifo = sandbox.Path("fifo.c");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string line = "int value = 42; /* a comment */\n";
  std::size_t written = 0;
  const std::size_t kLimit = 64 << 20;  // bounds the test if the run does not stop
  std::thread producer([&] {
    FILE* f = std::fopen(fifo.c_str(), "w");
    if (f == nullptr) return;
    while (written < kLimit && std::fwrite(line.data(), 1, line.size(), f) == line.size()) {
      written += line.size();
    }
    std::fclose(f);
  });
  signal(SIGPIPE, SIG_IGN);  // the producer learns of the end by EPIPE
  RunResult result = sandbox.Run({"-r", "-i", "fifo.c", "-o", "/dev/full"});
  producer.join();
  signal(SIGPIPE, SIG_DFL);
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(result.err.ends_with("cannot write output file /dev/full\n")) << result.err;
  EXPECT_LT(written, kLimit);
}

// With standard output closed, the first file opened takes its descriptor:
// the run must fail rather than lose the document or write it into the input.
// A run that writes no document does not care.
TEST(FaultTest, StandardOutputClosed) {
  Sandbox sandbox;
  sandbox.Create("small.c", "int a;\n");
  RunResult result = sandbox.Run({"small.c"}, {.stdout_to = kClosed});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "tarvex small.c 2,0: cannot write standard output\n");
  EXPECT_EQ(ReadFile(sandbox.Path("small.c")), "int a;\n");
  EXPECT_EQ(sandbox.Run({"-V"}, {.stdout_to = kClosed}).status, 0);
  // Named as the output, it is the same failed write.
  for (const std::string name : {"/dev/stdout", "/proc/self/fd/1"}) {
    result = sandbox.Run({"-o", name, "small.c"}, {.stdout_to = kClosed});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "tarvex small.c 2,0: cannot write output file " + name + "\n");
  }
}

// With standard error closed, the output file opened first takes its
// descriptor: the reports must not end up inside the document.
TEST(FaultTest, StandardErrorClosed) {
  Sandbox sandbox;
  sandbox.Create("at.c", "s = \"a\tb\";\nx@y\n");
  RunResult result =
      sandbox.Run({"-o", "out", "at.c"}, {.stdout_to = "/dev/null", .stderr_closed = true});
  EXPECT_EQ(result.status, 1);
  const std::string doc = ReadFile(sandbox.Path("out"));
  EXPECT_TRUE(doc.starts_with("@SysInclude")) << doc;
  EXPECT_TRUE(doc.ends_with("s = {@S \"a\\\\tb\"};\nx")) << doc;

  // The document written to it by name fails; a report to it fails too,
  // which makes the status 1 at the end.
  sandbox.Create("w.c", "s = \"ab\nx;\n");
  result = sandbox.Run({"-o", "/dev/stderr", "w.c"}, {.stderr_closed = true});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  result = sandbox.Run({"-e", "/dev/stderr", "w.c"}, {.stderr_closed = true});
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(result.out.ends_with("@End @Text\n")) << result.out;
  // What holds it is empty, and no file of the run: read and written by
  // name, it collides with nothing.
  result =
      sandbox.Run({"/dev/stderr", "-e", "/dev/stderr", "/dev/stderr"}, {.stderr_closed = true});
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(result.out.ends_with("@DP\n@End @Text\n")) << result.out;
}

// A read that fails is not taken for the end of the input.
TEST(FaultTest, ReadFails) {
  Sandbox sandbox;
  // Reading this file from its start fails: nothing is mapped at address 0.
  const std::string name = "/proc/self/mem";
  for (const auto& args :
       std::vector<std::vector<std::string>>{{name}, {"-r", "-i", name, "-o", "out"}}) {
    SCOPED_TRACE(args[0]);
    RunResult result = sandbox.Run(args, {.stdout_to = "/dev/null"});
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.err.ends_with("cannot read input file " + name + "\n")) << result.err;
  }
}

// Thousands of file parameters under a limit of 32 open files, with the
// output and error files also open: every file is converted.
TEST(FaultTest, ThousandsOfFilesWithFewDescriptors) {
  Sandbox sandbox;
  const int kFiles = 3000;
  std::vector<std::string> args = {"-e", "log", "-o", "doc"};
  for (int i = 0; i < kFiles; ++i) {
    // Every file warns, so the error file is written throughout.
    std::string name = "f" + std::to_string(i) + ".c";
    sandbox.Create(name, "int v; /* open");
    args.push_back(name);
  }
  RunResult result = sandbox.Run(args, {.stdout_to = "/dev/null", .open_files = 32});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  const std::string doc = ReadFile(sandbox.Path("doc"));
  EXPECT_EQ(Count(doc, "int v; {@C \"/* open\"}\n"), static_cast<std::size_t>(kFiles));
  EXPECT_EQ(Count(doc, "@NP\n\n"), static_cast<std::size_t>(kFiles - 1));
  EXPECT_TRUE(doc.ends_with("@End @Text\n"));
  const std::string log = ReadFile(sandbox.Path("log"));
  EXPECT_EQ(Count(log, " 1,14: C text ended inside a comment\n"), static_cast<std::size_t>(kFiles));
}

}  // namespace
