// The value rule, and the flags that choose the look of the document or ask for information.
#include "driver/flags.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "driver/run_state.h"

WalkStop Stop(const char* format, ...) {
  WalkStop stop;
  stop.stops = true;
  va_list args;
  va_start(args, format);
  AppendFormat(stop.message, format, args);
  va_end(args);
  return stop;
}

WalkStop StopWithReport(const char* message) {
  return {.stops = true, .message = message, .status = 0};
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

const char* const kVersionLine = "tarvex Version 3.11 (December 1996)";
const char* const kUsageLine = "usage: tarvex C-files   or   tarvex -r Kesra-files";

static const FlagLine kFlagList[] = {
    {"-r", "", "raw mode, first argument: the -i file as a bare fragment to -o"},
    {"-i", " FILE", "the input of raw mode"},
    {"-o", " FILE", "write the output to FILE instead of standard output"},
    {"-e", " FILE", "write the diagnostics to FILE instead of standard error"},
    {"-p", " STYLE", "print style: fixed (the default), varying or symbol"},
    {"-f", " FONT", "font family named in the prologue"},
    {"-s", " SIZE", "font size named in the prologue"},
    {"-v", " VSIZE", "line spacing named in the prologue (default 1.1fx)"},
    {"-t", "N", "input tab interval in columns, attached (default 8): -t4"},
    {"-T", "NU", "output tab interval and unit of cipmfsv, attached: -T2.5c"},
    {"-n", "", "no heading before the files that follow"},
    {"-V", "", "the version, as a report on standard error"},
    {"-u", "", "the usage line, as a report on standard error"},
    {"--help", "", "this text (alone on the command line)"},
    {"--version", "", "the version on standard output (alone on the command line)"},
};

const std::span<const FlagLine> kFlags = kFlagList;

// The --help text after the usage line: a line for each flag, its meaning
// from column 15, then where to read more.
static void PutFlagLines(Output& out) {
  for (const FlagLine& flag : kFlags) {
    PutFormat(out, "  %-12s%s\n", (std::string(flag.flag) + flag.value).c_str(), flag.meaning);
  }
  PutString(out, "Flags act on the files after them; man tarvex has every flag and message.\n");
}

void AnswerHelpOrVersion(int argc, char** argv) {
  if (argc != 2) return;
  const std::string_view word = argv[1];
  if (word != "--help" && word != "--version") return;
  SetDefaults();
  if (word == "--help") {
    PutString(std_out, kUsageLine);
    PutString(std_out, "\n");
    PutFlagLines(std_out);
  } else {
    PutString(std_out, kVersionLine);
    PutString(std_out, "\n");
  }
  Exit(0);  // a failed write is reported here, with status 1
}

// -p: the print style, chosen once.
static WalkStop PrintStyleFlag(int argc, char** argv, int& i) {
  const char* value = TakeValue(argc, argv, i);
  if (value == nullptr) return Stop("usage: -p<printstyle>");
  if (style_option != 0) return Stop("-p option appears twice");
  if (std::strcmp(value, "fixed") == 0) {
    style_option = 1;
  } else if (std::strcmp(value, "varying") == 0) {
    style_option = 2;
    tab_by_spacing = 0;
  } else if (std::strcmp(value, "symbol") == 0) {
    style_option = 3;
    tab_by_spacing = 0;
  } else {
    return Stop("unknown -p option %s", value);
  }
  return {};
}

// -t: the input tab interval, attached text only.
static WalkStop TabInFlag(const char* arg) {
  const char* text = arg + 2;
  if (*text == '\0') {
    tabin_option = nullptr;  // the prologue shows the default; tab_in stays
  } else {
    tabin_option = text;
    if (!ReadInteger(text, &tab_in)) return Stop("usage: -t<number>\n");
  }
  if (tab_in <= 0) return Stop("-t: tab interval must be greater than 0\n");
  return {};
}

// -T: the output tab interval and unit, attached text only; switches tabs to operators.
static WalkStop TabOutFlag(const char* arg) {
  const char* text = arg + 2;
  if (*text == '\0') {
    tabout_option = nullptr;  // the prologue shows the default; tab_out stays
    return {};
  }
  tabout_option = text;
  if (!ReadNumberAndUnit(text, &tab_out, &tab_unit)) return Stop("usage: -T<number><unit>\n");
  if (!(tab_out > 0.0f && tab_out < 50.0f)) {
    return Stop("-T: unreasonably large or small tab interval");
  }
  if (std::string_view("cipmfsv").find(tab_unit) == std::string_view::npos) {
    return Stop("-T: tab unit must be one of cipmfsv\n");
  }
  tab_by_spacing = 0;
  return {};
}

WalkStop FormattingFlag(int argc, char** argv, int& i, bool raw_mode) {
  const char* arg = argv[i];
  switch (arg[1]) {
  case 'p':
    if (raw_mode) return Stop("-p illegal with -r option");
    return PrintStyleFlag(argc, argv, i);
  case 'f':
    if (raw_mode) return Stop("-f illegal with -r option");
    font_option = TakeValue(argc, argv, i);
    if (font_option == nullptr) return Stop("usage: -f<font>");
    break;
  case 's':
    if (raw_mode) return Stop("-s illegal with -r option");
    size_option = TakeValue(argc, argv, i);
    if (size_option == nullptr) return Stop("usage: -s<size>");
    break;
  case 'v':
    if (raw_mode) return Stop("-v illegal with -r option");
    line_option = TakeValue(argc, argv, i);
    if (line_option == nullptr) return Stop("usage: -v<vsize>");
    break;
  case 't': return TabInFlag(arg);
  case 'T': return TabOutFlag(arg);
  case 'n':
    if (raw_mode) return Stop("-n illegal with -r option");
    headers_option = 0;
    break;
  case 'V':
    if (raw_mode) return Stop("-V illegal with -r option");
    return StopWithReport(kVersionLine);
  case 'u':
    if (raw_mode) return Stop("-u illegal with -r option");
    return StopWithReport(kUsageLine);
  default: return Stop("unknown command line flag %s", arg);
  }
  return {};
}
