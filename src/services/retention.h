#pragma once
// The installation's retention day: whole local days since the day of the
// first start, stamped once per installation under "retentionStamp".
#include <cstdint>
#include <string>

#include "platform/calendar.h"
#include "platform/component.h"

class Retention : public platform::Component {
 public:
  // -1 until computed.
  int32_t day = -1;

  void OnCreate() override;

  // The retention day; computed first if still negative.
  int32_t Day();
  // Stores today's stamp unless one is stored already.
  void StampDayZero();
  // day := whole days between the stamp and now, truncated toward zero.
  void UpdateDay();
  // Now, as local time, with the hour set to `hour` and the minutes to 0
  // (seconds and their fraction kept).
  platform::DateTime GetToday(int hour);

  // The stored form: the instant as UTC ticks (100 ns since 0001-01-01) with
  // bit 63 set to mark a local time, as signed decimal text.
  static std::string EncodeStamp(double utcSeconds);
  // False when the text is not such a number.
  static bool DecodeStamp(const std::string& text, double& utcSeconds);
};
