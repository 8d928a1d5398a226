// The values of flags: the value rule and the number readers.
#include "driver/values.h"

#include <cstdlib>
#include <string>
#include <string_view>

bool TakesValue(char letter) {
  return std::string_view("ioepfsv").find(letter) != std::string_view::npos;
}

const char* TakeValue(int argc, char** argv, int& i) {
  if (argv[i][2] != '\0') return argv[i] + 2;
  if (i + 1 < argc && argv[i + 1][0] != '-') return argv[++i];
  return nullptr;
}

// White space as the C locale knows it.
static bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool ReadInteger(const char* text, int32_t* value) {
  const char* p = text;
  while (IsSpace(*p)) ++p;
  bool negative = *p == '-';
  if (*p == '+' || *p == '-') ++p;
  if (!IsDigit(*p)) return false;
  const int64_t limit = negative ? int64_t{1} << 31 : (int64_t{1} << 31) - 1;
  int64_t magnitude = 0;
  for (; IsDigit(*p); ++p) {
    magnitude = magnitude * 10 + (*p - '0');
    if (magnitude > limit) return false;  // no 32-bit number: a typing slip, not a width
  }
  *value = static_cast<int32_t>(negative ? -magnitude : magnitude);
  return true;
}

// Skips a run of digits; returns how many there were.
static int SkipDigits(const char*& p) {
  int count = 0;
  for (; IsDigit(*p); ++p) ++count;
  return count;
}

bool ReadNumberAndUnit(const char* text, float* value, char* unit) {
  const char* p = text;
  while (IsSpace(*p)) ++p;
  const char* start = p;
  if (*p == '+' || *p == '-') ++p;
  int digits = SkipDigits(p);
  if (*p == '.') {
    ++p;
    digits += SkipDigits(p);
  }
  if (digits == 0) return false;
  if (*p == 'e' || *p == 'E') {  // an exponent only if digits follow
    const char* q = p + 1;
    if (*q == '+' || *q == '-') ++q;
    if (SkipDigits(q) > 0) p = q;
  }
  // The text now holds only what strtof reads the same way in any C locale.
  *value = std::strtof(std::string(start, p).c_str(), nullptr);
  if (*p == '\0') return false;
  *unit = *p;
  return true;
}
