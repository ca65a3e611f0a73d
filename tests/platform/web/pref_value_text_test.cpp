#include "platform/web/pref_value_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

using platform::DecodePrefValue;
using platform::EncodePrefValue;
using platform::PrefValue;

// Every value the game can write comes back with its type: a text of digits
// stays a text, an integer stays an integer, quotes and control bytes survive.
TEST(PrefValueText, WhatTheGameWritesComesBackWithItsType) {
  for (const PrefValue& value :
       {PrefValue(0), PrefValue(41), PrefValue(INT_MIN), PrefValue(INT_MAX), PrefValue(std::string("41")),
        PrefValue(std::string()), PrefValue(std::string("12/26/2026")), PrefValue(std::string("a \"q\" \\ \n\t\x01")),
        PrefValue(std::string("caf\xc3\xa9"))}) {
    const std::string text = EncodePrefValue(value);
    EXPECT_EQ(DecodePrefValue(text), value) << text;
  }
  EXPECT_EQ(EncodePrefValue(PrefValue(41)), "41");
  EXPECT_EQ(EncodePrefValue(PrefValue(std::string("41"))), "\"41\"");
  EXPECT_EQ(DecodePrefValue(EncodePrefValue(PrefValue(std::string("a\xff")))), PrefValue(std::string("a\xef\xbf\xbd")));
}

// What a hand, another script or a damaged profile leaves there reads as absent.
TEST(PrefValueText, AnEntryTheGameCannotHaveWrittenIsRefused) {
  for (const char* text : {"", "garbage", "{not a value", "12.5", "1e3", "2147483648", "-2147483649", "true", "null",
                           "[1]", "{\"a\":1}", "\"unterminated", "\"\xff\"", "41 42"}) {
    EXPECT_FALSE(DecodePrefValue(text).has_value()) << text;
  }
}

}  // namespace
