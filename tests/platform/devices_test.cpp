/*
 * Tests what the game asks of the device it runs on: haptics, the region, device and advertising
 * ids, and the hooks run at startup. The machine is replaced by things a test controls: a
 * recorder, environment variables that are put back, id files in a temporary folder, and a
 * FakeDevice that answers when told. The list of startup hooks belongs to the whole process, so a
 * test that adds hooks has to remove them again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>

#include "platform/desktop/desktop_device.h"
#include "platform/desktop/environment_locale.h"
#include "platform/device.h"
#include "platform/haptics.h"
#include "platform/locale.h"
#include "platform/startup_hooks.h"
#include "platform/world.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

TEST(Haptics, TracesEveryKindByItsNameAndRecordsIt) {
  World world;
  RecordingTrace trace;
  world.GetTrace().AddSink(&trace);
  // The world owns the recorder, and the reference is used while the world is alive.
  RecordingHaptics& haptics = world.AddService(std::make_unique<RecordingHaptics>(world.GetTrace()));

  const std::pair<HapticKind, const char*> kinds[] = {{HapticKind::kFailure, "failure"},
                                                      {HapticKind::kSuccess, "success"},
                                                      {HapticKind::kLight, "light"},
                                                      {HapticKind::kMedium, "medium"},
                                                      {HapticKind::kHeavy, "heavy"}};
  for (const auto& [kind, name] : kinds) haptics.Play(kind);

  const auto events = trace.OfKind("haptic");
  ASSERT_EQ(events.size(), 5u);
  for (size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i]["kind"], kinds[i].second);
    // The trace and the recorder are both compared by position, so each has to keep the order of
    // the calls.
    EXPECT_EQ(haptics.Played()[i], kinds[i].first);
  }
  EXPECT_EQ(trace.Lines()[0], R"({"f":0,"t":0.0,"rt":0.0,"ev":"haptic","kind":"failure"})");
  // The trace is declared after the world and destroyed before it, so it has to be taken out here.
  world.GetTrace().RemoveSink(&trace);
}

TEST(Locale, RegionFromLocaleNames) {
  // The region is the two letters after the separator, in upper case, with any encoding or
  // modifier dropped. Everything else gives US: no second part, digits as in es_419, or a letter
  // and a digit as in en_G1.
  const std::pair<const char*, const char*> cases[] = {
      {"en_GB.UTF-8", "GB"}, {"de_DE@euro", "DE"},    {"fr_CA", "CA"},  {"pt_br.utf8", "BR"},
      {"en-US", "US"},       {"sr_RS.UTF-8@latin", "RS"}, {"ja_JP.eucJP", "JP"},
      {"", "US"},            {"C", "US"},             {"POSIX", "US"}, {"C.UTF-8", "US"},
      {"en", "US"},          {"es_419", "US"},        {"en_", "US"},   {"en_G1", "US"},
  };
  for (const auto& [name, region] : cases) EXPECT_EQ(RegionFromLocaleName(name), region) << name;
}

// Sets the three locale variables for one test and puts them back afterwards.
class LocaleEnvironment {
 public:
  LocaleEnvironment() {
    for (int i = 0; i < 3; ++i) {
      const char* v = std::getenv(kNames[i]);
      // Copied, because later changes to the environment may invalidate the pointer. An empty
      // optional means the variable was not set, which differs from set to an empty text.
      saved_[i] = v ? std::optional<std::string>(v) : std::nullopt;
    }
  }
  ~LocaleEnvironment() {
    // A variable that was unset before is removed again, not left empty.
    for (int i = 0; i < 3; ++i) Set(kNames[i], saved_[i] ? saved_[i]->c_str() : nullptr);
  }
  // A null pointer unsets a variable, while "" sets it to an empty text.
  void Set(const char* lcAll, const char* lcMessages, const char* lang) {
    Set(kNames[0], lcAll);
    Set(kNames[1], lcMessages);
    Set(kNames[2], lang);
  }

 private:
  static void Set(const char* name, const char* value) {
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  static constexpr const char* kNames[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  std::optional<std::string> saved_[3];
};

TEST(Locale, EnvironmentTakesTheFirstSetVariable) {
  struct Case {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* region;
  };
  // An empty variable is passed over like an unset one, so the third case gets its region from
  // LANG.
  const Case cases[] = {
      {"fr_FR.UTF-8", "de_DE", "en_GB", "FR"},
      {nullptr, "de_DE", "en_GB", "DE"},
      {"", "", "en_GB.UTF-8", "GB"},
      {"C", "de_DE", "en_GB", "US"},  // a set LC_ALL wins even when it names no region
      {nullptr, nullptr, nullptr, "US"},
  };
  LocaleEnvironment env;
  EnvironmentLocale locale;
  for (const Case& c : cases) {
    env.Set(c.lcAll, c.lcMessages, c.lang);
    // The locale object was made before the variables were changed, so it has to read the
    // environment on each call.
    EXPECT_EQ(locale.RegionCode(), c.region) << (c.lcAll ? c.lcAll : "-") << " " << (c.lang ? c.lang : "-");
  }
}

// Gives each test a fresh folder for id files, so the ids do not depend on the machine's own files
// unless a test leaves the list out.
class DesktopDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("burstrun_device_" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string File(const std::string& name, const std::string& content) {
    const fs::path path = dir_ / name;
    std::ofstream(path) << content;
    return path.string();
  }
  std::string Missing() const { return (dir_ / "missing").string(); }

  fs::path dir_;
};

TEST_F(DesktopDeviceTest, IdIsSha256OfMachineIdAndPackageId) {
  // The newline at the end is not part of the id: the hash is taken over abc, a colon and the
  // package id.
  const std::string machineId = File("machine-id", "abc\n");
  DesktopDevice device("com.example.a", {machineId});
  // printf 'abc:com.example.a' | sha256sum
  EXPECT_EQ(device.DeviceId(), "9a6d163a5acb0e300e316b94bab900e48005f487431fce90d531f911b79af7ca");
  EXPECT_EQ(device.DeviceId(), device.DeviceId());
  // A second device object gives the same id, so it follows from the inputs and not from the
  // object; another package id changes it.
  EXPECT_EQ(DesktopDevice("com.example.a", {machineId}).DeviceId(), device.DeviceId());
  EXPECT_NE(DesktopDevice("com.example.b", {machineId}).DeviceId(), device.DeviceId());
  EXPECT_EQ(device.PackageId(), "com.example.a");
  EXPECT_EQ(device.Platform(), PlatformKind::kDesktop);
}

TEST_F(DesktopDeviceTest, FallsBackToTheSecondFileThenTheHostName) {
  // A file that holds nothing but a newline counts as having no id, and the search goes on.
  const std::string empty = File("empty", "\n");
  const std::string second = File("second", "abc\n");
  EXPECT_EQ(DesktopDevice("com.example.a", {Missing(), empty, second}).DeviceId(),
            DesktopDevice("com.example.a", {second}).DeviceId());

  // gethostname need not terminate a name it cuts short. The zeroed buffer with one byte held back
  // makes sure there is an end.
  char host[256] = {};
  ASSERT_EQ(gethostname(host, sizeof(host) - 1), 0);
  // The host name is hashed in the same way as the text of a file, so a file with the same name in
  // it must give the same id.
  const std::string hostFile = File("host", std::string(host) + "\n");
  EXPECT_EQ(DesktopDevice("com.example.a", {Missing(), empty}).DeviceId(),
            DesktopDevice("com.example.a", {hostFile}).DeviceId());

  // A host name handed in stands in for the C library's, and only when no file has an id.
  EXPECT_EQ(DesktopDevice("com.example.a", {Missing()}, "build-host").DeviceId(),
            DesktopDevice("com.example.a", {File("given", "build-host\n")}).DeviceId());
  EXPECT_EQ(DesktopDevice("com.example.a", {second}, "build-host").DeviceId(),
            DesktopDevice("com.example.a", {second}).DeviceId());
}

TEST_F(DesktopDeviceTest, RefusesAdvertisingIdAtOnceWithoutAnswering) {
  DesktopDevice device("com.example.a");
  bool answered = false;
  EXPECT_FALSE(device.RequestAdvertisingId([&](const std::string&, bool, const std::string&) { answered = true; }));
  EXPECT_FALSE(answered);
  // 64 hex digits are a full SHA-256, whichever source the id came from.
  EXPECT_EQ(device.DeviceId().size(), 64u);
}

TEST(FakeDevice, AnswersAdvertisingRequestsWhenToldOrRefusesLikeADesktop) {
  FakeDevice device(PlatformKind::kIos);
  EXPECT_EQ(PlatformName(device.Platform()), "ios");
  EXPECT_EQ(PlatformName(PlatformKind::kAndroid), "android");

  std::vector<std::string> answers;
  auto record = [&](const std::string& id, bool tracking, const std::string& error) {
    answers.push_back(id + "/" + (tracking ? "1" : "0") + "/" + error);
  };
  EXPECT_TRUE(device.RequestAdvertisingId(record));
  EXPECT_TRUE(answers.empty()) << "answered inside the request";
  device.AnswerAdvertisingId("ad-id", false, "");
  EXPECT_EQ(answers, std::vector<std::string>{"ad-id/0/"});
  // The first answer used up the request, so this one finds nobody waiting.
  device.AnswerAdvertisingId("again", true);
  EXPECT_EQ(answers.size(), 1u) << "a request is answered once";

  device.SetAdvertisingSupported(false);
  EXPECT_FALSE(device.RequestAdvertisingId(record));
  device.AnswerAdvertisingId("late", true);
  EXPECT_EQ(answers.size(), 1u);
  // The refused request is counted too.
  EXPECT_EQ(device.AdvertisingRequests(), 2);
}

// Registered at static initialisation, as a subsystem that starts by itself does.
std::vector<World*> staticHookWorlds;
// Initialising this constant makes the call to Add run before main. The vector is defined above
// it, and variables of one file are initialised in order, so it exists before a hook can use it.
const bool staticHookRegistered =
    StartupHooks::Add("devices_test.static", [](World& world) { staticHookWorlds.push_back(&world); });

TEST(StartupHooks, RunStaticAndAddedHooksInOrderOnTheGivenWorld) {
  ASSERT_TRUE(staticHookRegistered);
  // Hooks may have run in an earlier test of the same process and left their worlds here.
  staticHookWorlds.clear();
  std::vector<std::string> order;
  // Both hooks hold a reference to the local `order`, so they have to be removed before this test
  // ends.
  StartupHooks::Add("devices_test.later", [&](World&) {
    order.push_back("later");
    // Added while hooks run: waits for the next run.
    StartupHooks::Add("devices_test.nested", [&](World&) { order.push_back("nested"); });
  });

  World world;
  RunStartupHooks(world);
  EXPECT_EQ(staticHookWorlds, std::vector<World*>{&world});
  EXPECT_EQ(order, std::vector<std::string>{"later"});

  const auto names = StartupHooks::Names();
  // A name that is not found gives the size of the list, which is past all real positions.
  const auto at = [&](const char* n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
  EXPECT_LT(at("devices_test.static"), at("devices_test.later"));
  EXPECT_LT(at("devices_test.later"), at("devices_test.nested"));

  // `later` has to go before the next run, since it would add `nested` again, and a name added
  // twice ends the program. Removing `nested` as well keeps `order` unchanged in that run.
  EXPECT_TRUE(StartupHooks::Remove("devices_test.later"));
  EXPECT_TRUE(StartupHooks::Remove("devices_test.nested"));
  EXPECT_FALSE(StartupHooks::Remove("devices_test.nested"));
  RunStartupHooks(world);
  EXPECT_EQ(order, std::vector<std::string>{"later"});
  // The static hook stays registered and ran once in each of the two runs.
  EXPECT_EQ(staticHookWorlds.size(), 2u);
}

// Two subsystems under one name would make Remove ambiguous: a programming error.
TEST(StartupHooksDeathTest, ANameAddedTwiceFailsLoudly) {
  // The name was already added at static initialisation, so this single call is the second one.
  EXPECT_DEATH(StartupHooks::Add("devices_test.static", [](World&) {}),
               "burstrun: programming error in StartupHooks: hook \"devices_test.static\" added twice");
}

}  // namespace
}  // namespace platform
