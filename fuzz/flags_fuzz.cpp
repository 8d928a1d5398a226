// The flag readers over arbitrary arguments, each checked against a plain
// restatement of what it accepts.
// The number readers of the -t and -T texts: optional leading white space,
// an optional sign, digits (for -T with an optional decimal point, at least
// one digit, and an optional exponent with digits); for -t the value must fit
// in 32 bits, for -T the character after the number is the unit.
// The formatting and information flags, each letter with the text attached
// and the arguments after it: the range and unit checks of -t and -T, the
// value rule (the attached text, else the next argument unless it is missing
// or begins with "-"), -p's styles and its second appearance, and the flags
// that raw mode refuses; each stop with its report and status, and what each
// flag sets. -l and -L: 1 to 9 digits attached; -l's from 1, or nothing;
// -L's "A-B" or "A-", A from 1 and B not below it, or nothing.
//
// Input layout: the arguments, separated by NUL bytes; the first is the text
// the number readers read and the flags have attached.
#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "driver/flags.h"
#include "driver/run_state.h"
#include "driver/values.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& text) {
  std::fprintf(stderr, "flags_fuzz: %s for \"%s\"\n", what, text.c_str());
  std::abort();
}

// What a reader gave, once checked against the restatement.
struct Read {
  bool ok;
  int32_t integer;
  float number;
  char unit;
};

#define CHECK(cond)                 \
  do {                              \
    if (!(cond)) Fail(#cond, text); \
  } while (0)

bool Space(char c) { return std::strchr(" \t\n\v\f\r", c) != nullptr && c != '\0'; }
bool Digit(char c) { return c >= '0' && c <= '9'; }

std::size_t Digits(const std::string& s, std::size_t i) {
  std::size_t n = 0;
  while (i + n < s.size() && Digit(s[i + n])) ++n;
  return n;
}

Read CheckInteger(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && Space(text[i])) ++i;
  bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t n = Digits(text, i);

  // Leading zeros aside, more than ten digits never fit in 32 bits.
  std::string digits = text.substr(i, n);
  digits.erase(0, digits.find_first_not_of('0'));
  int64_t magnitude = INT64_MAX;
  if (digits.size() <= 10) {
    magnitude = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
  }
  const int64_t expected = negative ? -magnitude : magnitude;
  const bool fits = expected >= INT32_MIN && expected <= INT32_MAX;

  int32_t value = 12345;
  bool ok = ReadInteger(text.c_str(), &value);
  CHECK(ok == (n > 0 && fits));
  if (ok) CHECK(value == expected);
  return {.ok = ok, .integer = value, .number = 0, .unit = 0};
}

Read CheckNumberAndUnit(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && Space(text[i])) ++i;
  std::size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t n = Digits(text, i);
  i += n;
  if (i < text.size() && text[i] == '.') {
    std::size_t m = Digits(text, i + 1);
    n += m;
    i += 1 + m;
  }
  if (n > 0 && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    std::size_t m = Digits(text, j);
    if (m > 0) i = j + m;
  }

  float value = 0;
  char unit = 0;
  bool ok = ReadNumberAndUnit(text.c_str(), &value, &unit);
  CHECK(ok == (n > 0 && i < text.size()));
  const Read read = {.ok = ok, .integer = 0, .number = value, .unit = unit};
  if (!ok) return read;
  CHECK(unit == text[i]);

  // The value is the number correctly rounded to single precision.
  std::string number = text.substr(start, i - start);
  if (number[0] == '+') number.erase(0, 1);
  float expected = 0;
  auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), expected);
  CHECK(end == number.data() + number.size());
  if (error == std::errc()) {
    CHECK(value == expected && std::signbit(value) == std::signbit(expected));
    return read;
  }
  CHECK(error == std::errc::result_out_of_range);
  double wide = std::strtod(number.c_str(), nullptr);
  CHECK(std::signbit(value) == std::signbit(wide));
  if (std::fabs(wide) >= 1) {
    CHECK(std::isinf(value));
  } else {
    CHECK(std::fabs(value) < FLT_MIN);
  }
  return read;
}

// The stop that reading `-LETTER` with `args` after it must make: none, or
// a report and a status.
struct Expected {
  bool stops = false;
  std::string message;
  int status = 1;
};

Expected StopWith(std::string message, int status = 1) {
  return {.stops = true, .message = std::move(message), .status = status};
}

// -t and -T: attached text only, read by the number readers, then the range
// (and for -T the unit) checked. `text` is the attached text.
Expected TabStop(char letter, const std::string& text, const Read& integer, const Read& number) {
  if (text.empty()) return {};  // the prologue shows the default again
  if (letter == 't') {
    if (!integer.ok) return StopWith("usage: -t<number>\n");
    if (integer.integer <= 0) return StopWith("-t: tab interval must be greater than 0\n");
    return {};
  }
  if (!number.ok) return StopWith("usage: -T<number><unit>\n");
  if (!(number.number > 0.0f && number.number < 50.0f))
    return StopWith("-T: unreasonably large or small tab interval");
  if (std::string_view("cipmfsv").find(number.unit) == std::string_view::npos)
    return StopWith("-T: tab unit must be one of cipmfsv\n");
  return {};
}

// The value of the n digits of `text` at `at`, where they are 1 to 9.
bool LineNumber(const std::string& text, std::size_t at, std::size_t n, int64_t& value) {
  value = 0;
  std::from_chars(text.data() + at, text.data() + at + std::min<std::size_t>(n, 9), value);
  return n >= 1 && n <= 9;
}

// -l and -L: attached text only; what they set, or their stop. `text` is the
// attached text.
Expected LineStop(char letter, const std::string& text, int64_t& interval, int64_t& first,
                  int64_t& last) {
  const std::size_t n = Digits(text, 0);
  if (letter == 'l') {
    interval = 1;
    if (text.empty()) return {};
    if (n != text.size() || !LineNumber(text, 0, n, interval)) {
      interval = 0;
      return StopWith("usage: -l<number>");
    }
    if (interval == 0) return StopWith("-l: line number interval must be greater than 0");
    return {};
  }
  if (text.empty()) return {};
  int64_t a = 0;
  int64_t b = 0;
  bool ok = LineNumber(text, 0, n, a) && a >= 1 && n < text.size() && text[n] == '-';
  const std::size_t m = ok ? Digits(text, n + 1) : 0;
  ok = ok && n + 1 + m == text.size() && (m == 0 || (LineNumber(text, n + 1, m, b) && b >= a));
  if (!ok) return StopWith("usage: -L<first>-<last>");
  first = a;
  last = b;
  return {};
}

// Reads `-LETTER` followed by `args[0]` attached and the rest of `args` as
// the arguments after it, and checks the stop, the argument the reader ends
// on and what it sets against the restatement.
void CheckFlag(char letter, const std::vector<std::string>& args, bool raw_mode, bool style_chosen,
               const Read& integer, const Read& number) {
  const std::string& text = args[0];  // for the messages of CHECK
  std::vector<std::string> words = {"tarvex", std::string("-") + letter + args[0]};
  words.insert(words.end(), args.begin() + 1, args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(words.size());

  // The value rule, for the flags that take one.
  const bool next_taken = args[0].empty() && argc > 2 && argv[2][0] != '-';
  const char* value = !args[0].empty() ? argv[1] + 2 : next_taken ? argv[2] : nullptr;

  Expected expected;
  int end = 1;  // the argument the reader ends on
  const char* set_text = nullptr;
  int style = 0;
  const std::string_view flag = argv[1];
  int64_t interval = 0;
  int64_t first = 1;
  int64_t last = 0;
  if (letter == 't' || letter == 'T') {
    expected = TabStop(letter, args[0], integer, number);
    if (!args[0].empty()) set_text = argv[1] + 2;
  } else if (letter == 'l' || letter == 'L') {
    expected = LineStop(letter, args[0], interval, first, last);
  } else if (std::string_view("pfsvnVu").find(letter) == std::string_view::npos) {
    expected = StopWith("unknown command line flag " + std::string(flag));
  } else if (raw_mode) {
    expected = StopWith(std::string("-") + letter + " illegal with -r option");
  } else if (letter == 'V' || letter == 'u') {
    expected = StopWith(letter == 'V' ? "tarvex Version 3.11 (December 1996)"
                                      : "usage: tarvex C-files   or   tarvex -r Kesra-files",
                        0);
  } else if (letter != 'n') {
    end = next_taken ? 2 : 1;
    if (value == nullptr) {
      const char* usage = letter == 'p'   ? "usage: -p<printstyle>"
                          : letter == 'f' ? "usage: -f<font>"
                          : letter == 's' ? "usage: -s<size>"
                                          : "usage: -v<vsize>";
      expected = StopWith(usage);
    } else if (letter != 'p') {
      set_text = value;
    } else if (style_chosen) {
      expected = StopWith("-p option appears twice");
    } else {
      const std::string_view name = value;
      style = name == "fixed" ? 1 : name == "varying" ? 2 : name == "symbol" ? 3 : 0;
      if (style == 0) expected = StopWith("unknown -p option " + std::string(name));
    }
  }

  int i = 1;
  SetDefaults();
  bool chosen = style_chosen;
  const WalkStop stop = FormattingOrInformationFlag(argc, argv.data(), i, raw_mode, chosen);
  CHECK(stop.stops == expected.stops);
  if (stop.stops) {
    CHECK(stop.message == expected.message);
    CHECK(stop.status == expected.status);
    return;
  }
  CHECK(i == end);
  const char* const options[] = {tabin_option, tabout_option, font_option, size_option,
                                 line_option};
  for (int k = 0; k < 5; ++k) CHECK(options[k] == ("tTfsv"[k] == letter ? set_text : nullptr));
  CHECK(style_option == style);
  CHECK(chosen == (style_chosen || letter == 'p'));
  CHECK(headers_option == (letter == 'n' ? 0 : 1));
  if (letter == 't' && set_text != nullptr) CHECK(tab_in == integer.integer);
  if (letter == 'T' && set_text != nullptr) {
    CHECK(tab_out == number.number && tab_unit == number.unit);
  }
  CHECK(tab_by_spacing == ((letter == 'T' && set_text != nullptr) || style > 1 ? 0 : 1));
  CHECK(number_interval == interval && first_line == first && last_line == last);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // An argument ends at its first NUL, as it would in the argument vector.
  std::vector<std::string> args(1);
  for (std::size_t i = 0; i < size && args.size() <= 4; ++i) {
    if (data[i] == '\0') {
      args.emplace_back();
    } else {
      args.back() += static_cast<char>(data[i]);
    }
  }
  const Read integer = CheckInteger(args[0]);
  const Read number = CheckNumberAndUnit(args[0]);
  for (char letter : std::string_view("tTlLpfsvnVux")) {
    for (bool raw_mode : {false, true}) {
      for (bool style_chosen : {false, true}) {
        CheckFlag(letter, args, raw_mode, style_chosen, integer, number);
      }
    }
  }
  return 0;
}
