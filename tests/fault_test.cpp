// Faults: writes and reads that fail part way, limits on open files and file
// size, every byte value in every scanner state, the input ending or being
// cut in every state, and positions beyond 32 bits.
#include <signal.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "driver/run_state.h"
#include "stream/text_stream.h"
#include "scan/scan.h"
#include "tests/program_harness.h"
#include "tests/scan_harness.h"

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// The built program under faults of its surroundings.

// About 300 KiB of text that converts to more than two output blocks.
std::string LargeText() {
  std::string text;
  while (text.size() < 300 * 1024) text += "int value = 42; /* a comment */ char c = 'x';\n";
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
  const std::vector<Case> cases = {
      // The missing file would be reported if the run went on past the failure.
      {"stdout_full", {"large.c", "missing.c"}, {.stdout_to = "/dev/full"},
       "cannot write standard output\n"},
      {"o_full", {"-o", "/dev/full", "small.c", "large.c", "missing.c"}, {},
       "cannot write output file /dev/full\n"},
      {"raw_o_full", {"-r", "-i", "large.c", "-o", "/dev/full"}, {},
       "cannot write output file /dev/full\n"},
      {"o_past_file_size_limit", {"-o", "out", "large.c", "missing.c"}, {.file_size = 100000},
       "cannot write output file out\n"},
      {"raw_o_past_file_size_limit", {"-r", "-i", "large.c", "-o", "out"}, {.file_size = 100000},
       "cannot write output file out\n"},
      {"stdout_past_file_size_limit", {"large.c", "missing.c"},
       {.stdout_to = "out", .file_size = 100000}, "cannot write standard output\n"},
      {"stdout_closed_pipe_sigpipe_ignored", {"large.c", "missing.c"},
       {.stdout_to = kClosedPipe, .ignore_sigpipe = true}, "cannot write standard output\n"},
  };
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
}

// A read that fails is not taken for the end of the input.
TEST(FaultTest, ReadFails) {
  Sandbox sandbox;
  // Reading this file from its start fails: nothing is mapped at address 0.
  const std::string name = "/proc/self/mem";
  for (const auto& args : std::vector<std::vector<std::string>>{
           {name}, {"-r", "-i", name, "-o", "out"}}) {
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

// ---------------------------------------------------------------------------
// The scanner over memory streams: every byte value in every state.

// Scans `text` from the position held in the run state.
Scanned ScanText(std::string_view text, std::size_t block_size = kInputBlock) {
  return ScanMemory(Scan, text, block_size);
}

// The same text with a carriage return after every byte.
std::string WithReturns(std::string_view text) {
  std::string r = "\r";
  for (char c : text) (r += c) += '\r';
  return r;
}

class ScanFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDefaults();
    file_name = "f";
    line_num = 1;
    line_pos = 0;
  }
  // The position is reset too, for several scans in one test.
  Scanned Fresh(std::string_view text, std::size_t block_size = kInputBlock) {
    line_num = 1;
    line_pos = 0;
    return ScanText(text, block_size);
  }
};

// How each state is reached from the start, and what has been written by then.
struct StateEntry {
  const char* name;
  std::string prefix;
  std::string written;
};

const StateEntry kStates[] = {
    {},  // states count from 1
    {"START", "", ""},
    {"SLASH", "/", ""},
    {"COMMENT", "/*x", "{@C \"/*x"},
    {"LINE_COMMENT", "//x", "{@C \"//x"},
    {"INCLUSION", "/*@", ""},
    {"LINE_INCLUSION", "//@", ""},
    {"INCLUSION_STAR", "/*@*", ""},
    {"COMMENT_STAR", "/*x*", "{@C \"/*x*"},
    {"STRING_LIT", "\"", "{@S \""},
    {"STRING_ESCAPE", "\"\\", "{@S \"\\\\"},
    {"CHAR_LIT", "'", "{@L \""},
    {"CHAR_ESCAPE", "'\\", "{@L \"\\\\"},
};

constexpr int kOther = -1;      // the row for every character not listed before it
constexpr int kAsInStart = -1;  // next state: the character is processed again in START
constexpr char kTab = '\x01';   // in `write`: what EmitTab writes

// One transition, with the byte being the last of the input, so that a
// look-ahead meets the end.
struct Row {
  int state;
  int c;
  const char* write;
  bool copy;  // the character itself follows `write`
  int next;
  const char* warning = nullptr;
  bool fails = false;  // Scan returns 0 with `warning` as its report
};

const Row kRows[] = {
    {1, '\f', "\n@NP\n", false, 1},
    {1, '\t', "\x01", false, 1},
    {1, '#', "$$", false, 1},
    {1, '\\', "\"\\\\\"", false, 1},
    {1, '{', "${", false, 1},
    {1, '}', "$}", false, 1},
    {1, '@', "", false, 1, "@ character in C program text", true},
    {1, '/', "", false, 2},
    {1, '\'', "{@L \"", false, 11},
    {1, '"', "{@S \"", false, 9},
    {1, kOther, "", true, 1},

    {2, '*', "", false, 2, "unexpected end-of-file", true},
    {2, '/', "", false, 2, "unexpected end-of-file", true},
    {2, kOther, "/", false, kAsInStart},

    {3, '\t', "\"}\x01{@C \"", false, 3},
    {3, '\n', "", false, 3},  // nothing follows, so the object is not reopened
    {3, '\\', "\\\\", false, 3},
    {3, '"', "\\\"", false, 3},
    {3, '*', "*", false, 8},
    {3, kOther, "", true, 3},

    {4, '\t', "\"}\x01{@C \"", false, 4},
    {4, '\n', "\"}\n", false, 1},
    {4, '\\', "\\\\", false, 4},
    {4, '"', "\\\"", false, 4},
    {4, kOther, "", true, 4},

    {5, '*', "", false, 7},
    {5, kOther, "", true, 5},

    {6, '\n', "\n", false, 1},
    {6, kOther, "", true, 6},

    {7, '/', "", false, 1},
    {7, '*', "*", false, 7},
    {7, kOther, "*", true, 5},

    {8, '/', "/\"}", false, 1},
    {8, '*', "*", false, 8},
    {8, '\t', "\"}\x01{@C \"", false, 3},
    {8, '\n', "\"}\n{@C \"", false, 3},
    {8, '\\', "\\\\", false, 3},
    {8, '"', "\\\"", false, 3},
    {8, kOther, "", true, 3},

    {9, '\t', "\\\\t", false, 9, "replaced tab character in string by \\t"},
    {9, '\\', "\\\\", false, 10},
    {9, '"', "\"}", false, 1},
    {9, '\n', "\"}\n", false, 1, "unterminated C string"},
    {9, kOther, "", true, 9},

    {10, '\t', "t", false, 9, "replacing literal tab character after \\ by t"},
    {10, '\\', "\\\\", false, 9},
    {10, '"', "\\\"", false, 9},
    {10, '\n', "\"}\n{@S \"", false, 9, "multi-line string printed as two strings, sorry"},
    {10, kOther, "", true, 9},

    {11, '\t', "\\\\t", false, 11, "replacing literal tab character by \\t"},
    {11, '\\', "\\\\", false, 12},
    {11, '"', "\\\"", false, 11},
    {11, '\n', "\"}\n", false, 1, "unterminated C character constant"},
    {11, '\'', "\"}", false, 1},
    {11, kOther, "", true, 11},

    {12, '"', "\\\"", false, 11},
    {12, '\\', "\\\\", false, 11},
    {12, '\n', "\"}\n", false, 1, "unterminated C character constant"},
    {12, kOther, "", true, 11},
};

// What the end of the input writes and reports in each state; the
// inclusions (5 to 7) end the process instead.
struct EndRow {
  const char* write;
  const char* warning;
};

const EndRow kEnds[] = {
    {},
    {"", nullptr},
    {"/\n", nullptr},
    {"\"}\n", "C text ended inside a comment"},
    {"\"}\n", "C text ended inside a comment"},
    {nullptr, nullptr},
    {nullptr, nullptr},
    {nullptr, nullptr},
    {"\"}\n", "C text ended inside a comment"},
    {"\"}\n", "C text ended inside a string literal"},
    {"\"}\n", "C text ended inside a string literal"},
    {"\"}\n", "C text ended inside a character literal"},
    {"\"}\n", "C text ended inside a character literal"},
};

bool IsInclusion(int state) { return state >= 5 && state <= 7; }

// What closes an inclusion so that the input may end, and what that writes.
struct Closer {
  const char* text;
  const char* write;
};
const Closer kClosers[] = {{"*/", ""}, {"\n", "\n"}, {"/", ""}};

const Row& Find(int state, int c) {
  for (const Row& row : kRows) {
    if (row.state == state && (row.c == c || row.c == kOther)) return row;
  }
  throw std::logic_error("no row");
}

// What EmitTab writes for a tab at 1-based column `column` with tab_in 8.
std::string TabText(int64_t column, bool spacing) {
  int64_t stop = (column + 7) / 8 * 8;
  if (spacing) return std::string(static_cast<std::size_t>(stop - column + 1), ' ');
  char text[32];
  std::snprintf(text, sizeof text, " $>%.1fft ", 3.0 * static_cast<double>(stop / 8));
  return text;
}

struct Step {
  std::string written;
  int next;
  const char* warning;
  bool fails;
  bool tab;  // EmitTab moved the position to a tab stop
};

Step Expect(int state, unsigned char c, int64_t column, bool spacing) {
  const Row& row = Find(state, c);
  if (row.next == kAsInStart) {
    Step step = Expect(1, c, column, spacing);
    step.written = row.write + step.written;
    return step;
  }
  Step step{"", row.next, row.warning, row.fails, false};
  for (const char* p = row.write; *p != '\0'; ++p) {
    if (*p == kTab) {
      step.written += TabText(column, spacing);
      step.tab = true;
    } else {
      step.written += *p;
    }
  }
  if (row.copy) step.written += static_cast<char>(c);
  return step;
}

std::string ReportLine(int64_t line, int64_t pos, const char* message) {
  return "tarvex f " + std::to_string(line) + "," + std::to_string(pos) + ": " + message + "\n";
}

// Each byte value as the last byte after the prefix of each state (followed
// only by what closes an inclusion), in both tab modes; the same with a
// carriage return between all bytes, read one byte per block.
TEST_F(ScanFaultTest, EveryByteInEveryState) {
  for (int spacing = 1; spacing >= 0; --spacing) {
    for (int state = 1; state <= 12; ++state) {
      const StateEntry& entry = kStates[state];
      for (int b = 0; b < 256; ++b) {
        if (b == '\r' || b == 26) continue;  // never reach the scanner
        SCOPED_TRACE(std::string(entry.name) + " byte " + std::to_string(b) +
                     (spacing ? " spaces" : " operators"));
        SetDefaults();
        file_name = "f";
        tab_by_spacing = spacing;
        const int64_t column = static_cast<int64_t>(entry.prefix.size()) + 1;
        Step step = Expect(state, static_cast<unsigned char>(b), column, spacing);

        std::string text = entry.prefix + static_cast<char>(b);
        std::string expected = entry.written + step.written;
        std::string reports;
        int64_t line = b == '\n' ? 2 : 1;
        int64_t pos = b == '\n' ? 0 : step.tab ? (column + 7) / 8 * 8 : column;
        if (step.warning != nullptr) reports += ReportLine(line, pos, step.warning);
        if (!step.fails) {
          if (IsInclusion(step.next)) {
            const Closer& closer = kClosers[step.next - 5];
            text += closer.text;
            expected += closer.write;
            if (closer.text[0] == '\n') {
              ++line;
              pos = 0;
            } else {
              pos += static_cast<int64_t>(std::string_view(closer.text).size());
            }
          } else {
            const EndRow& end = kEnds[step.next];
            expected += end.write;
            if (end.warning != nullptr) reports += ReportLine(line, pos, end.warning);
          }
        }

        for (const std::string& variant : {text, WithReturns(text)}) {
          Scanned s = Fresh(variant, variant == text ? kInputBlock : 1);
          EXPECT_EQ(s.result, step.fails ? 0 : 1);
          EXPECT_EQ(s.out, expected);
          EXPECT_EQ(s.err, reports);
          EXPECT_EQ(s.line_num, line);
          EXPECT_EQ(s.line_pos, pos);
        }
        if (HasFailure()) return;  // one broken row would repeat for every byte
      }
    }
  }
}

// Scans `text` one byte per block with reports on standard error; for a
// text that ends the process.
void ScanToExit(const std::string& text) {
  static Input input;
  static Output output;
  line_num = 1;
  line_pos = 0;
  err_fp = &std_err;
  AttachMemoryInput(input, text, 1);
  std::string out;
  AttachMemoryOutput(output, &out);
  Scan(input, output);
}

// The input ending in each state: at its true end, cut by a byte 26 with
// text after it that would be an error if it were read, and with carriage
// returns around every byte.
TEST_F(ScanFaultTest, EndOfInputInEveryState) {
  for (int state = 1; state <= 12; ++state) {
    const StateEntry& entry = kStates[state];
    const std::string variants[] = {entry.prefix, entry.prefix + "\x1a@ \"/*@",
                                    WithReturns(entry.prefix) + "\x1a\r@"};
    const int64_t pos = static_cast<int64_t>(entry.prefix.size());
    for (const std::string& text : variants) {
      SCOPED_TRACE(std::string(entry.name) + " " + testing::PrintToString(text));
      if (IsInclusion(state)) {
        EXPECT_EXIT(ScanToExit(text), testing::ExitedWithCode(1),
            "^tarvex f 1," + std::to_string(pos) + ": C text ended inside a Kesra inclusion\n$");
        continue;
      }
      for (std::size_t block : {kInputBlock, std::size_t{1}}) {
        Scanned s = Fresh(text, block);
        const EndRow& end = kEnds[state];
        EXPECT_EQ(s.result, 1);
        EXPECT_EQ(s.out, entry.written + end.write);
        EXPECT_EQ(s.err, end.warning ? ReportLine(1, pos, end.warning) : "");
        EXPECT_EQ(s.line_num, 1);
        EXPECT_EQ(s.line_pos, pos);
      }
    }
  }
}

// The look-aheads meeting the end, a cut, or carriage returns: what follows
// "/*", "//" and a newline in a comment decides what is written, however the
// input is broken into blocks.
TEST_F(ScanFaultTest, LookAheadAtTheEdges) {
  struct Case {
    std::string text;
    int result;
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      {"/*", 0, "", "tarvex f 1,2: unexpected end-of-file\n"},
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
  };
  for (const Case& c : cases) {
    for (std::size_t block : {kInputBlock, std::size_t{1}, std::size_t{2}, std::size_t{3}}) {
      SCOPED_TRACE(testing::PrintToString(c.text) + " block " + std::to_string(block));
      Scanned s = Fresh(c.text, block);
      EXPECT_EQ(s.result, c.result);
      EXPECT_EQ(s.out, c.out);
      EXPECT_EQ(s.err, c.err);
    }
  }
}

// Positions past 2^31 and 2^32 columns and lines, set through the run
// state: the tab stops, the tab-stop operator and the report prefix carry
// the exact values.
TEST_F(ScanFaultTest, PositionsBeyond32Bits) {
  struct Case {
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
  const Case cases[] = {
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    SetDefaults();
    file_name = "f";
    line_num = c.line;
    line_pos = c.pos;
    tab_in = c.tab_in;
    tab_by_spacing = c.spacing;
    tab_out = c.tab_out;
    tab_unit = c.unit;
    Scanned s = ScanText(c.text);
    EXPECT_EQ(s.result, c.result);
    EXPECT_EQ(s.out, c.out);
    EXPECT_EQ(s.err, c.err);
    EXPECT_EQ(s.line_num, c.end_line);
    EXPECT_EQ(s.line_pos, c.end_pos);
  }
}

}  // namespace
