// The scanner over arbitrary bytes, under every engine the processor has.
// Besides the sanitizers' own checks it asserts what must hold for every
// input: the result and the position agree with a small model of the state
// machine, the whole scan with the rows applied a byte at a time apart from
// the engines, every object the scanner opens is closed, and neither the block
// size of the input, the engine, nor the size of the output buffer changes
// anything. An input that ends inside a markup inclusion must end the process
// after its report, and is closed where it ends for the rest. With the lines
// numbered and cut (-l, -L, chosen from the settings bytes), the scan writes
// what the line model makes of the plain scan's output, whatever the block
// size and the room left.
//
// Input layout: four bytes of settings, then the text.
//   [0] tab_in (1..64; a larger one in operator mode)
//   [1] tab_out, in halves (0.5..49.5)
//   [2] tab_unit, one of cipmfsv
//   [3] bit 0: start the position just below 2^31 columns, past 2^31 lines;
//       bits 1-7: a third block size, and how full the engines' output
//       buffer is at the start (the more, the fuller)
#include <fcntl.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "driver/run_state.h"
#include "scan/scan.h"
#include "scan/test_hooks.h"
#include "stream/text_stream.h"
#include "tests/line_model.h"
#include "tests/scan_harness.h"
#include "tests/scan_model.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "scan_fuzz: %s\n", what);
  std::abort();
}

#define CHECK(cond)           \
  do {                        \
    if (!(cond)) Fail(#cond); \
  } while (0)

// Whether every object opened in `out` is closed, and nothing that the
// scanner writes between objects looks like a quote. Only meaningful for a
// text without markup inclusions, whose content is copied unchecked.
bool ObjectsClosed(std::string_view out) {
  std::size_t i = 0;
  bool inside = false;
  while (i < out.size()) {
    std::string_view rest = out.substr(i);
    if (!inside) {
      if (rest.starts_with("{@C \"") || rest.starts_with("{@S \"") || rest.starts_with("{@L \"")) {
        inside = true;
        i += 5;
      } else if (rest[0] == '"') {
        if (!rest.starts_with("\"\\\\\"")) return false;  // only an escaped backslash
        i += 4;
      } else {
        ++i;
      }
      continue;
    }
    if (rest[0] == '\\') {
      if (rest.size() < 2 || (rest[1] != '\\' && rest[1] != '"')) return false;
      i += 2;
    } else if (rest[0] == '"') {
      if (!rest.starts_with("\"}")) return false;
      inside = false;
      i += 2;
    } else if (rest[0] == '\n') {
      return false;  // an object never spans lines
    } else {
      ++i;
    }
  }
  return !inside;
}

Scanned ScanOnce(std::string_view text, std::size_t block_size, int64_t line, int64_t pos,
                 std::size_t buffer_size = kOutputBlock, std::size_t room = kOutputBlock) {
  line_num = line;
  line_pos = pos;
  return ScanMemory(text, block_size, buffer_size, room);
}

// Thrown where a scan would end the process: standard output is a write
// that fails, and Exit flushes it first.
struct EndedTheProcess {};
[[noreturn]] void ThrowEnded(Output&) { throw EndedTheProcess{}; }

// Scans `raw` in blocks of `block_size` as ScanOnce does, and catches the end
// of the process. `result` is 2 where the scan ended the process.
Scanned ScanToEnd(std::string_view raw, std::size_t block_size, int64_t line, int64_t pos) {
  static Input in;
  static Output out;
  static Output err;
  static const int full = open("/dev/full", O_WRONLY);
  if (full < 0) Fail("cannot open /dev/full");
  Scanned s;
  AttachMemoryInput(in, raw, block_size);
  AttachMemoryOutput(out, &s.out);
  AttachMemoryOutput(err, &s.err);
  err_fp = &err;
  AttachOutput(std_out, full);
  std_out.on_write_failure = ThrowEnded;
  PutChar(std_out, '\n');  // for Exit to flush
  line_num = line;
  line_pos = pos;
  try {
    s.result = Scan(in, out);
  } catch (const EndedTheProcess&) {
    s.result = 2;
  }
  Flush(out);
  Flush(err);
  return s;
}

// `open` ends inside a markup inclusion, which `closed` closes where it ends:
// under each engine, in each block size, the scan of `open` writes what that
// of `closed` wrote before it (a line inclusion's closing newline aside),
// reports the position `e` gives, and ends the process.
void CheckEndInsideInclusion(const std::string& open, const Scanned& closed, const Expected& e,
                             std::size_t third_block, int64_t line0, int64_t pos0) {
  std::string out = closed.out;
  if (e.end_state == State::LINE_INCLUSION) out.pop_back();
  char report[128];
  std::snprintf(report, sizeof report,
                "tarvex f %lld,%lld: C text ended inside a Kesra inclusion\n",
                static_cast<long long>(e.line), static_cast<long long>(e.pos));
  for (const NamedEngine& named : kEngines) {
    if (!UseEngine(named.engine)) continue;
    for (std::size_t block : {kInputBlock, std::size_t{1}, third_block}) {
      Scanned s = ScanToEnd(open, block, line0, pos0);
      CHECK(s.result == 2);
      CHECK(s.out == out);
      CHECK(s.err.ends_with(report));
    }
  }
  UseFastestEngine();
}

bool Same(const Scanned& a, const Scanned& b) {
  return a.result == b.result && a.line_num == b.line_num && a.line_pos == b.line_pos &&
         a.out == b.out && a.err == b.err;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  SetDefaults();
  file_name = "f";
  tab_out = static_cast<float>(data[1] % 99 + 1) / 2.0f;
  tab_unit = "cipmfsv"[data[2] % 7];
  const bool high = (data[3] & 1) != 0;
  const int64_t line0 = high ? (int64_t{1} << 31) + 1 : 1;
  const int64_t pos0 = high ? (int64_t{1} << 31) - 300 : 0;
  const std::size_t third_block = 2 + (data[3] >> 1);
  // An input that ends inside a markup inclusion ends the process: it is
  // scanned so once, and closed where the scanner's text ends (before any
  // byte 26) for the rest.
  const std::string open(reinterpret_cast<const char*>(data) + 4, size - 4);
  const std::string raw = WithInclusionClosed(open);
  const std::string text = Clean(raw);
  // The engines' scans write into an output buffer just larger than the room
  // a vector engine makes before a step, partly filled at the start: short
  // texts meet its end, and long ones meet it again after each flush, in each
  // room below the one made.
  const std::size_t small_buffer = static_cast<std::size_t>(RoomPerStep()) + 64;
  const std::size_t room = small_buffer * (128 - (data[3] >> 1)) / 128;

  for (int spacing = 1; spacing >= 0; --spacing) {
    tab_by_spacing = spacing;
    // Spaces are written one by one, so keep the interval small there.
    tab_in = spacing || data[0] < 0xC0 ? 1 + data[0] % 64 : INT32_MAX - data[0];
    Expected e = Model(text, line0, pos0, tab_in);
    CHECK(e.result != -1);

    UseFastestEngine();
    Scanned whole = ScanOnce(raw, kInputBlock, line0, pos0);
    CHECK(Same(whole, ScanReference(raw, line0, pos0)));
    CHECK(whole.result == e.result);
    CHECK(whole.line_num == e.line);
    CHECK(whole.line_pos == e.pos);
    if (e.result == 0) {
      char report[128];
      std::snprintf(report, sizeof report, "tarvex f %lld,%lld: %s\n",
                    static_cast<long long>(e.line), static_cast<long long>(e.pos), e.error);
      CHECK(whole.err.ends_with(report));
    }
    if (!e.inclusion) CHECK(ObjectsClosed(whole.out));
    if (spacing && raw != open) {
      CheckEndInsideInclusion(open, whole, Model(Clean(open), line0, pos0, tab_in), third_block,
                              line0, pos0);
    }

    for (const NamedEngine& named : kEngines) {
      if (!UseEngine(named.engine)) continue;
      for (std::size_t block : {kInputBlock, std::size_t{1}, third_block}) {
        CHECK(Same(ScanOnce(raw, block, line0, pos0, small_buffer, room), whole));
      }
    }
  }
  UseFastestEngine();

  // The lines numbered and cut, tabs as spaces, from a file's first line.
  tab_by_spacing = 1;
  tab_in = 1 + data[0] % 64;
  const Scanned plain = ScanOnce(raw, kInputBlock, 1, 0);
  number_interval = data[1] % 4;  // 0: cut alone
  first_line = 1 + data[2] % 4;
  last_line = data[3] % 3 == 0 ? 0 : first_line + data[3] % 5;
  if (number_interval == 0 && first_line == 1 && last_line == 0) number_interval = 1;
  // The model knows lines read to the end alone.
  const std::string lines =
      plain.result == 1
          ? ModelNumberedAndCut(text, plain.out, number_interval, first_line, last_line)
          : "";
  for (std::size_t block : {kInputBlock, std::size_t{1}, third_block}) {
    const Scanned got = ScanOnce(raw, block, 1, 0, small_buffer, room);
    CHECK(got.result == plain.result && got.err == plain.err);
    CHECK(got.line_num == plain.line_num && got.line_pos == plain.line_pos);
    if (plain.result == 1) CHECK(got.out == lines);
  }
  return 0;
}
