#include "platform/calendar.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace platform {

namespace {
constexpr int64_t kTicksPerSecond = 10000000;
// Seconds from 0001-01-01 to 1970-01-01 in the proleptic Gregorian calendar.
constexpr int64_t kEpochOffsetSeconds = 62135596800;

DateTime FromTm(const std::tm& tm, double fraction) {
  DateTime d;
  d.year = tm.tm_year + 1900;
  d.month = tm.tm_mon + 1;
  d.day = tm.tm_mday;
  d.hour = tm.tm_hour;
  d.minute = tm.tm_min;
  d.second = tm.tm_sec + fraction;
  return d;
}
}  // namespace

DateTime UtcDateTime(double utcSeconds) {
  const double whole = std::floor(utcSeconds);
  const std::time_t t = static_cast<std::time_t>(whole);
  std::tm tm{};
  gmtime_r(&t, &tm);
  return FromTm(tm, utcSeconds - whole);
}

DateTime LocalDateTime(double utcSeconds) {
  const double whole = std::floor(utcSeconds);
  const std::time_t t = static_cast<std::time_t>(whole);
  std::tm tm{};
  localtime_r(&t, &tm);
  return FromTm(tm, utcSeconds - whole);
}

double UtcFromLocal(const DateTime& local) {
  const double whole = std::floor(local.second);
  std::tm tm{};
  tm.tm_year = local.year - 1900;
  tm.tm_mon = local.month - 1;
  tm.tm_mday = local.day;
  tm.tm_hour = local.hour;
  tm.tm_min = local.minute;
  tm.tm_sec = static_cast<int>(whole);
  tm.tm_isdst = -1;  // let the zone decide
  return static_cast<double>(std::mktime(&tm)) + (local.second - whole);
}

double LocalWallSeconds(double utcSeconds) {
  const double whole = std::floor(utcSeconds);
  const std::time_t t = static_cast<std::time_t>(whole);
  std::tm tm{};
  localtime_r(&t, &tm);
  return utcSeconds + static_cast<double>(tm.tm_gmtoff);
}

int64_t TicksFromUtcSeconds(double utcSeconds) {
  const double whole = std::floor(utcSeconds);
  const int64_t fractionTicks = static_cast<int64_t>(std::llround((utcSeconds - whole) * kTicksPerSecond));
  return (static_cast<int64_t>(whole) + kEpochOffsetSeconds) * kTicksPerSecond + fractionTicks;
}

double UtcSecondsFromTicks(int64_t ticks) {
  const int64_t seconds = ticks / kTicksPerSecond - kEpochOffsetSeconds;
  return static_cast<double>(seconds) + static_cast<double>(ticks % kTicksPerSecond) / kTicksPerSecond;
}

bool ParseLocalDateTime(const std::string& text, double& utcSeconds) {
  DateTime d;
  int second = 0;
  char tail = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &d.year, &d.month, &d.day, &d.hour, &d.minute,
                  &second, &tail) != 6)
    return false;
  if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31 || d.hour > 23 || d.minute > 59 || second > 60)
    return false;
  d.second = second;
  utcSeconds = UtcFromLocal(d);
  return true;
}

}  // namespace platform
