#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "build_settings.h"
#include "platform/calendar.h"
#include "platform/curl/curl_http_client.h"
#include "platform/device.h"
#include "platform/locale.h"
#include "platform/world.h"
#include "services/reporting/tallybeat.h"
#include "support/form_server.h"
#include "support/time_zone.h"

namespace {

using Quillon::Tallybeat;

// One run of the application: a world with a fake device, a fixed region, the
// real libcurl client in its repeatable (headless) mode, and a log.
struct AppRun {
  platform::World world;
  platform::FakeDevice& device;
  platform::CapturedLog log;

  AppRun(double utcNow, const std::string& endpoint, platform::PlatformKind kind = platform::PlatformKind::kDesktop)
      : device(world.AddService(std::make_unique<platform::FakeDevice>(kind, "com.example.burstrun", "dev-1"))) {
    world.AddService(std::make_unique<platform::FixedLocale>("US"));
    world.AddService(std::make_unique<platform::CurlHttpClient>(world, true));
    world.GetLog().AddSink(&log);
    world.Clock().SetCalendarStart(utcNow);
    Quillon::Accessor::endpointSetting = endpoint;
  }
  ~AppRun() { Quillon::Accessor::endpointSetting.clear(); }
  // Copies another run's store, as the next start of the same installation.
  void CopyStoreFrom(AppRun& earlier, std::initializer_list<const char*> keys) {
    for (const char* k : keys) {
      if (earlier.world.Prefs().HasKey(k)) {
        const std::string s = earlier.world.Prefs().GetString(k, "\x01");
        if (s != "\x01") {
          world.Prefs().SetString(k, s);
        } else {
          world.Prefs().SetInt(k, earlier.world.Prefs().GetInt(k));
        }
      }
    }
  }
  void Start() { Tallybeat::AfterSceneLoad(world); }
  // As the desktop does: no advertising identifier, answered at once.
  void StartWithoutAdvertisingId() {
    device.SetAdvertisingSupported(false);
    Start();
  }
};

constexpr double kDay1 = 1798243200.0 + 3600;  // 2026-12-26 01:00 UTC

TEST(Md5, MatchesTheReferenceVectors) {
  const std::pair<const char*, const char*> vectors[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& [text, digest] : vectors) EXPECT_EQ(Quillon::Identifier::HashMd5(text), digest) << text;
}

TEST(Tallybeat, FirstStartPostsTheInstallFormFieldByField) {
  testsupport::FormServer server;
  AppRun run(kDay1, server.Url(), platform::PlatformKind::kAndroid);
  run.Start();
  EXPECT_EQ(run.log.Count("[TALLYBEAT] INIT"), 1);
  EXPECT_TRUE(server.Bodies().empty());  // waits for the advertising identifier
  run.device.AnswerAdvertisingId("ad-42", true);
  run.world.RunFrames(3);
  const std::string cuid = Tallybeat::CustomUserID();
  EXPECT_EQ(cuid, Quillon::Identifier::HashMd5("dev-1" + std::to_string(static_cast<long long>(kDay1))));
  ASSERT_EQ(server.Bodies().size(), 1u);
  EXPECT_EQ(server.Bodies()[0], "cc=US&platform=android&package_name=com.example.burstrun&cuid=" + cuid +
                                    "&idfv=dev-1&access_type=install&idfa=ad-42");
  EXPECT_EQ(server.ContentTypes()[0], "application/x-www-form-urlencoded");
  EXPECT_EQ(run.log.Count("[TALLYBEAT] SUCCESSFUL: 200"), 1);
  EXPECT_EQ(run.world.Prefs().GetString("PREF_LAST_ACCESS_DATE"), "12/26/2026");
  EXPECT_EQ(run.log.Count("[TALLYBEAT] INIT"), 1);  // reading the id did not start it again
}

// The report's day is the UTC date: far from UTC the local date turns hours
// before or after it, and across a daylight-saving change UTC midnight moves
// by an hour on the local clock.
TEST(Tallybeat, OncePerUtcDayThenAccessTheNextDay) {
  const struct {
    const char* zone;
    const char* reported;  // local time of a first start whose report goes through
    const char* stored;    // the UTC date that report keeps
    const char* started;   // local time of the next start
    bool posts;
  } cases[] = {
      {"UTC", "2026-12-26T01:00:00", "12/26/2026", "2026-12-26T23:00:00", false},
      {"UTC", "2026-12-26T01:00:00", "12/26/2026", "2026-12-27T00:00:01", true},
      {"Asia/Tokyo", "2026-03-01T12:00:00", "03/01/2026", "2026-03-02T08:00:00", false},  // 23:00 UTC
      {"Asia/Tokyo", "2026-03-01T12:00:00", "03/01/2026", "2026-03-02T09:00:01", true},
      {"Asia/Tokyo", "2026-03-02T08:30:00", "03/01/2026", "2026-03-02T09:00:01", true},
      {"America/Los_Angeles", "2026-03-01T10:00:00", "03/01/2026", "2026-03-01T16:00:01", true},
      // Daylight time from 02:00 on 2026-03-08: UTC midnight is at 17:00, no longer 16:00.
      {"America/Los_Angeles", "2026-03-07T17:00:00", "03/08/2026", "2026-03-08T16:59:59", false},
      {"America/Los_Angeles", "2026-03-07T17:00:00", "03/08/2026", "2026-03-08T17:00:00", true},
      // Winter time from 03:00 on 2026-10-25: UTC midnight is at 02:00 summer time that night.
      {"Europe/Berlin", "2026-10-24T12:00:00", "10/24/2026", "2026-10-25T01:59:59", false},
      {"Europe/Berlin", "2026-10-24T12:00:00", "10/24/2026", "2026-10-25T03:00:00", true},
      {"Pacific/Kiritimati", "2026-03-01T20:00:00", "03/01/2026", "2026-03-02T13:59:59", false},
      {"Pacific/Kiritimati", "2026-03-01T20:00:00", "03/01/2026", "2026-03-02T14:00:00", true},
      {"Pacific/Pago_Pago", "2026-03-01T00:30:00", "03/01/2026", "2026-03-01T12:59:59", false},
      {"Pacific/Pago_Pago", "2026-03-01T00:30:00", "03/01/2026", "2026-03-01T13:00:00", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + c.reported + " -> " + c.started);
    testing_support::InTimeZone tz(c.zone);
    testsupport::FormServer server;
    AppRun first(testing_support::LocalSeconds(c.reported), server.Url());
    first.StartWithoutAdvertisingId();
    first.world.RunFrames(3);
    ASSERT_EQ(server.Bodies().size(), 1u);
    EXPECT_EQ(first.world.Prefs().GetString("PREF_LAST_ACCESS_DATE"), c.stored);
    AppRun next(testing_support::LocalSeconds(c.started), server.Url());
    next.CopyStoreFrom(first, {"PREF_IDCU", "PREF_TRACKING_ENABLED", "PREF_LAST_ACCESS_DATE"});
    next.StartWithoutAdvertisingId();
    next.world.RunFrames(3);
    EXPECT_EQ(server.Bodies().size(), c.posts ? 2u : 1u);
    if (!c.posts || server.Bodies().size() != 2) continue;
    EXPECT_NE(server.Bodies()[1].find("access_type=access"), std::string::npos);
    EXPECT_NE(server.Bodies()[1].find("cuid=" + first.world.Prefs().GetString("PREF_IDCU")), std::string::npos);
    // The desktop answers the advertising request at once: tracking off, no idfa.
    EXPECT_EQ(server.Bodies()[1].find("idfa"), std::string::npos);
    EXPECT_NE(server.Bodies()[1].find("platform=unknown"), std::string::npos);
  }
}

struct RetryCase {
  platform::PlatformKind platform;
  bool refused;
  int status;  // what the endpoint answers when it answers
  size_t posts;
};

class TallybeatRetry : public ::testing::TestWithParam<RetryCase> {};

// A 3xx is a failure like a 500: the redirect is not followed (the form never
// reaches the address it points to) and the day is not stored.
TEST_P(TallybeatRetry, FailuresRepeatOneSecondApartUpToTheThreshold) {
  testsupport::FormServer server;
  testsupport::FormServer redirectTarget;
  const RetryCase c = GetParam();
  server.AlwaysAnswer(c.status);
  server.SetRedirectTarget(redirectTarget.Url());
  AppRun run(kDay1, c.refused ? testsupport::RefusingUrl() : server.Url(), c.platform);
  run.device.SetAdvertisingSupported(false);
  run.Start();
  run.world.RunSeconds(30);
  if (!c.refused) {
    EXPECT_EQ(server.Bodies().size(), c.posts);
    for (const auto& b : server.Bodies()) EXPECT_EQ(b, server.Bodies()[0]);  // the same form each time
  }
  EXPECT_TRUE(redirectTarget.Bodies().empty()) << "a redirect was followed";
  const std::string error = "[TALLYBEAT] ERROR: " + std::to_string(c.refused ? 0 : c.status);
  EXPECT_EQ(run.log.Count(error), static_cast<int>(c.posts - 1));
  EXPECT_EQ(run.log.Count("[TALLYBEAT] SUCCESSFUL"), 0);
  EXPECT_FALSE(run.world.Prefs().HasKey("PREF_LAST_ACCESS_DATE"));
}

INSTANTIATE_TEST_SUITE_P(Platforms, TallybeatRetry,
                         ::testing::Values(RetryCase{platform::PlatformKind::kDesktop, false, 500, 2},
                                           RetryCase{platform::PlatformKind::kDesktop, true, 0, 2},
                                           RetryCase{platform::PlatformKind::kDesktop, false, 302, 2},
                                           RetryCase{platform::PlatformKind::kDesktop, false, 307, 2},
                                           RetryCase{platform::PlatformKind::kWeb, false, 500, 2},
                                           RetryCase{platform::PlatformKind::kAndroid, false, 500, 11},
                                           RetryCase{platform::PlatformKind::kAndroid, true, 0, 11},
                                           RetryCase{platform::PlatformKind::kAndroid, false, 301, 11}));

// A browser page runs on the player's phone, where the loopback collector of
// development builds is the phone itself: it reports where phones do, but
// repeats as the other platforms do.
TEST(Tallybeat, EachPlatformReportsToItsEndpointWithItsRetryBudget) {
  struct Case {
    platform::PlatformKind platform;
    std::string url;
    int retries;
    const char* name;
  };
  const std::string local = "http://127.0.0.1:3000/client/access";
  for (const Case& c : {Case{platform::PlatformKind::kDesktop, local, 1, "unknown"},
                        Case{platform::PlatformKind::kWeb, build_settings::kAccessEndpoint, 1, "unknown"},
                        Case{platform::PlatformKind::kAndroid, build_settings::kAccessEndpoint, 10, "android"},
                        Case{platform::PlatformKind::kIos, build_settings::kAccessEndpoint, 10, "ios"}}) {
    AppRun run(kDay1, "", c.platform);
    const Quillon::Accessor accessor(run.world);
    EXPECT_EQ(accessor.url, c.url) << c.name;
    EXPECT_EQ(accessor.RETRY_THRESHOLD, c.retries) << c.name;
    EXPECT_EQ(accessor.Platform(), c.name);
  }
}

TEST(Tallybeat, RetriesWaitASecondWithoutHoldingFrames) {
  testsupport::FormServer server;
  server.QueueStatus(500);
  AppRun run(kDay1, server.Url());
  run.device.SetAdvertisingSupported(false);
  run.Start();
  run.world.RunFrames(2);
  EXPECT_EQ(server.Bodies().size(), 1u);
  run.world.RunFrames(50);  // under a second later: not yet repeated
  EXPECT_EQ(server.Bodies().size(), 1u);
  run.world.RunFrames(20);
  EXPECT_EQ(server.Bodies().size(), 2u);
  EXPECT_EQ(run.log.Count("[TALLYBEAT] SUCCESSFUL: 200"), 1);
}

TEST(Tallybeat, TrackingAndReferrerDecideTheOptionalFields) {
  struct Case {
    bool tracking;
    int referrer;  // 0: none stored
    bool idfa, network;
  };
  const Case cases[] = {{true, 0, true, false}, {false, 0, false, false}, {true, 1, true, true},
                        {true, 4, true, false}, {true, 99, true, false}};
  for (const Case& c : cases) {
    testsupport::FormServer server;
    AppRun run(kDay1, server.Url(), platform::PlatformKind::kIos);
    if (c.referrer) run.world.Prefs().SetInt("PREF_REFERRER", c.referrer);
    run.Start();
    run.device.AnswerAdvertisingId(c.tracking ? "ad-1" : "", c.tracking);
    run.world.RunFrames(3);
    ASSERT_EQ(server.Bodies().size(), 1u);
    const std::string body = server.Bodies()[0];
    EXPECT_EQ(body.find("&idfa=") != std::string::npos, c.idfa) << body;
    EXPECT_EQ(run.world.Prefs().GetInt("PREF_TRACKING_ENABLED", -1), c.tracking ? 1 : 0);
    const bool network = body.find("&network=facebook&deeplink_content=") != std::string::npos;
    EXPECT_EQ(network, c.network) << body;
    if (c.network) {
      EXPECT_EQ(body.substr(body.size() - 18), "&deeplink_content=");
    }
  }
}

TEST(Tallybeat, ANonUtf8DeviceIdIsHashedAndSentAsBytes) {
  testsupport::FormServer server;
  AppRun run(kDay1, server.Url());
  run.device.SetDeviceId("id\xff\xfe");
  run.device.SetAdvertisingSupported(false);
  run.Start();
  run.world.RunFrames(3);
  ASSERT_EQ(server.Bodies().size(), 1u);
  EXPECT_NE(server.Bodies()[0].find("idfv=id%FF%FE"), std::string::npos);
  EXPECT_EQ(Tallybeat::CustomUserID().size(), 32u);
}

}  // namespace
