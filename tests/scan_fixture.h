// The scanner's tests run once under each engine this build has: the
// fixture that chooses it, and a scan of a text held in memory from the
// first line.
#ifndef TARVEX_TESTS_SCAN_FIXTURE_H
#define TARVEX_TESTS_SCAN_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "driver/run_state.h"
#include "scan/scan.h"
#include "scan/test_hooks.h"
#include "tests/scan_harness.h"

// Scans `text` as a freshly opened input named `name`, from its first line.
inline Scanned ScanNamed(const char* name, std::string_view text,
                         std::size_t block_size = kInputBlock) {
  file_name = name;
  line_num = 1;
  line_pos = 0;
  return ScanMemory(text, block_size);
}

inline std::string EngineParamName(const ::testing::TestParamInfo<ScanEngine>& engine) {
  return NameOf(engine.param);
}

// Each test runs once per engine, named after it; an engine the processor lacks is skipped.
class ScanTest : public ::testing::TestWithParam<ScanEngine> {
 protected:
  void SetUp() override {
    SetDefaults();
    if (!UseEngine(GetParam())) GTEST_SKIP() << "the processor cannot take this engine";
  }
  void TearDown() override { UseFastestEngine(); }
};

#endif  // TARVEX_TESTS_SCAN_FIXTURE_H
