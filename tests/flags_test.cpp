// The readers of -t and -T texts, including the readings the syntax leaves open.
#include <gtest/gtest.h>

#include <cstdint>

#include "driver/values.h"

namespace {

TEST(ReadIntegerTest, Table) {
  // clang-format off
  struct {
    const char* text;
    bool ok;
    int32_t value;
  } const cases[] = {
      {"4", true, 4},
      {"4x", true, 4},
      {" \t+12", true, 12},
      {"-3", true, -3},
      {"007", true, 7},
      {"x", false, 0},
      {"", false, 0},
      {"-", false, 0},
      {"+ 4", false, 0},
      {"2147483647", true, INT32_MAX},
      {"2147483648", false, 0},  // refused, not wrapped
      {"99999999999999999999999", false, 0},
      {"-2147483648", true, INT32_MIN},
      {"-2147483649", false, 0},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    int32_t value = 0;
    EXPECT_EQ(ReadInteger(c.text, &value), c.ok);
    if (c.ok) {
      EXPECT_EQ(value, c.value);
    }
  }
}

TEST(ReadNumberAndUnitTest, Table) {
  // clang-format off
  struct {
    const char* text;
    bool ok;
    float value;
    char unit;
  } const cases[] = {
      {"3f", true, 3.0f, 'f'},
      {"2.5cx", true, 2.5f, 'c'},
      {" +.5i", true, 0.5f, 'i'},
      {"3.p", true, 3.0f, 'p'},
      {"-1m", true, -1.0f, 'm'},
      {"1e1s", true, 10.0f, 's'},
      {"1E+1s", true, 10.0f, 's'},
      {"25e-1v", true, 2.5f, 'v'},
      {"3 f", true, 3.0f, ' '},
      {"49.99999999c", true, 50.0f, 'c'},  // rounds to 50 in single precision
      {"2.5.5c", true, 2.5f, '.'},         // a second point ends the number
      {"3ef", true, 3.0f, 'e'},            // an exponent needs digits
      {"3e+f", true, 3.0f, 'e'},
      {"3", false, 0, 0},
      {"", false, 0, 0},
      {".f", false, 0, 0},
      {"f", false, 0, 0},
      {"nanf", false, 0, 0},
      {"inff", false, 0, 0},
      {"-infc", false, 0, 0},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    float value = 0;
    char unit = 0;
    EXPECT_EQ(ReadNumberAndUnit(c.text, &value, &unit), c.ok);
    if (c.ok) {
      EXPECT_EQ(value, c.value);
      EXPECT_EQ(unit, c.unit);
    }
  }
}

// Hexadecimal is not read as such: "0x8c" is the number 0 and the unit "x".
TEST(ReadNumberAndUnitTest, HexIsNotANumber) {
  float value = -1;
  char unit = 0;
  ASSERT_TRUE(ReadNumberAndUnit("0x8c", &value, &unit));
  EXPECT_EQ(value, 0.0f);
  EXPECT_EQ(unit, 'x');
}

}  // namespace
