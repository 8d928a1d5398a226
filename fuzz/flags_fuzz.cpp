// The readers of the -t and -T texts over arbitrary text, each checked
// against a plain restatement of the syntax it accepts: optional leading
// white space, an optional sign, digits (for -T with an optional decimal
// point, at least one digit, and an optional exponent with digits); for -t
// the value must fit in 32 bits, for -T the character after the number is
// the unit.
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include "driver/values.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& text) {
  std::fprintf(stderr, "flags_fuzz: %s for \"%s\"\n", what, text.c_str());
  std::abort();
}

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

void CheckInteger(const std::string& text) {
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
}

void CheckNumberAndUnit(const std::string& text) {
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
  if (!ok) return;
  CHECK(unit == text[i]);

  // The value is the number correctly rounded to single precision.
  std::string number = text.substr(start, i - start);
  if (number[0] == '+') number.erase(0, 1);
  float expected = 0;
  auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), expected);
  CHECK(end == number.data() + number.size());
  if (error == std::errc()) {
    CHECK(value == expected && std::signbit(value) == std::signbit(expected));
    return;
  }
  CHECK(error == std::errc::result_out_of_range);
  double wide = std::strtod(number.c_str(), nullptr);
  CHECK(std::signbit(value) == std::signbit(wide));
  if (std::fabs(wide) >= 1) {
    CHECK(std::isinf(value));
  } else {
    CHECK(std::fabs(value) < FLT_MIN);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // An argument ends at its first NUL, as it would in the argument vector.
  std::string text(reinterpret_cast<const char*>(data), size);
  text.resize(std::strlen(text.c_str()));
  CheckInteger(text);
  CheckNumberAndUnit(text);
  return 0;
}
