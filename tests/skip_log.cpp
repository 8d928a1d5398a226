// A test that skips says why in the suite's summary: each skip's message goes
// to the file TARVEX_SKIP_LOG names, which ctest prints after its summary
// (tests/skip_summary.cmake). Run outside ctest, the variable is unset.
#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

namespace {

// The test is noted when it starts: gtest holds its lock while it reports a
// result, so asking it then for the current test would wait for ever.
class SkipLog : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo& test) override { test_ = &test; }
  void OnTestEnd(const testing::TestInfo&) override { test_ = nullptr; }
  void OnTestPartResult(const testing::TestPartResult& result) override {
    const char* log = std::getenv("TARVEX_SKIP_LOG");
    if (!result.skipped() || log == nullptr || test_ == nullptr) return;
    std::ofstream(log, std::ios::app)
        << test_->test_suite_name() << "." << test_->name() << ": " << result.message() << "\n";
  }

  const testing::TestInfo* test_ = nullptr;
};

const bool kLogged = (testing::UnitTest::GetInstance()->listeners().Append(new SkipLog), true);

}  // namespace
