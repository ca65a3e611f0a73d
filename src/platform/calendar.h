#pragma once
// Calendar dates and times. The world's clock gives UTC seconds since 1970
// (Time::UtcNow); these turn them into local wall-clock time in the time zone
// of the process (TZ) and back, and into the 100 ns "ticks since 0001-01-01"
// form some stored values use.
#include <cstdint>
#include <string>

namespace platform {

struct DateTime {
  int year = 1970, month = 1, day = 1;  // month 1..12
  int hour = 0, minute = 0;
  double second = 0;  // with its fraction
};

// Broken-down UTC and local time of an instant.
DateTime UtcDateTime(double utcSeconds);
DateTime LocalDateTime(double utcSeconds);
// The instant of a local wall-clock time (fields may be out of range; they
// are normalised the way a calendar would, so hour 25 is 01:00 the next day).
double UtcFromLocal(const DateTime& local);
// Local wall-clock seconds since 1970-01-01 00:00 of the same zone: the
// difference of two such values is the difference a wall clock shows.
double LocalWallSeconds(double utcSeconds);

// 100 ns intervals from 0001-01-01 00:00:00 to the instant.
int64_t TicksFromUtcSeconds(double utcSeconds);
double UtcSecondsFromTicks(int64_t ticks);

// "YYYY-MM-DDTHH:MM:SS" as local time, years 1970 to 9999; false when the
// text is not such a time or names a day the calendar lacks (2025-02-29), with
// the reason in `fault` when given.
bool ParseLocalDateTime(const std::string& text, double& utcSeconds, std::string* fault = nullptr);

}  // namespace platform
