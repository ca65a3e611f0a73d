/*
 * Turns UTC seconds into broken-down UTC or local time and into 100 ns ticks, and back again, and
 * reads one strict form of local date text. Functions that take UTC seconds split off the fraction
 * first, because the C library's calendar calls take whole seconds, and add it back afterwards.
 * Text goes through shape and range checks before UtcFromLocal, which would otherwise normalise a
 * wrong field instead of refusing it. The local conversions depend on the time zone setting shared
 * by the whole process.
 */
#include "platform/calendar.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace platform {

namespace {
constexpr int64_t kTicksPerSecond = 10000000;
// Seconds from 0001-01-01 to 1970-01-01 in the proleptic Gregorian calendar.
constexpr int64_t kEpochOffsetSeconds = 62135596800;

// std::tm counts years from 1900 and months from 0, so tm_year 125 with tm_mon 1 becomes February
// 2025.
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
  // Floor, not truncation, keeps the fraction non-negative before 1970: -0.25 splits into -1 and
  // 0.75, giving 23:59:59.75 on 31 December 1969.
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
  // The offset is the one in force at this instant, in seconds east of UTC, so it can differ
  // between two instants in the same zone.
  return utcSeconds + static_cast<double>(tm.tm_gmtoff);
}

int64_t TicksFromUtcSeconds(double utcSeconds) {
  const double whole = std::floor(utcSeconds);
  const int64_t fractionTicks = static_cast<int64_t>(std::llround((utcSeconds - whole) * kTicksPerSecond));
  // Adding lets a fraction that rounds up to a full 10000000 ticks carry into the next second. For
  // 1.5 the sum is 62135596801 * 10000000 + 5000000.
  return (static_cast<int64_t>(whole) + kEpochOffsetSeconds) * kTicksPerSecond + fractionTicks;
}

double UtcSecondsFromTicks(int64_t ticks) {
  // Whole seconds are split off in integers because present-day tick counts are beyond what a
  // double holds exactly.
  const int64_t seconds = ticks / kTicksPerSecond - kEpochOffsetSeconds;
  return static_cast<double>(seconds) + static_cast<double>(ticks % kTicksPerSecond) / kTicksPerSecond;
}

namespace {

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must already be 1 to 12, since it indexes the table.
int DaysInMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// The number text[at, at + count) spells; the caller has checked the digits.
int Digits(const std::string& text, size_t at, size_t count) {
  int value = 0;
  for (size_t i = at; i < at + count; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

bool Refuse(std::string* fault, const std::string& why) {
  if (fault) *fault = why;
  return false;
}

}  // namespace

bool ParseLocalDateTime(const std::string& text, double& utcSeconds, std::string* fault) {
  // Exactly "YYYY-MM-DDTHH:MM:SS": no signs, no missing digits, nothing after.
  static const char kShape[] = "dddd-dd-ddTdd:dd:dd";
  // sizeof counts the terminating zero, hence the - 1; equal lengths also keep the loop inside
  // kShape.
  bool shaped = text.size() == sizeof kShape - 1;
  for (size_t i = 0; shaped && i < text.size(); ++i) {
    shaped = kShape[i] == 'd' ? (text[i] >= '0' && text[i] <= '9') : text[i] == kShape[i];
  }
  if (!shaped) return Refuse(fault, "the form is YYYY-MM-DDTHH:MM:SS");
  DateTime d;
  d.year = Digits(text, 0, 4);
  d.month = Digits(text, 5, 2);
  d.day = Digits(text, 8, 2);
  d.hour = Digits(text, 11, 2);
  d.minute = Digits(text, 14, 2);
  const int second = Digits(text, 17, 2);
  // The calendar would roll an impossible date over into another one; a clock
  // before 1970 would make every stored day count meaningless.
  if (d.year < 1970) return Refuse(fault, "the year must be 1970 to 9999");
  if (d.month < 1 || d.month > 12) return Refuse(fault, "there is no month " + text.substr(5, 2));
  if (d.day < 1 || d.day > DaysInMonth(d.year, d.month)) {
    return Refuse(fault, "month " + text.substr(5, 2) + " of " + text.substr(0, 4) + " has " +
                             std::to_string(DaysInMonth(d.year, d.month)) + " days");
  }
  if (d.hour > 23) return Refuse(fault, "there is no hour " + text.substr(11, 2));
  if (d.minute > 59) return Refuse(fault, "there is no minute " + text.substr(14, 2));
  if (second > 59) return Refuse(fault, "there is no second " + text.substr(17, 2));
  d.second = second;
  // The output is written only here, so refused text leaves the caller's value untouched.
  utcSeconds = UtcFromLocal(d);
  return true;
}

}  // namespace platform
