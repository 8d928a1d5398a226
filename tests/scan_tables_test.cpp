// The tables the engines derive from the rows, kept in scan/tables.txt for a
// reader: the file must say what the build derives, and the test that holds
// it to that rewrites it only when asked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "scan/test_hooks.h"

namespace {

// The variable that asks for the file to be written again.
constexpr const char* kUpdate = "TARVEX_UPDATE_TABLES";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string Contents(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream kept;
  kept << file.rdbuf();
  return kept.str();
}

// Writes `derived` to the file at `path` when TARVEX_UPDATE_TABLES is set,
// and only then; returns the first lines in which the file differs from
// `derived`, or nothing when it says the same.
std::string KeepTables(const std::string& path, const std::string& derived) {
  if (std::getenv(kUpdate) != nullptr) std::ofstream(path, std::ios::binary) << derived;
  const std::string kept = Contents(path);
  if (kept == derived) return "";
  const std::vector<std::string> want = Lines(derived);
  const std::vector<std::string> have = Lines(kept);
  std::string differences;
  int shown = 0;
  for (std::size_t i = 0; i < std::max(want.size(), have.size()) && shown < 10; ++i) {
    const std::string a = i < have.size() ? have[i] : "(no line)";
    const std::string b = i < want.size() ? want[i] : "(no line)";
    if (a == b) continue;
    differences += "line " + std::to_string(i + 1) + ", in the file:  " + a + "\n" +
                   std::string(std::to_string(i + 1).size() + 5, ' ') + "  derived: " + b + "\n";
    ++shown;
  }
  return differences.empty() ? "the file differs past its lines\n" : differences;
}

// A change to a row changes the tables: the file shows it, reviewed with the
// change, and is regenerated on request.
TEST(DerivedTablesTest, FileSaysWhatTheBuildDerives) {
  const std::string path = std::string(TARVEX_SOURCE_DIR) + "/scan/tables.txt";
  const std::string differences = KeepTables(path, DerivedTables());
  EXPECT_EQ(differences, "")
      << path << " is not what the build derives from the rows.\n"
      << "Review the difference, then regenerate the file: TARVEX_UPDATE_TABLES=1 "
         "build/dev/tarvex_test --gtest_filter='DerivedTables*'";
}

// The check above on a file of its own: a difference fails it while the
// variable is unset, and the file is left as it was; set, the file is written.
TEST(DerivedTablesTest, CheckFailsOnADifferenceAndWritesOnlyWhenAsked) {
  const char* const set = std::getenv(kUpdate);
  const std::string saved = set != nullptr ? set : "";
  const std::string path = testing::TempDir() + "tables_check.txt";
  std::ofstream(path, std::ios::binary) << "kept\nthe same\n";

  unsetenv(kUpdate);
  EXPECT_EQ(KeepTables(path, "derived\nthe same\n"),
            "line 1, in the file:  kept\n        derived: derived\n");
  EXPECT_EQ(Contents(path), "kept\nthe same\n");

  setenv(kUpdate, "1", 1);
  EXPECT_EQ(KeepTables(path, "derived\nthe same\n"), "");
  EXPECT_EQ(Contents(path), "derived\nthe same\n");

  if (set != nullptr) {
    setenv(kUpdate, saved.c_str(), 1);
  } else {
    unsetenv(kUpdate);
  }
  std::remove(path.c_str());
}

}  // namespace
