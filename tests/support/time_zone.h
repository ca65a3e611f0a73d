#pragma once
// Time zones for the tests of the rules that read the calendar. The machines
// the suite runs on are usually on UTC, where local and UTC dates agree and
// nothing changes for daylight saving, so such a test names its zone itself:
//
//   InTimeZone tz("Europe/Berlin");  // this process and programs it starts
//   EXPECT_EQ(platform::LocalDateTime(UtcSeconds(2026, 3, 29, 1, 0, 0)).hour, 3);
//
// The zone the process had comes back when the guard goes. An unknown zone
// name would quietly mean UTC and hide whatever the test looks for, so a zone
// missing from the zone data (package tzdata) fails the test instead.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "platform/calendar.h"

namespace testing_support {

class InTimeZone {
 public:
  explicit InTimeZone(const std::string& zone) {
    const char* dir = std::getenv("TZDIR");
    const std::filesystem::path data = std::filesystem::path(dir ? dir : "/usr/share/zoneinfo") / zone;
    if (!std::filesystem::exists(data)) ADD_FAILURE() << "no zone data for " << zone << " at " << data;
    if (const char* old = std::getenv("TZ")) saved_ = old, had_ = true;
    setenv("TZ", zone.c_str(), 1);
    tzset();
  }
  ~InTimeZone() {
    if (had_) {
      setenv("TZ", saved_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  InTimeZone(const InTimeZone&) = delete;
  InTimeZone& operator=(const InTimeZone&) = delete;

 private:
  std::string saved_;
  bool had_ = false;
};

// The instant of a UTC date and time, worked out without the zone.
inline double UtcSeconds(int year, int month, int day, int hour, int minute, int second) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  return static_cast<double>(timegm(&tm));
}

// The instant of a local wall-clock time in the zone in force, written in
// --now's form ("2026-03-29T01:30:00").
inline double LocalSeconds(const char* text) {
  double utc = 0;
  EXPECT_TRUE(platform::ParseLocalDateTime(text, utc)) << text;
  return utc;
}

// The stored text of a retention stamp for a whole-second UTC instant: 100 ns
// ticks since 0001-01-01 with bit 63 set as the local-time marker.
inline std::string RetentionStampText(double utcSeconds) {
  const int64_t ticks = (static_cast<int64_t>(utcSeconds) + 62135596800LL) * 10000000LL;
  return std::to_string(static_cast<int64_t>(static_cast<uint64_t>(ticks) | (1ull << 63)));
}

}  // namespace testing_support
