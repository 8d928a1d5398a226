// The program's list of flags (kFlags) against the program and against each
// place a user reads them: a flag the walk takes must be on the list, and
// every flag on the list must have its line in --help, its entry in the
// completion and its entry in the manual.
#include <cctype>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/flags.h"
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

// Each flag is offered where it may stand: first, in raw mode or after a
// file; and nothing else is.
TEST(FlagListTest, CompletionOffersEachFlag) {
  std::set<std::string> offered;
  for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
           {"tarvex", "-"}, {"tarvex", "-r", "-"}, {"tarvex", "a.c", "-"}}) {
    offered.merge(Completions(words));
  }
  EXPECT_EQ(offered, ListedFlags());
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
