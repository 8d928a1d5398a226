// The scanner against the whole table of its rows, under every engine: every
// byte value in every state, last in the input and with bytes after it, and
// the input ending or being cut in every state.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>

#include "driver/run_state.h"
#include "scan/scan.h"
#include "tests/scan_fixture.h"
#include "tests/scan_harness.h"
#include "tests/scan_model.h"

namespace {

// The same text with a carriage return after every byte.
std::string WithReturns(std::string_view text) {
  std::string r = "\r";
  for (char c : text) (r += c) += '\r';
  return r;
}

class ScanRowsTest : public ScanTest {
 protected:
  // Scans `text` as a fresh input named "f", which the reports name.
  Scanned Fresh(std::string_view text, std::size_t block_size = kInputBlock) {
    return ScanNamed("f", text, block_size);
  }
};

INSTANTIATE_TEST_SUITE_P(EachEngine, ScanRowsTest, ::testing::ValuesIn(BuiltEngines()),
                         EngineParamName);

using enum State;

// How each state is reached from the start, and what has been written by
// then.
struct StateEntry {
  State state;
  const char* name;
  std::string prefix;
  std::string written;
};

// clang-format off
const StateEntry kEntries[] = {  // ORDER STATES
    {START, "START", "", ""},
    {SLASH, "SLASH", "/", ""},
    {COMMENT, "COMMENT", "/*x", "{@C \"/*x"},
    {LINE_COMMENT, "LINE_COMMENT", "//x", "{@C \"//x"},
    {INCLUSION, "INCLUSION", "/*@", ""},
    {LINE_INCLUSION, "LINE_INCLUSION", "//@", ""},
    {INCLUSION_STAR, "INCLUSION_STAR", "/*@*", ""},
    {COMMENT_STAR, "COMMENT_STAR", "/*x*", "{@C \"/*x*"},
    {STRING_LIT, "STRING_LIT", "\"", "{@S \""},
    {STRING_ESCAPE, "STRING_ESCAPE", "\"\\", "{@S \"\\\\"},
    {CHAR_LIT, "CHAR_LIT", "'", "{@L \""},
    {CHAR_ESCAPE, "CHAR_ESCAPE", "'\\", "{@L \"\\\\"},
};
// clang-format on
static_assert(std::size(kEntries) == kStates);

constexpr int kOther = -1;  // the row for every character not listed before it
// Next state: the character is processed again in START.
constexpr State kAsInStart = static_cast<State>(0);
constexpr char kTab = '\x01';  // in `write`: a tab, as the scanner writes it

// One transition, with the byte being the last of the input, so that a
// look-ahead meets the end.
struct Row {
  State state;
  int c;
  const char* write;
  bool copy;  // the character itself follows `write`
  State next;
  const char* warning = nullptr;
  bool fails = false;  // Scan returns 0 with `warning` as its report
};

// clang-format off
const Row kRows[] = {
    {START, '\f', "\n@NP\n", false, START},
    {START, '\t', "\x01", false, START},
    {START, '#', "$$", false, START},
    {START, '\\', "\"\\\\\"", false, START},
    {START, '{', "${", false, START},
    {START, '}', "$}", false, START},
    {START, '@', "", false, START, "@ character in C program text", true},
    {START, '/', "", false, SLASH},
    {START, '\'', "{@L \"", false, CHAR_LIT},
    {START, '"', "{@S \"", false, STRING_LIT},
    {START, kOther, "", true, START},

    {SLASH, '*', "", false, SLASH, "unexpected end-of-file", true},
    {SLASH, '/', "", false, SLASH, "unexpected end-of-file", true},
    {SLASH, kOther, "/", false, kAsInStart},

    {COMMENT, '\t', "\"}\x01{@C \"", false, COMMENT},
    {COMMENT, '\n', "", false, COMMENT},  // nothing follows, so the object is not reopened
    {COMMENT, '\\', "\\\\", false, COMMENT},
    {COMMENT, '"', "\\\"", false, COMMENT},
    {COMMENT, '*', "*", false, COMMENT_STAR},
    {COMMENT, kOther, "", true, COMMENT},

    {LINE_COMMENT, '\t', "\"}\x01{@C \"", false, LINE_COMMENT},
    {LINE_COMMENT, '\n', "\"}\n", false, START},
    {LINE_COMMENT, '\\', "\\\\", false, LINE_COMMENT},
    {LINE_COMMENT, '"', "\\\"", false, LINE_COMMENT},
    {LINE_COMMENT, kOther, "", true, LINE_COMMENT},

    {INCLUSION, '*', "", false, INCLUSION_STAR},
    {INCLUSION, kOther, "", true, INCLUSION},

    {LINE_INCLUSION, '\n', "\n", false, START},
    {LINE_INCLUSION, kOther, "", true, LINE_INCLUSION},

    {INCLUSION_STAR, '/', "", false, START},
    {INCLUSION_STAR, '*', "*", false, INCLUSION_STAR},
    {INCLUSION_STAR, kOther, "*", true, INCLUSION},

    {COMMENT_STAR, '/', "/\"}", false, START},
    {COMMENT_STAR, '*', "*", false, COMMENT_STAR},
    {COMMENT_STAR, '\t', "\"}\x01{@C \"", false, COMMENT},
    {COMMENT_STAR, '\n', "\"}\n{@C \"", false, COMMENT},
    {COMMENT_STAR, '\\', "\\\\", false, COMMENT},
    {COMMENT_STAR, '"', "\\\"", false, COMMENT},
    {COMMENT_STAR, kOther, "", true, COMMENT},

    {STRING_LIT, '\t', "\\\\t", false, STRING_LIT, "replaced tab character in string by \\t"},
    {STRING_LIT, '\\', "\\\\", false, STRING_ESCAPE},
    {STRING_LIT, '"', "\"}", false, START},
    {STRING_LIT, '\n', "\"}\n", false, START, "unterminated C string"},
    {STRING_LIT, kOther, "", true, STRING_LIT},

    {STRING_ESCAPE, '\t', "t", false, STRING_LIT, "replacing literal tab character after \\ by t"},
    {STRING_ESCAPE, '\\', "\\\\", false, STRING_LIT},
    {STRING_ESCAPE, '"', "\\\"", false, STRING_LIT},
    {STRING_ESCAPE, '\n', "\"}\n{@S \"", false, STRING_LIT, "multi-line string printed as two strings, sorry"},
    {STRING_ESCAPE, kOther, "", true, STRING_LIT},

    {CHAR_LIT, '\t', "\\\\t", false, CHAR_LIT, "replacing literal tab character by \\t"},
    {CHAR_LIT, '\\', "\\\\", false, CHAR_ESCAPE},
    {CHAR_LIT, '"', "\\\"", false, CHAR_LIT},
    {CHAR_LIT, '\n', "\"}\n", false, START, "unterminated C character constant"},
    {CHAR_LIT, '\'', "\"}", false, START},
    {CHAR_LIT, kOther, "", true, CHAR_LIT},

    {CHAR_ESCAPE, '"', "\\\"", false, CHAR_LIT},
    {CHAR_ESCAPE, '\\', "\\\\", false, CHAR_LIT},
    {CHAR_ESCAPE, '\n', "\"}\n", false, START, "unterminated C character constant"},
    {CHAR_ESCAPE, kOther, "", true, CHAR_LIT},
};
// clang-format on

// What the end of the input writes and reports in each state but the
// inclusions, which end the process instead.
struct EndRow {
  State state;
  const char* write;
  const char* warning;
};

// clang-format off
const EndRow kEnds[] = {
    {START, "", nullptr},
    {SLASH, "/\n", nullptr},
    {COMMENT, "\"}\n", "C text ended inside a comment"},
    {LINE_COMMENT, "\"}\n", "C text ended inside a comment"},
    {COMMENT_STAR, "\"}\n", "C text ended inside a comment"},
    {STRING_LIT, "\"}\n", "C text ended inside a string literal"},
    {STRING_ESCAPE, "\"}\n", "C text ended inside a string literal"},
    {CHAR_LIT, "\"}\n", "C text ended inside a character literal"},
    {CHAR_ESCAPE, "\"}\n", "C text ended inside a character literal"},
};
// clang-format on

const Row& FindRow(State state, int c) {
  for (const Row& row : kRows) {
    if (row.state == state && (row.c == c || row.c == kOther)) return row;
  }
  throw std::logic_error("no row");
}

const EndRow& FindEnd(State state) {
  for (const EndRow& end : kEnds) {
    if (end.state == state) return end;
  }
  throw std::logic_error("no end row");
}

// What the scanner writes for a tab at 1-based column `column` with tab_in 8.
std::string TabText(int64_t column, bool spacing) {
  int64_t stop = (column + 7) / 8 * 8;
  if (spacing) return std::string(static_cast<std::size_t>(stop - column + 1), ' ');
  char text[32];
  std::snprintf(text, sizeof text, " $>%.1fft ", 3.0 * static_cast<double>(stop / 8));
  return text;
}

struct RowResult {
  std::string written;
  State next;
  const char* warning;
  bool fails;
  bool tab;  // a tab moved the position to a tab stop
};

RowResult Expect(State state, unsigned char c, int64_t column, bool spacing) {
  const Row& row = FindRow(state, c);
  if (row.next == kAsInStart) {
    RowResult step = Expect(START, c, column, spacing);
    step.written = row.write + step.written;
    return step;
  }
  RowResult step{"", row.next, row.warning, row.fails, false};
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
TEST_P(ScanRowsTest, EveryByteInEveryState) {
  for (int spacing = 1; spacing >= 0; --spacing) {
    for (const StateEntry& entry : kEntries) {
      for (int b = 0; b < 256; ++b) {
        if (b == '\r' || b == 26) continue;  // never reach the scanner
        SCOPED_TRACE(std::string(entry.name) + " byte " + std::to_string(b) +
                     (spacing ? " spaces" : " operators"));
        SetDefaults();
        file_name = "f";
        tab_by_spacing = spacing;
        const int64_t column = static_cast<int64_t>(entry.prefix.size()) + 1;
        RowResult step = Expect(entry.state, static_cast<unsigned char>(b), column, spacing);

        std::string text = entry.prefix + static_cast<char>(b);
        std::string expected = entry.written + step.written;
        std::string reports;
        int64_t line = b == '\n' ? 2 : 1;
        int64_t pos = b == '\n' ? 0 : step.tab ? (column + 7) / 8 * 8 : column;
        if (step.warning != nullptr) reports += ReportLine(line, pos, step.warning);
        if (!step.fails) {
          if (IsInclusion(step.next)) {
            // Markup is copied but for the "*" and "*/" that end it.
            const std::string closer = InclusionCloser(step.next);
            text += closer;
            if (closer == "\n") {
              expected += closer;
              ++line;
              pos = 0;
            } else {
              pos += static_cast<int64_t>(closer.size());
            }
          } else {
            const EndRow& end = FindEnd(step.next);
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

// Each byte value after the prefix of each state with bytes after it: the
// byte again, or an ordinary byte, then a newline. The engines meet it with
// the block going on, so the rows a vector engine writes itself take their
// one-store path (never taken at the input's end), and a look-ahead sees a
// character. Every engine writes what the reference writes, which applies
// the rows a byte at a time; the test above holds the rows to the table.
TEST_P(ScanRowsTest, EveryByteInEveryStateWithBytesAfterIt) {
  for (int spacing = 1; spacing >= 0; --spacing) {
    for (const StateEntry& entry : kEntries) {
      for (int b = 0; b < 256; ++b) {
        if (b == '\r' || b == 26) continue;  // never reach the scanner
        const char byte = static_cast<char>(b);
        for (const std::string& after : {std::string(1, byte) + "\n", std::string("x\n")}) {
          const std::string text = WithInclusionClosed(entry.prefix + byte + after);
          SCOPED_TRACE(std::string(entry.name) + " " + testing::PrintToString(text) +
                       (spacing ? " spaces" : " operators"));
          SetDefaults();
          tab_by_spacing = spacing;
          file_name = "f";
          const Scanned want = ScanReference(text, 1, 0);
          const Scanned got = Fresh(text);
          EXPECT_EQ(got.out, want.out);
          EXPECT_EQ(got.err, want.err);
          EXPECT_EQ(got.result, want.result);
          EXPECT_EQ(got.line_num, want.line_num);
          EXPECT_EQ(got.line_pos, want.line_pos);
          if (HasFailure()) return;  // one broken row would repeat for every byte
        }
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
TEST_P(ScanRowsTest, EndOfInputInEveryState) {
  for (const StateEntry& entry : kEntries) {
    const std::string variants[] = {entry.prefix, entry.prefix + "\x1a@ \"/*@",
                                    WithReturns(entry.prefix) + "\x1a\r@"};
    const int64_t pos = static_cast<int64_t>(entry.prefix.size());
    for (const std::string& text : variants) {
      SCOPED_TRACE(std::string(entry.name) + " " + testing::PrintToString(text));
      if (IsInclusion(entry.state)) {
        EXPECT_EXIT(
            ScanToExit(text), testing::ExitedWithCode(1),
            "^tarvex f 1," + std::to_string(pos) + ": C text ended inside a Kesra inclusion\n$");
        continue;
      }
      for (std::size_t block : {kInputBlock, std::size_t{1}}) {
        Scanned s = Fresh(text, block);
        const EndRow& end = FindEnd(entry.state);
        EXPECT_EQ(s.result, 1);
        EXPECT_EQ(s.out, entry.written + end.write);
        EXPECT_EQ(s.err, end.warning ? ReportLine(1, pos, end.warning) : "");
        EXPECT_EQ(s.line_num, 1);
        EXPECT_EQ(s.line_pos, pos);
      }
    }
  }
}

}  // namespace
