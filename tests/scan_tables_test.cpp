// The tables the engines derive from the rows, kept in scan/tables.txt for a
// reader: the file must say what the build derives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "scan/test_hooks.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A change to a row changes the tables: the file shows it, reviewed with the
// change, and is regenerated on request.
TEST(DerivedTablesTest, FileSaysWhatTheBuildDerives) {
  const std::string path = std::string(TARVEX_SOURCE_DIR) + "/scan/tables.txt";
  const std::string derived = DerivedTables();
  if (std::getenv("TARVEX_UPDATE_TABLES") != nullptr) {
    std::ofstream(path, std::ios::binary) << derived;
  }
  std::ifstream file(path, std::ios::binary);
  std::stringstream kept;
  kept << file.rdbuf();
  if (kept.str() == derived) return;
  const std::vector<std::string> want = Lines(derived);
  const std::vector<std::string> have = Lines(kept.str());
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
  ADD_FAILURE() << path << " is not what the build derives from the rows:\n"
                << differences
                << "Review the difference, then regenerate the file: TARVEX_UPDATE_TABLES=1 "
                   "build/dev/tarvex_test --gtest_filter='DerivedTables*'";
}

}  // namespace
