// The value rule, and the flags that choose the look of the document or ask for information.
#include "driver/flags.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "driver/line_flags.h"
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

WalkStop StopWithStatusZero(const char* message) {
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
// What --help opens with: the line as the walk takes it, raw mode's file read
// through -i and its fragment written through -o.
static const char* const kHelpUsageLine =
    "usage: tarvex [FLAG | C-FILE]...   or   tarvex -r -i C-FILE -o FRAGMENT [FLAG]...";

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
    {"-l", "[N]", "number the lines, the number on every Nth line, attached: -l5"},
    {"-L", "A-[B]", "only lines A to B (or A to the end) of each file, attached: -L10-20"},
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
    PutString(std_out, kHelpUsageLine);
    PutString(std_out, "\n");
    PutFlagLines(std_out);
  } else {
    PutString(std_out, kVersionLine);
    PutString(std_out, "\n");
  }
  Exit(0);  // a failed write is reported here, with status 1
}

// -p: the print style, chosen once.
static WalkStop ReadPrintStyle(int argc, char** argv, int& i, bool style_chosen, Setting& setting) {
  const char* value = TakeValue(argc, argv, i);
  if (value == nullptr) return Stop("usage: -p<printstyle>");
  if (style_chosen) return Stop("-p option appears twice");
  if (std::strcmp(value, "fixed") == 0) {
    setting.style = 1;
  } else if (std::strcmp(value, "varying") == 0) {
    setting.style = 2;
  } else if (std::strcmp(value, "symbol") == 0) {
    setting.style = 3;
  } else {
    return Stop("unknown -p option %s", value);
  }
  return {};
}

// -t: the input tab interval, attached text only. With nothing attached
// the prologue shows the default again and the interval stays.
static WalkStop ReadTabIn(const char* arg, Setting& setting) {
  const char* text = arg + 2;
  if (*text == '\0') return {};
  setting.text = text;
  if (!ReadInteger(text, &setting.tab_in)) return Stop("usage: -t<number>\n");
  if (setting.tab_in <= 0) return Stop("-t: tab interval must be greater than 0\n");
  return {};
}

// -T: the output tab interval and unit, attached text only. With nothing
// attached the prologue shows the default again and the interval stays.
static WalkStop ReadTabOut(const char* arg, Setting& setting) {
  const char* text = arg + 2;
  if (*text == '\0') return {};
  setting.text = text;
  if (!ReadNumberAndUnit(text, &setting.tab_out, &setting.tab_unit)) {
    return Stop("usage: -T<number><unit>\n");
  }
  if (!(setting.tab_out > 0.0f && setting.tab_out < 50.0f)) {
    return Stop("-T: unreasonably large or small tab interval");
  }
  if (std::string_view("cipmfsv").find(setting.tab_unit) == std::string_view::npos) {
    return Stop("-T: tab unit must be one of cipmfsv\n");
  }
  return {};
}

// The value of -f, -s or -v into `setting`, or the flag's usage stop.
static WalkStop ReadText(int argc, char** argv, int& i, const char* usage, Setting& setting) {
  setting.text = TakeValue(argc, argv, i);
  if (setting.text == nullptr) return Stop("%s", usage);
  return {};
}

WalkStop ReadFormattingOrInformationFlag(int argc, char** argv, int& i, bool raw_mode,
                                         bool style_chosen, Setting& setting) {
  const char* arg = argv[i];
  setting = Setting{.letter = arg[1]};
  switch (arg[1]) {
  case 't': return ReadTabIn(arg, setting);
  case 'T': return ReadTabOut(arg, setting);
  case 'l': return ReadNumberInterval(arg, setting);
  case 'L': return ReadLineRange(arg, setting);
  case 'p':
  case 'f':
  case 's':
  case 'v':
  case 'n':
  case 'V':
  case 'u': break;
  default: return Stop("unknown command line flag %s", arg);
  }
  if (raw_mode) return Stop("-%c illegal with -r option", arg[1]);
  switch (arg[1]) {
  case 'p': return ReadPrintStyle(argc, argv, i, style_chosen, setting);
  case 'f': return ReadText(argc, argv, i, "usage: -f<font>", setting);
  case 's': return ReadText(argc, argv, i, "usage: -s<size>", setting);
  case 'v': return ReadText(argc, argv, i, "usage: -v<vsize>", setting);
  case 'V': return StopWithStatusZero(kVersionLine);
  case 'u': return StopWithStatusZero(kUsageLine);
  }
  return {};  // -n
}

void ApplySetting(const Setting& setting) {
  switch (setting.letter) {
  case 'p':
    style_option = setting.style;
    if (setting.style != 1) tab_by_spacing = 0;
    break;
  case 'f': font_option = setting.text; break;
  case 's': size_option = setting.text; break;
  case 'v': line_option = setting.text; break;
  case 't':
    tabin_option = setting.text;
    if (setting.text != nullptr) tab_in = setting.tab_in;
    break;
  case 'T':
    tabout_option = setting.text;
    if (setting.text != nullptr) {
      tab_out = setting.tab_out;
      tab_unit = setting.tab_unit;
      tab_by_spacing = 0;
    }
    break;
  case 'l': number_interval = setting.number_interval; break;
  case 'L':
    first_line = setting.first_line;
    last_line = setting.last_line;
    break;
  case 'n': headers_option = 0; break;
  }
}
