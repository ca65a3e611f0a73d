/*
 * Stamps the first start in the preferences and derives the day number from it. OnCreate stamps
 * before it computes, so a first start finds its own stamp and gets day 0. The result is cached in
 * day, which Day() returns without looking at the clock again.
 */
#include "services/retention.h"

#include <charconv>
#include <cmath>

#include "platform/world.h"

namespace {
constexpr const char* kStampKey = "retentionStamp";
constexpr uint64_t kLocalMarker = 1ull << 63;
constexpr uint64_t kKindBits = 3ull << 62;
}  // namespace

void Retention::OnCreate() {
  StampDayZero();
  UpdateDay();
}

int32_t Retention::Day() {
  // A cached day is kept past midnight until UpdateDay runs. A negative one, from a clock set back
  // before the stamp, is recomputed on each call.
  if (day >= 0) return day;
  UpdateDay();
  return day;
}

platform::DateTime Retention::GetToday(int hour) {
  platform::DateTime now = platform::LocalDateTime(GetWorld().Clock().UtcNow());
  now.hour = hour;
  now.minute = 0;
  return now;
}

void Retention::StampDayZero() {
  platform::Preferences& prefs = GetWorld().Prefs();
  if (prefs.HasKey(kStampKey)) return;
  prefs.SetString(kStampKey, EncodeStamp(platform::UtcFromLocal(GetToday(0))));
}

void Retention::UpdateDay() {
  const std::string text = GetWorld().Prefs().GetString(kStampKey);
  double stamp = 0;
  if (!DecodeStamp(text, stamp)) {
    // A damaged store: report day 0 rather than stopping the analytics, and say it once.
    GetWorld().GetLog().Write("retention: stored retentionStamp \"" + text + "\" is not a stamp; reporting day 0");
    day = 0;
    return;
  }
  const double now = GetWorld().Clock().UtcNow();
  const double wallDiff = platform::LocalWallSeconds(now) - platform::LocalWallSeconds(stamp);
  // For a stamp of 1 March 00:00:20 and a present of 3 March 09:00:20, the difference is 205200 s,
  // or 2.375 days, which gives 2.
  day = static_cast<int32_t>(std::trunc(wallDiff / 86400.0));
}

std::string Retention::EncodeStamp(double utcSeconds) {
  // Bit 63 is the sign bit, so the stored text is a negative number.
  const uint64_t bits = static_cast<uint64_t>(platform::TicksFromUtcSeconds(utcSeconds)) | kLocalMarker;
  return std::to_string(static_cast<int64_t>(bits));
}

bool Retention::DecodeStamp(const std::string& text, double& utcSeconds) {
  int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // Trailing characters make the whole text invalid: "12x" is rejected, not read as 12.
  if (ec != std::errc() || ptr != end || text.empty()) return false;
  // Clears both top bits, which removes the marker and the sign and leaves the plain tick count.
  const int64_t ticks = static_cast<int64_t>(static_cast<uint64_t>(value) & ~kKindBits);
  utcSeconds = platform::UtcSecondsFromTicks(ticks);
  return true;
}
