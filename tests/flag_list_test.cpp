// The program's list of flags (kFlags) against the program and against each
// place a user reads them: a flag the walk takes must be on the list, and
// every flag on the list must have its line in --help, showing its value as
// the walk takes it, its entry in the completion wherever the walk takes it,
// and its entry in the manual.
#include <cctype>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "driver/help.h"
#include "tests/program_harness.h"

namespace {

std::set<std::string> ListedFlags() {
  std::set<std::string> flags;
  for (const FlagLine& flag : kFlags) flags.insert(flag.flag);
  return flags;
}

// The words the completion offers after `words`, the last being the word
// being completed.
std::set<std::string> Completions(const std::vector<std::string>& words) {
  std::string command =
      "bash -c '. \"$0\"; COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); _tarvex; "
      "printf \"%s\\n\" \"${COMPREPLY[@]}\"' " TARVEX_SOURCE_DIR "/completion/tarvex.bash";
  for (const std::string& word : words) command += " '" + word + "'";
  std::set<std::string> offered;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return offered;
  std::string line;
  for (int c; (c = std::fgetc(pipe)) != EOF;) {
    if (c != '\n') {
      line += static_cast<char>(c);
    } else if (!line.empty()) {
      offered.insert(line);
      line.clear();
    }
  }
  pclose(pipe);
  return offered;
}

// How a flag's value is given: none ("-n"), attached only ("-tN"), or
// attached or as the next argument ("-o FILE").
enum class ValueForm { kNone, kAttached, kAttachedOrSeparate };

const char* FormName(ValueForm form) {
  switch (form) {
  case ValueForm::kNone: return "no value";
  case ValueForm::kAttached: return "a value attached only";
  case ValueForm::kAttachedOrSeparate: return "a value attached or separate";
  }
  return "";
}

// Each flag --help shows, with the value form its line shows: the text in
// the flag's column, the flag and then "" (none), " VALUE" or "VALUE".
std::map<std::string, ValueForm> HelpForms(const std::string& help) {
  std::map<std::string, ValueForm> forms;
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("  -")) continue;
    std::string shown = line.substr(2, line.find("  ", 2) - 2);
    std::string flag =
        shown.starts_with("--") ? shown.substr(0, shown.find(' ')) : shown.substr(0, 2);
    std::string value = shown.substr(flag.size());
    forms[flag] = value.empty()            ? ValueForm::kNone
                  : value.starts_with(' ') ? ValueForm::kAttachedOrSeparate
                                           : ValueForm::kAttached;
  }
  return forms;
}

// Running a flag: the arguments around it and two values the walk would take
// (or, for a flag that takes none, two texts to attach), each with an effect
// of its own; for a flag that takes a value, what the run with the first
// shows of it (in its document, its reports, or a file as "NAME=TEXT").
struct FlagTrial {
  std::vector<std::string> before;
  std::vector<std::string> after;
  std::string value;
  std::string other_value;
  std::string shows = {};
};

const std::map<std::string, FlagTrial> kTrials = {
    {"-r", {{}, {"-i", "one.k", "-o", "out.k"}, "x", "y"}},
    {"-i", {{"-r"}, {"-o", "out.k"}, "one.k", "two.k", "out.k=one\n"}},
    {"-o", {{}, {"a.c"}, "out.k", "other.k", "out.k=@SysInclude"}},
    {"-e", {{}, {"w.c"}, "log", "other.log", "log=tarvex w.c 2,0: unterminated C string\n"}},
    {"-p", {{}, {"t.c"}, "varying", "symbol", "style  { varying }"}},
    {"-f", {{}, {"a.c"}, "Helvetica", "Palatino", "font   { Helvetica }"}},
    {"-s", {{}, {"a.c"}, "12p", "14p", "size   { 12p }"}},
    {"-v", {{}, {"a.c"}, "1.3fx", "1.5fx", "line   { 1.3fx }"}},
    {"-t", {{}, {"t.c"}, "4", "2", "\n    x\n"}},
    {"-T", {{}, {"t.c"}, "2c", "3c", "tabout { 2c }"}},
    {"-l", {{}, {"m.c"}, "2", "3", "\n      a;\n   2  b;\n"}},
    {"-L", {{}, {"m.c"}, "2-3", "1-2", "@DP\nb;\nc;\n@End"}},
    {"-n", {{}, {"a.c"}, "x", "y"}},
    {"-V", {{}, {"a.c"}, "x", "y"}},
    {"-u", {{}, {"a.c"}, "x", "y"}},
};

// Everything a run leaves: its streams, its status and its files.
using Outcome = std::tuple<std::string, std::string, int, std::map<std::string, std::string>>;

// Whether the run left `text` on standard output or error, or in a file as
// "NAME=TEXT".
bool Shows(const Outcome& outcome, const std::string& text) {
  const auto& [out, err, status, files] = outcome;
  if (out.find(text) != std::string::npos || err.find(text) != std::string::npos) return true;
  for (const auto& [name, content] : files) {
    if ((name + "=" + content).find(text) != std::string::npos) return true;
  }
  return false;
}

// Runs `args` in a fresh folder holding the files the trials name.
Outcome RunWithTrialFiles(const std::vector<std::string>& args) {
  Sandbox sandbox;
  sandbox.Create("a.c", "int a;\n");
  sandbox.Create("t.c", "\tx\n");
  sandbox.Create("w.c", "s = \"ab\nx;\n");
  sandbox.Create("m.c", "a;\nb;\nc;\nd;\n");
  sandbox.Create("one.k", "one\n");
  sandbox.Create("two.k", "two\n");
  RunResult result = sandbox.Run(args);
  return {result.out, result.err, result.status, sandbox.Files()};
}

std::vector<std::string> Joined(const FlagTrial& trial, const std::vector<std::string>& flag) {
  std::vector<std::string> args = trial.before;
  args.insert(args.end(), flag.begin(), flag.end());
  args.insert(args.end(), trial.after.begin(), trial.after.end());
  return args;
}

// The form the walk takes for `flag`, `attached` being the outcome of the
// trial's value attached: it takes an attached value when two values give two
// outcomes, and takes it as the next argument too when that gives what the
// attached value gives.
ValueForm WalkedForm(const std::string& flag, const FlagTrial& trial, const Outcome& attached) {
  if (attached == RunWithTrialFiles(Joined(trial, {flag + trial.other_value}))) {
    return ValueForm::kNone;
  }
  return attached == RunWithTrialFiles(Joined(trial, {flag, trial.value}))
             ? ValueForm::kAttachedOrSeparate
             : ValueForm::kAttached;
}

// Every one-letter flag the walk does not call unknown is on the list, and
// nothing on the list is unknown to it. A flag added to the walk alone fails
// here, before the texts below are looked at.
TEST(FlagListTest, ListHoldsEveryFlagTheProgramTakes) {
  Sandbox sandbox;
  const std::set<std::string> listed = ListedFlags();
  std::set<std::string> probes = listed;
  for (char c = '0'; c <= 'z'; ++c) {
    if (std::isalnum(static_cast<unsigned char>(c))) probes.insert(std::string("-") + c);
  }
  for (const std::string& flag : probes) {
    RunResult result = sandbox.Run({flag});
    bool unknown = result.err == "tarvex: unknown command line flag " + flag + "\n";
    EXPECT_EQ(unknown, !listed.contains(flag))
        << flag << (unknown ? " is on the list but unknown" : " is taken but not on the list");
  }
}

TEST(FlagListTest, HelpHasALineForEachFlag) {
  Sandbox sandbox;
  const std::string help = sandbox.Run({"--help"}).out;
  for (const FlagLine& flag : kFlags) {
    std::string opening = std::string("\n  ") + flag.flag + flag.value + " ";
    EXPECT_NE(help.find(opening), std::string::npos) << flag.flag << " has no line in\n" << help;
  }
}

// The value each --help line shows is the value the walk takes, run both
// ways. The long words stand alone on the command line and show none. A
// value whose effect is lost after the walk (in the document, say) is
// reported as that, not as a walk that takes no value.
TEST(FlagListTest, HelpShowsTheValueFormTheWalkTakes) {
  Sandbox sandbox;
  const std::string help = sandbox.Run({"--help"}).out;
  const std::map<std::string, ValueForm> shown = HelpForms(help);
  std::set<std::string> flags;
  for (const auto& [flag, form] : shown) flags.insert(flag);
  EXPECT_EQ(flags, ListedFlags()) << help;
  for (const auto& [flag, form] : shown) {
    if (flag.starts_with("--")) {
      EXPECT_EQ(form, ValueForm::kNone) << flag;
      continue;
    }
    auto trial = kTrials.find(flag);
    ASSERT_NE(trial, kTrials.end()) << flag << ": no trial for it above";
    const FlagTrial& run = trial->second;
    const Outcome attached = RunWithTrialFiles(Joined(run, {flag + run.value}));
    if (!run.shows.empty() && !Shows(attached, run.shows)) {
      ADD_FAILURE() << flag << run.value << ": the run does not show "
                    << testing::PrintToString(run.shows)
                    << " in its document, reports or files; standard output:\n"
                    << std::get<0>(attached) << "standard error:\n"
                    << std::get<1>(attached);
      continue;
    }
    ValueForm walked = WalkedForm(flag, run, attached);
    EXPECT_EQ(walked, form) << flag << ": --help shows " << FormName(form) << ", the walk takes "
                            << FormName(walked);
  }
}

// Whether the walk refuses `flag` where the arguments `place` put it, with
// a value if it takes one: as illegal there, as not first, as given twice,
// or as unknown.
bool WalkRefuses(const std::vector<std::string>& place, const FlagLine& flag) {
  std::vector<std::string> args = place;
  args.push_back(flag.flag);
  if (flag.value[0] != '\0') args.back() += kTrials.at(flag.flag).value;
  const std::string err = std::get<1>(RunWithTrialFiles(args));
  for (const char* refusal :
       {" illegal ", " must be first ", " twice", "unknown command line flag "}) {
    if (err.find(refusal) != std::string::npos) return true;
  }
  return false;
}

// In each place a flag may stand, first, after -r, after a file and after
// each flag that a run takes once, the completion offers exactly the flags
// the walk takes there.
TEST(FlagListTest, CompletionOffersEachFlag) {
  const std::vector<std::vector<std::string>> places = {
      {},
      {"-r"},
      {"a.c"},
      {"-p", "varying"},
      {"-psymbol", "a.c"},
      {"-o", "out.k"},
      {"-r", "-i", "one.k"},
      {"-r", "-oout.k"},
  };
  for (const std::vector<std::string>& place : places) {
    std::set<std::string> taken;
    for (const FlagLine& flag : kFlags) {
      if (!WalkRefuses(place, flag)) taken.insert(flag.flag);
    }
    std::vector<std::string> words = {"tarvex"};
    words.insert(words.end(), place.begin(), place.end());
    words.push_back("-");
    std::string after = "after tarvex";
    for (const std::string& word : place) after += " " + word;
    EXPECT_EQ(Completions(words), taken) << after;
  }
}

TEST(FlagListTest, ManualHasAnEntryForEachFlag) {
  const std::string manual = ReadFile(TARVEX_SOURCE_DIR "/man/tarvex.1");
  ASSERT_FALSE(manual.empty());
  for (const FlagLine& flag : kFlags) {
    // ".It Fl n" for -n, ".It Fl -help" for --help, then its arguments.
    const std::string entry = std::string("\n.It Fl ") + (flag.flag + 1);
    std::size_t at = manual.find(entry + "\n");
    if (at == std::string::npos) at = manual.find(entry + " ");
    EXPECT_NE(at, std::string::npos) << flag.flag << " has no entry in the manual";
  }
}

}  // namespace
