// The flags that format the document or ask for information.
#include "driver/flags.h"

#include <cstring>
#include <string_view>

#include "driver/line_flags.h"
#include "driver/run_state.h"
#include "driver/values.h"

const char* const kVersionLine = "tarvex Version 3.11 (December 1996)";
const char* const kUsageLine = "usage: tarvex C-files   or   tarvex -r Kesra-files";

// -p: the print style, chosen once.
static WalkStop PrintStyle(int argc, char** argv, int& i, bool& style_chosen) {
  const char* value = TakeValue(argc, argv, i);
  if (value == nullptr) return Stop("usage: -p<printstyle>");
  if (style_chosen) return Stop("-p option appears twice");
  if (std::strcmp(value, "fixed") == 0) {
    style_option = 1;
  } else if (std::strcmp(value, "varying") == 0) {
    style_option = 2;
  } else if (std::strcmp(value, "symbol") == 0) {
    style_option = 3;
  } else {
    return Stop("unknown -p option %s", value);
  }
  style_chosen = true;
  if (style_option != 1) tab_by_spacing = 0;
  return {};
}

// -t: the input tab interval, attached text only. With nothing attached
// the prologue shows the default again and the interval stays.
static WalkStop TabIn(const char* arg) {
  const char* text = arg + 2;
  if (*text == '\0') {
    tabin_option = nullptr;
    return {};
  }
  int32_t interval;
  if (!ReadInteger(text, &interval)) return Stop("usage: -t<number>\n");
  if (interval <= 0) return Stop("-t: tab interval must be greater than 0\n");
  tabin_option = text;
  tab_in = interval;
  return {};
}

// -T: the output tab interval and unit, attached text only. With nothing
// attached the prologue shows the default again and the interval stays.
static WalkStop TabOut(const char* arg) {
  const char* text = arg + 2;
  if (*text == '\0') {
    tabout_option = nullptr;
    return {};
  }
  float interval;
  char unit;
  if (!ReadNumberAndUnit(text, &interval, &unit)) return Stop("usage: -T<number><unit>\n");
  if (!(interval > 0.0f && interval < 50.0f)) {
    return Stop("-T: unreasonably large or small tab interval");
  }
  if (std::string_view("cipmfsv").find(unit) == std::string_view::npos) {
    return Stop("-T: tab unit must be one of cipmfsv\n");
  }
  tabout_option = text;
  tab_out = interval;
  tab_unit = unit;
  tab_by_spacing = 0;
  return {};
}

// The value of -f, -s or -v into `option`, or the flag's usage stop.
static WalkStop Text(int argc, char** argv, int& i, const char* usage, const char*& option) {
  const char* text = TakeValue(argc, argv, i);
  if (text == nullptr) return Stop("%s", usage);
  option = text;
  return {};
}

WalkStop FormattingOrInformationFlag(int argc, char** argv, int& i, bool raw_mode,
                                     bool& style_chosen) {
  const char* arg = argv[i];
  switch (arg[1]) {
  case 't': return TabIn(arg);
  case 'T': return TabOut(arg);
  case 'l': return NumberInterval(arg);
  case 'L': return LineRange(arg);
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
  case 'p': return PrintStyle(argc, argv, i, style_chosen);
  case 'f': return Text(argc, argv, i, "usage: -f<font>", font_option);
  case 's': return Text(argc, argv, i, "usage: -s<size>", size_option);
  case 'v': return Text(argc, argv, i, "usage: -v<vsize>", line_option);
  case 'V': return StopWithStatusZero(kVersionLine);
  case 'u': return StopWithStatusZero(kUsageLine);
  }
  headers_option = 0;  // -n
  return {};
}
