// The -l and -L flags.
#include "driver/line_flags.h"

#include <cstdint>

#include "driver/run_state.h"

namespace {

// The most digits a line number may be given with: nine keep it below 2^31.
constexpr int kMostDigits = 9;

// Reads a run of 1 to kMostDigits digits at p, moving p past it. False when
// there are none or more.
bool ReadLineNumber(const char*& p, int64_t& value) {
  value = 0;
  int digits = 0;
  for (; *p >= '0' && *p <= '9'; ++p, ++digits) {
    if (digits == kMostDigits) return false;
    value = value * 10 + (*p - '0');
  }
  return digits > 0;
}

}  // namespace

WalkStop NumberInterval(const char* arg) {
  const char* p = arg + 2;
  int64_t interval = 1;
  if (*p != '\0' && (!ReadLineNumber(p, interval) || *p != '\0')) return Stop("usage: -l<number>");
  if (interval == 0) return Stop("-l: line number interval must be greater than 0");
  number_interval = static_cast<int32_t>(interval);
  return {};
}

WalkStop LineRange(const char* arg) {
  const char* p = arg + 2;
  if (*p == '\0') {
    first_line = 1;
    last_line = 0;
    return {};
  }
  int64_t first = 0;
  int64_t last = 0;
  bool read = ReadLineNumber(p, first) && first > 0 && *p++ == '-';
  if (read && *p != '\0') read = ReadLineNumber(p, last) && *p == '\0' && last >= first;
  if (!read) return Stop("usage: -L<first>-<last>");
  first_line = first;
  last_line = last;
  return {};
}
