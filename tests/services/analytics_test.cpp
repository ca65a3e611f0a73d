#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

#include "platform/analytics.h"
#include "platform/desktop/jsonl_analytics.h"
#include "platform/world.h"
#include "services/facebook_manager.h"
#include "services/iap_manager.h"
#include "services/retention.h"

namespace {

using platform::DateTime;
using platform::UtcFromLocal;

// Runs the test in a time zone nine hours east of UTC, so local and UTC dates differ.
class InTimeZone {
 public:
  explicit InTimeZone(const char* tz) {
    if (const char* old = std::getenv("TZ")) saved_ = old, had_ = true;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~InTimeZone() {
    if (had_) setenv("TZ", saved_.c_str(), 1); else unsetenv("TZ");
    tzset();
  }

 private:
  std::string saved_;
  bool had_ = false;
};

double Local(int y, int mo, int d, int h, int mi, int s) { return UtcFromLocal(DateTime{y, mo, d, h, mi, double(s)}); }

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

TEST(Retention, StampIsTheFirstSecondOfTheLocalInstallDay) {
  InTimeZone tz("JST-9");
  Install first(Local(2026, 12, 22, 15, 42, 37));
  first.Start();
  EXPECT_EQ(first.retention->Day(), 0);
  const std::string text = first.world.Prefs().GetString("retentionStamp");
  ASSERT_EQ(text.front(), '-');  // the local-time marker is the sign bit
  double stamp = 0;
  ASSERT_TRUE(Retention::DecodeStamp(text, stamp));
  const DateTime local = platform::LocalDateTime(stamp);
  EXPECT_EQ(local.day, 22);
  EXPECT_EQ(local.hour, 0);
  EXPECT_EQ(local.minute, 0);
  EXPECT_NEAR(local.second, 37, 1e-6);
  // Independently: the UTC ticks with bit 63 set.
  const int64_t ticks = (static_cast<int64_t>(Local(2026, 12, 22, 0, 0, 37)) + 62135596800LL) * 10000000LL;
  EXPECT_EQ(text, std::to_string(static_cast<int64_t>(static_cast<uint64_t>(ticks) | (1ull << 63))));
}

TEST(Retention, DayTurnsAtLocalMidnightPlusTheInstallSeconds) {
  InTimeZone tz("JST-9");
  struct Case {
    double now;
    int day;
  };
  const Case cases[] = {{Local(2026, 12, 23, 0, 0, 30), 0},
                        {Local(2026, 12, 23, 0, 0, 38), 1},
                        {Local(2027, 1, 1, 12, 0, 0), 10},
                        {Local(2026, 12, 21, 12, 0, 0), 0},    // clock set back less than a day
                        {Local(2026, 12, 20, 12, 0, 0), -1}};  // more than a day back
  for (const Case& c : cases) {
    Install first(Local(2026, 12, 22, 15, 42, 37));
    first.Start();
    Install later(c.now);
    later.world.Prefs().SetString("retentionStamp", first.world.Prefs().GetString("retentionStamp"));
    later.Start();
    EXPECT_EQ(later.retention->day, c.day);
    EXPECT_EQ(later.world.Prefs().GetString("retentionStamp"), first.world.Prefs().GetString("retentionStamp"));
  }
}

TEST(Retention, ADamagedStampReportsDayZeroWithOneLine) {
  Install run(Local(2026, 12, 22, 10, 0, 0));
  run.world.Prefs().SetString("retentionStamp", "not a number");
  run.Start();
  EXPECT_EQ(run.retention->Day(), 0);
  EXPECT_EQ(run.retention->Day(), 0);
  EXPECT_EQ(run.log.Count("retention:"), 1);
  EXPECT_EQ(run.world.Prefs().GetString("retentionStamp"), "not a number");
}

TEST(FacebookManager, EventsCarryRetentionAndParametersInOrder) {
  Install run(Local(2026, 12, 22, 10, 0, 0));
  run.Start();
  run.retention->day = 3;
  run.fb->TryStage(7);
  run.fb->Ads_IS(12, 40);
  run.fb->Ads_RV(2, 5);
  run.fb->ClearStage(0);
  run.fb->Launch();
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
  Install run(Local(2026, 12, 22, 10, 0, 0));
  run.sdk.startupSucceeds = false;
  run.Start();
  EXPECT_EQ(run.log.Count("Failed to Initialize the Facebook SDK"), 1);
  EXPECT_EQ(run.sdk.activations, 0);
  run.fb->OnApplicationPause(true);
  EXPECT_EQ(run.sdk.initializeCalls, 1);
  run.sdk.startupSucceeds = true;
  run.fb->OnApplicationPause(false);  // resume: start again
  EXPECT_EQ(run.sdk.initializeCalls, 2);
  EXPECT_EQ(run.sdk.activations, 1);
  run.fb->OnApplicationPause(false);  // now only an activation
  EXPECT_EQ(run.sdk.initializeCalls, 2);
  EXPECT_EQ(run.sdk.activations, 2);
}

TEST(FacebookManager, HideGameStopsAndRestoresTheTimeScale) {
  Install run(Local(2026, 12, 22, 10, 0, 0));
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
  const std::string dir = testing::TempDir() + "/jsonl_analytics_" + std::to_string(::getpid());
  platform::World world;
  platform::RecordingTrace trace;
  world.GetTrace().AddSink(&trace);
  auto& sdk = world.AddService(std::make_unique<platform::JsonlAnalytics>(world, dir, false));
  bool done = false;
  sdk.Initialize([&] { done = true; }, nullptr);
  EXPECT_FALSE(done);
  world.RunFrame(1.0 / 60);
  EXPECT_TRUE(done);
  EXPECT_TRUE(sdk.IsInitialized());
  sdk.LogAppEvent("try", 1.0f, {{"retention", 0}, {"stage", 1}});
  std::ifstream in(dir + "/analytics.jsonl");
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  EXPECT_EQ(line.rfind(R"({"name":"try","value":1.0,"params":{"retention":0,"stage":1},"time":)", 0), 0u) << line;
  const auto events = trace.OfKind("analytics");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].dump(), R"({"f":1,"t":0.016667,"rt":0.016667,"ev":"analytics","name":"try","value":1.0,"params":{"retention":0,"stage":1}})");

  auto& failing = world.AddService(std::make_unique<platform::JsonlAnalytics>(world, dir, true));
  failing.Initialize([] {}, nullptr);
  world.RunFrame(1.0 / 60);
  EXPECT_FALSE(failing.IsInitialized());
}

}  // namespace
