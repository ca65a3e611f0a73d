/*
 * These tests follow the retention day from the first start of the game to the analytics events.
 * Retention stores a stamp in the preferences on the first start and counts days from it on later
 * ones, and FacebookManager sends that count as the first parameter of its events. Time comes from
 * a calendar clock set per Install, read in the zone that InTimeZone puts in force. The remaining
 * tests cover the SDK start and its retries, the time scale, IAPManager and the JSONL writer.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/analytics.h"
#include "platform/desktop/jsonl_analytics.h"
#include "platform/world.h"
#include "services/facebook_manager.h"
#include "services/iap_manager.h"
#include "services/retention.h"
#include "support/time_zone.h"

namespace {

using platform::DateTime;
using testing_support::InTimeZone;
using testing_support::LocalSeconds;
using testing_support::UtcSeconds;

// One start of the game in a world of its own. Construction sets the clock and attaches the log;
// Start is separate so that a test can first change preferences or the SDK's behaviour, which the
// components meet as they start.
struct Install {
  platform::World world;
  platform::RecordingAnalytics& sdk = world.AddService(std::make_unique<platform::RecordingAnalytics>(world));
  platform::CapturedLog log;
  Retention* retention = nullptr;
  FacebookManager* fb = nullptr;

  explicit Install(double utcNow) {
    world.GetLog().AddSink(&log);
    world.Clock().SetCalendarStart(utcNow);
  }
  void Start() {
    platform::SceneObject& o = world.CreateObject("Analytics");
    retention = &o.AddComponent<Retention>();
    fb = &o.AddComponent<FacebookManager>();
    fb->Retention = retention;
  }
};

// The stamp is 00:00 of the local install day at the install moment's second,
// whatever the UTC date is then and whichever side of a daylight-saving change
// the install moment and that midnight lie on.
TEST(Retention, StampIsTheFirstSecondOfTheLocalInstallDay) {
  // In the first case Tokyo is nine hours ahead of UTC: 15:42:37 local gives the stamp 00:00:37
  // local, which is 15:00:37 UTC on the previous day. In the first Berlin case midnight is still
  // one hour ahead of UTC while the install moment is two, so the stamp is 23:00:37 UTC; using the
  // install moment's offset would give 22:00:37.
  const struct {
    const char* zone;
    const char* installed;  // local
    double stampUtc;
  } cases[] = {
      {"Asia/Tokyo", "2026-12-22T15:42:37", UtcSeconds(2026, 12, 21, 15, 0, 37)},
      {"Asia/Tokyo", "2026-12-22T08:59:50", UtcSeconds(2026, 12, 21, 15, 0, 50)},  // 23:59:50 UTC the day before
      {"Asia/Tokyo", "2026-12-22T09:00:10", UtcSeconds(2026, 12, 21, 15, 0, 10)},  // 00:00:10 UTC
      {"Europe/Berlin", "2026-03-29T15:42:37", UtcSeconds(2026, 3, 28, 23, 0, 37)},  // summer time since 02:00
      {"Europe/Berlin", "2026-10-25T15:42:37", UtcSeconds(2026, 10, 24, 22, 0, 37)},  // winter time since 03:00
      {"America/Los_Angeles", "2026-03-08T15:42:37", UtcSeconds(2026, 3, 8, 8, 0, 37)},
      {"America/Los_Angeles", "2026-11-01T23:59:59", UtcSeconds(2026, 11, 1, 7, 0, 59)},
      {"Pacific/Kiritimati", "2026-12-31T23:59:59", UtcSeconds(2026, 12, 30, 10, 0, 59)},
      {"Pacific/Kiritimati", "2027-01-01T00:00:05", UtcSeconds(2026, 12, 31, 10, 0, 5)},
      {"Pacific/Pago_Pago", "2026-06-10T23:30:45", UtcSeconds(2026, 6, 10, 11, 0, 45)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + c.installed);
    // The zone must be in force before LocalSeconds reads the local text, and must stay so until
    // the last LocalDateTime call of the round.
    InTimeZone tz(c.zone);
    const double installed = LocalSeconds(c.installed);
    Install first(installed);
    first.Start();
    EXPECT_EQ(first.retention->Day(), 0);
    const std::string text = first.world.Prefs().GetString("retentionStamp");
    ASSERT_EQ(text.front(), '-');  // the local-time marker is the sign bit
    double stamp = 0;
    ASSERT_TRUE(Retention::DecodeStamp(text, stamp));
    EXPECT_EQ(stamp, c.stampUtc);
    // Converting back checks the rule itself: same local day, hour and minute zero, and the
    // seconds of the install moment.
    const DateTime local = platform::LocalDateTime(stamp);
    EXPECT_EQ(local.day, platform::LocalDateTime(installed).day);
    EXPECT_EQ(local.hour, 0);
    EXPECT_EQ(local.minute, 0);
    EXPECT_EQ(local.second, platform::LocalDateTime(installed).second);
    // Independently: the UTC ticks with bit 63 set.
    EXPECT_EQ(text, testing_support::RetentionStampText(c.stampUtc));
  }
}

// Whole days on the local wall clock between the stamp and the start: a day
// around a daylight-saving change is 23 or 25 hours long, and the UTC date
// does not count.
TEST(Retention, DayTurnsAtLocalMidnightPlusTheInstallSeconds) {
  // With a stamp at 00:00:37, a start at 00:00:30 the next day is seven seconds short of a day and
  // gives 0, while 00:00:38 gives 1. Negative spans are cut toward zero: about 12 hours back is 0,
  // about 36 hours back is -1. In the second Berlin case the wall clock shows 10 days and 59:59,
  // but only 239:59:59 hours have passed, so counting elapsed time would give 9 instead of 10.
  const struct {
    const char* zone;
    const char* installed;  // local
    const char* started;    // local
    int day;
  } cases[] = {
      {"Asia/Tokyo", "2026-12-22T15:42:37", "2026-12-23T00:00:30", 0},
      {"Asia/Tokyo", "2026-12-22T15:42:37", "2026-12-23T00:00:38", 1},
      {"Asia/Tokyo", "2026-12-22T15:42:37", "2026-12-24T09:00:01", 2},  // 00:00:01 UTC
      {"Asia/Tokyo", "2026-12-22T15:42:37", "2027-01-01T12:00:00", 10},
      {"Asia/Tokyo", "2026-12-22T15:42:37", "2026-12-21T12:00:00", 0},   // clock set back less than a day
      {"Asia/Tokyo", "2026-12-22T15:42:37", "2026-12-20T12:00:00", -1},  // more than a day back
      // Summer time from 2026-03-29 02:00, winter time from 2026-10-25 03:00.
      {"Europe/Berlin", "2026-03-20T10:00:00", "2026-03-28T23:59:59", 8},
      {"Europe/Berlin", "2026-03-20T10:00:00", "2026-03-30T00:59:59", 10},
      {"Europe/Berlin", "2026-03-20T10:00:00", "2026-04-01T00:30:00", 12},
      {"Europe/Berlin", "2026-10-20T10:00:00", "2026-10-31T23:30:00", 11},
      {"Europe/Berlin", "2026-10-20T10:00:00", "2026-11-01T00:00:01", 12},
      // Daylight time from 2026-03-08 02:00, standard time from 2026-11-01 02:00.
      {"America/Los_Angeles", "2026-03-01T15:42:37", "2026-03-08T17:00:01", 7},  // 00:00:01 UTC
      {"America/Los_Angeles", "2026-03-01T15:42:37", "2026-03-09T00:00:30", 7},
      {"America/Los_Angeles", "2026-03-01T15:42:37", "2026-03-09T00:00:38", 8},
      {"America/Los_Angeles", "2026-10-25T12:00:00", "2026-11-01T23:30:00", 7},
      {"Pacific/Kiritimati", "2026-12-31T23:59:59", "2027-01-01T00:00:58", 0},
      {"Pacific/Kiritimati", "2026-12-31T23:59:59", "2027-01-01T00:01:00", 1},
      {"Pacific/Kiritimati", "2026-12-31T23:59:59", "2027-01-01T14:00:01", 1},  // 00:00:01 UTC
      {"Pacific/Pago_Pago", "2026-06-10T23:30:45", "2026-06-11T00:00:40", 0},
      {"Pacific/Pago_Pago", "2026-06-10T23:30:45", "2026-06-11T00:00:50", 1},
      {"Pacific/Pago_Pago", "2026-06-10T23:30:45", "2026-06-11T13:00:01", 1},  // 00:00:01 UTC
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + c.installed + " -> " + c.started);
    InTimeZone tz(c.zone);
    Install first(LocalSeconds(c.installed));
    first.Start();
    Install later(LocalSeconds(c.started));
    // The second world plays a later start of the same install. The stamp has to be copied before
    // Start, or that start would count as a first one and write its own.
    later.world.Prefs().SetString("retentionStamp", first.world.Prefs().GetString("retentionStamp"));
    later.Start();
    EXPECT_EQ(later.retention->day, c.day);
    // A later start must leave the stamp as it was, or the count would begin again.
    EXPECT_EQ(later.world.Prefs().GetString("retentionStamp"), first.world.Prefs().GetString("retentionStamp"));
  }
}

// Day is asked twice and the log still holds one line. The unreadable text stays in the
// preferences and is not replaced by a new stamp.
TEST(Retention, ADamagedStampReportsDayZeroWithOneLine) {
  Install run(LocalSeconds("2026-12-22T10:00:00"));
  run.world.Prefs().SetString("retentionStamp", "not a number");
  run.Start();
  EXPECT_EQ(run.retention->Day(), 0);
  EXPECT_EQ(run.retention->Day(), 0);
  EXPECT_EQ(run.log.Count("retention:"), 1);
  EXPECT_EQ(run.world.Prefs().GetString("retentionStamp"), "not a number");
}

TEST(FacebookManager, EventsCarryRetentionAndParametersInOrder) {
  Install run(LocalSeconds("2026-12-22T10:00:00"));
  run.Start();
  // A first start leaves the day at 0, so the 3 in the events shows that the field is read when an
  // event is sent.
  run.retention->day = 3;
  run.fb->TryStage(7);
  run.fb->Ads_IS(12, 40);
  run.fb->Ads_RV(2, 5);
  run.fb->ClearStage(0);
  run.fb->Launch();
  // The checks below index events 0 to 4, so a wrong count has to end the test here.
  ASSERT_EQ(run.sdk.events.size(), 5u);
  using P = platform::AnalyticsParams;
  EXPECT_EQ(run.sdk.events[0].name, "try");
  EXPECT_EQ(run.sdk.events[0].params, (P{{"retention", 3}, {"stage", 7}}));
  EXPECT_EQ(run.sdk.events[1].name, "Ads_IS");
  EXPECT_EQ(run.sdk.events[1].params, (P{{"retention", 3}, {"stage", 12}, {"IS_totalCount", 40}}));
  EXPECT_EQ(run.sdk.events[2].params, (P{{"retention", 3}, {"stage", 2}, {"RV_totalCount", 5}}));
  EXPECT_EQ(run.sdk.events[3].name, "clear");
  EXPECT_EQ(run.sdk.events[4].params, (P{{"retention", 3}}));
  for (const auto& e : run.sdk.events) EXPECT_EQ(e.value, 1.0f);
  EXPECT_EQ(FacebookManager::instance(), run.fb);
}

TEST(FacebookManager, FailedStartLogsAndEveryResumeRetriesUntilItWorks) {
  Install run(LocalSeconds("2026-12-22T10:00:00"));
  // This must be set before Start, because the first attempt to initialize happens there.
  run.sdk.startupSucceeds = false;
  run.Start();
  EXPECT_EQ(run.log.Count("Failed to Initialize the Facebook SDK"), 1);
  EXPECT_EQ(run.sdk.activations, 0);
  // Going into pause starts nothing: the count stays at the one attempt made by Start.
  run.fb->OnApplicationPause(true);
  EXPECT_EQ(run.sdk.initializeCalls, 1);
  run.sdk.startupSucceeds = true;
  // No frame is run between these calls and the counts, so the recording SDK answers within the
  // call, and a successful start activates at once.
  run.fb->OnApplicationPause(false);  // resume: start again
  EXPECT_EQ(run.sdk.initializeCalls, 2);
  EXPECT_EQ(run.sdk.activations, 1);
  run.fb->OnApplicationPause(false);  // now only an activation
  EXPECT_EQ(run.sdk.initializeCalls, 2);
  EXPECT_EQ(run.sdk.activations, 2);
}

// The argument tells whether the game is shown: false sets the scale to 0 and true sets it to 1,
// not to the 1.2 in force before.
TEST(FacebookManager, HideGameStopsAndRestoresTheTimeScale) {
  Install run(LocalSeconds("2026-12-22T10:00:00"));
  run.Start();
  run.world.Clock().SetScale(1.2);
  run.sdk.HideGame(false);
  EXPECT_EQ(run.world.Clock().Scale(), 0);
  run.sdk.HideGame(true);
  EXPECT_EQ(run.world.Clock().Scale(), 1);
}

TEST(IAPManager, NeverReportsAPurchase) {
  platform::World world;
  auto& iap = world.CreateObject("iap").AddComponent<IAPManager>();
  EXPECT_EQ(IAPManager::instance(), &iap);
  EXPECT_FALSE(iap.GetIAPStatus());
}

TEST(JsonlAnalytics, AppendsEventsAndTracesThemAfterAStartAtTheNextServicePhase) {
  // Events are appended to the file and the test reads its first line, so lines from another
  // process's run must not be there. The process id keeps the directories apart.
  const std::string dir = testing::TempDir() + "/jsonl_analytics_" + std::to_string(::getpid());
  platform::World world;
  platform::RecordingTrace trace;
  world.GetTrace().AddSink(&trace);
  auto& sdk = world.AddService(std::make_unique<platform::JsonlAnalytics>(world, dir, false));
  bool done = false;
  sdk.Initialize([&] { done = true; }, nullptr);
  // Initialize only records the request; the callback comes during the next RunFrame.
  EXPECT_FALSE(done);
  world.RunFrame(1.0 / 60);
  EXPECT_TRUE(done);
  EXPECT_TRUE(sdk.IsInitialized());
  sdk.LogAppEvent("try", 1.0f, {{"retention", 0}, {"stage", 1}});
  std::ifstream in(dir + "/analytics.jsonl");
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  // rfind with position 0 matches only at the start of the line. The comparison stops at the time
  // field because its value differs from run to run.
  EXPECT_EQ(line.rfind(R"({"name":"try","value":1.0,"params":{"retention":0,"stage":1},"time":)", 0), 0u) << line;
  const auto events = trace.OfKind("analytics");
  ASSERT_EQ(events.size(), 1u);
  // A single frame of 1/60 s has run, hence f is 1 and both times are 0.016667.
  EXPECT_EQ(events[0].dump(), R"({"f":1,"t":0.016667,"rt":0.016667,"ev":"analytics","name":"try","value":1.0,"params":{"retention":0,"stage":1}})");

  // The last constructor argument makes this start fail, which shows only after the frame that
  // delivers the result.
  auto& failing = world.AddService(std::make_unique<platform::JsonlAnalytics>(world, dir, true));
  failing.Initialize([] {}, nullptr);
  world.RunFrame(1.0 / 60);
  EXPECT_FALSE(failing.IsInitialized());
}

}  // namespace
