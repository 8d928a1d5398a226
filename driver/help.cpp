// --help and --version, and the list of flags they and the tests show.
#include "driver/help.h"

#include <string>
#include <string_view>

#include "driver/flags.h"
#include "driver/run_state.h"

// What --help opens with: the line as the walk takes it, raw mode's file read
// through -i and its fragment written through -o. -u keeps its own line.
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
