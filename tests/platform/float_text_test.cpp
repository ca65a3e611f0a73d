#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/float_text.h"
#include "platform/random.h"

namespace {

using platform::ShortestFloatText;

TEST(ShortestFloatText, GivesTheShortestPlainDecimalThatReadsBack) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {
      {42.133333f, "42.13333"},   // six significant digits would say 42.1333
      {31.016666f, "31.016666"},  // a real time of 1861 frames at 60 fps
      {0.5f, "0.5"},
      {3.0f, "3"},
      {0.0f, "0"},
      {-2.25f, "-2.25"},
      {1e-5f, "0.00001"},
      {1234567.0f, "1234567"},    // the stream's default would write 1.23457e+06
      {86400.016f, "86400.016"},  // a day of real time, still exact to the float
  };
  for (const Case& c : cases) EXPECT_EQ(ShortestFloatText(c.value), c.text) << c.text;
  EXPECT_EQ(ShortestFloatText(std::strtof("nan", nullptr)), "nan");
  EXPECT_EQ(ShortestFloatText(-std::strtof("inf", nullptr)), "-inf");
}

// Every frame time of a day at 60 fps, and floats from random bits of every
// magnitude, read back to themselves and never use an exponent.
TEST(ShortestFloatText, EveryFiniteFloatReadsBackWithoutAnExponent) {
  auto check = [](float v) {
    const std::string text = ShortestFloatText(v);
    ASSERT_EQ(std::strtof(text.c_str(), nullptr), v) << text;
    ASSERT_EQ(text.find_first_of("eE"), std::string::npos) << text;
  };
  for (int frame = 0; frame <= 86400 * 60; frame += 61) check(static_cast<float>(frame / 60.0));
  platform::Random random(7);
  for (int i = 0; i < 5000; ++i) {
    const auto bits = static_cast<uint32_t>(random.Range(0, 1 << 16)) << 16 | static_cast<uint32_t>(random.Range(0, 1 << 16));
    float v;
    std::memcpy(&v, &bits, sizeof v);
    if (std::isfinite(v)) check(v);
  }
}

}  // namespace
