// The tables the walks derive from the rows, kept in scan/tables.txt for a
// reader: the file must say what the build derives.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "scan/test_hooks.h"

namespace {

// A change to a row changes the tables: the file shows it, reviewed with the
// change, and here is regenerated on request.
TEST(DerivedTablesTest, FileSaysWhatTheBuildDerives) {
  const std::string path = std::string(TARVEX_SOURCE_DIR) + "/scan/tables.txt";
  const std::string derived = DerivedTables();
  if (std::getenv("TARVEX_UPDATE_TABLES") != nullptr) {
    std::ofstream(path, std::ios::binary) << derived;
  }
  std::ifstream file(path, std::ios::binary);
  std::stringstream kept;
  kept << file.rdbuf();
  EXPECT_EQ(kept.str(), derived)
      << path << " is not what the build derives from the rows. Review the difference, then "
      << "regenerate the file: TARVEX_UPDATE_TABLES=1 build/dev/tarvex_test "
      << "--gtest_filter='DerivedTables*'";
}

}  // namespace
