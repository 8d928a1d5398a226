// The scanner over arbitrary bytes. Besides the sanitizers' own checks it
// asserts what must hold for every input: the result and the position agree
// with a small model of the state machine, every object the scanner opens is
// closed, and the block size of the input changes nothing.
//
// Input layout: four bytes of settings, then the text.
//   [0] tab_in (1..64; a larger one in operator mode)
//   [1] tab_out, in halves (0.5..49.5)
//   [2] tab_unit, one of cipmfsv
//   [3] bit 0: start the position just below 2^31 columns, past 2^31 lines;
//       bits 1-7: a third block size
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "driver/run_state.h"
#include "stream/text_stream.h"
#include "scan/scan.h"
#include "tests/scan_harness.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "scan_fuzz: %s\n", what);
  std::abort();
}

#define CHECK(cond)           \
  do {                        \
    if (!(cond)) Fail(#cond); \
  } while (0)

// What the text looks like to the scanner: carriage returns dropped, cut at byte 26.
std::string Clean(std::string_view raw) {
  std::string text;
  for (char c : raw) {
    if (c == 26) break;
    if (c != '\r') text += c;
  }
  return text;
}

struct Expected {
  int result = 1;  // 1, 0, or -1: the text ends inside a markup inclusion
  int end_state = 1;
  bool inclusion = false;  // a markup inclusion was opened
  const char* error = nullptr;
  int64_t line = 0;
  int64_t pos = 0;
};

// The state machine reduced to what decides the result, the position and the
// end state; states are numbered as in the scanner (1 ordinary text, 2 slash,
// 3 comment, 4 line comment, 5 inclusion, 6 line inclusion, 7 star in an
// inclusion, 8 star in a comment, 9 string, 10 string escape, 11 character
// literal, 12 character escape).
Expected Model(const std::string& t, int64_t line, int64_t pos, int64_t tab_in) {
  Expected e;
  auto count = [&](unsigned char c) {
    if (c == '\n') {
      ++line;
      pos = 0;
    } else {
      ++pos;
    }
  };
  auto tab_stop = [&] { pos += (tab_in - pos % tab_in) % tab_in; };
  auto finish = [&](int result, const char* error) {
    e.result = result;
    e.error = error;
    e.line = line;
    e.pos = pos;
    return e;
  };
  int s = 1;
  std::size_t i = 0;
  while (i < t.size()) {
    unsigned char c = t[i++];
    count(c);
    if (s == 2) {
      if (c == '*' || c == '/') {
        if (i == t.size()) return finish(0, "unexpected end-of-file");
        if (t[i] == '@') {
          count(t[i++]);
          s = c == '*' ? 5 : 6;
          e.inclusion = true;
        } else {
          s = c == '*' ? 3 : 4;
        }
        continue;
      }
      s = 1;  // the character after a plain slash is ordinary text
    }
    switch (s) {
    case 1:
      if (c == '\t') tab_stop();
      if (c == '@') return finish(0, "@ character in C program text");
      if (c == '/') s = 2;
      if (c == '\'') s = 11;
      if (c == '"') s = 9;
      break;
    case 3:
      if (c == '\t') tab_stop();
      if (c == '*') s = 8;
      break;
    case 4:
      if (c == '\t') tab_stop();
      if (c == '\n') s = 1;
      break;
    case 5: if (c == '*') s = 7; break;
    case 6: if (c == '\n') s = 1; break;
    case 7: s = c == '/' ? 1 : c == '*' ? 7 : 5; break;
    case 8:
      if (c == '\t') tab_stop();
      s = c == '/' ? 1 : c == '*' ? 8 : 3;
      break;
    case 9: s = c == '\\' ? 10 : (c == '"' || c == '\n') ? 1 : 9; break;
    case 10: s = 9; break;
    case 11: s = c == '\\' ? 12 : (c == '\'' || c == '\n') ? 1 : 11; break;
    case 12: s = c == '\n' ? 1 : 11; break;
    }
  }
  e.end_state = s;
  return finish(s >= 5 && s <= 7 ? -1 : 1, nullptr);
}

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

Scanned ScanOnce(std::string_view text, std::size_t block_size, int64_t line, int64_t pos) {
  line_num = line;
  line_pos = pos;
  return ScanMemory(Scan, text, block_size);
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
  std::string raw(reinterpret_cast<const char*>(data) + 4, size - 4);

  // An input that would end inside a markup inclusion ends the process; close
  // the inclusion where the scanner's text ends, before any byte 26.
  std::string text = Clean(raw);
  Expected e = Model(text, line0, pos0, 8);
  if (e.result == -1) {
    static const char* const closers[] = {"*/", "\n", "/"};
    std::size_t cut = raw.find('\x1a');
    if (cut == std::string::npos) cut = raw.size();
    raw.insert(cut, closers[e.end_state - 5]);
    text = Clean(raw);
  }

  for (int spacing = 1; spacing >= 0; --spacing) {
    tab_by_spacing = spacing;
    // Spaces are written one by one, so keep the interval small there.
    tab_in = spacing || data[0] < 0xC0 ? 1 + data[0] % 64 : INT32_MAX - data[0];
    e = Model(text, line0, pos0, tab_in);
    CHECK(e.result != -1);

    Scanned whole = ScanOnce(raw, kInputBlock, line0, pos0);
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

    for (std::size_t block : {std::size_t{1}, third_block}) {
      Scanned part = ScanOnce(raw, block, line0, pos0);
      CHECK(part.result == whole.result);
      CHECK(part.line_num == whole.line_num);
      CHECK(part.line_pos == whole.line_pos);
      CHECK(part.out == whole.out);
      CHECK(part.err == whole.err);
    }
  }
  return 0;
}
