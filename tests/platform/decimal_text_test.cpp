/*
 * Checks which texts ParseDecimal accepts, and that it returns an empty optional for all the
 * refused ones.
 */
#include "platform/decimal_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <utility>

namespace {

TEST(ParseDecimal, ReadsTheDecimalFormsExactly) {
  const std::pair<const char*, double> cases[] = {
      {"0", 0.0},        {"-0", -0.0},       {"2", 2.0},         {"2.", 2.0},          {".5", 0.5},
      {"-2.25", -2.25},  {"0.1", 0.1},       {"1e3", 1000.0},    {"1E-3", 0.001},      {"2.5e+2", 250.0},
      {"007.50", 7.5},   {"1e-310", 1e-310}, {"1.7976931348623157e308", 1.7976931348623157e308},
  };
  for (const auto& [text, expected] : cases) {
    const std::optional<double> value = platform::ParseDecimal(text);
    ASSERT_TRUE(value.has_value()) << text;
    EXPECT_EQ(*value, expected) << text;
    // -0.0 == 0.0 holds, so the comparison above cannot tell whether the sign of "-0" was kept.
    EXPECT_EQ(std::signbit(*value), std::signbit(expected)) << text;
  }
}

TEST(ParseDecimal, RefusesSignsSpacesHexNonFiniteAndOutOfRange) {
  // 1e-400 is too small for a double and is refused rather than read as 0, while the subnormal
  // 1e-310 above is accepted.
  for (const char* text : {"", "-", ".", "-.", "+1", " 1", "1 ", "\v1", "1e", "1e+", "e5", "1.5s", "1..5", "--1",
                           "0x10", "inf", "-inf", "nan", "infinity", "1e400", "-1e400", "1e-400", "1,5"}) {
    EXPECT_FALSE(platform::ParseDecimal(text).has_value()) << '"' << text << '"';
  }
}

}  // namespace
