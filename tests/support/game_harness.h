#pragma once
// The game harness: the real game scene in a fresh world on the manual clock,
// with recording fakes for every platform service, an in-memory preference
// store the test may fill before the scene is built, and a recording trace.
//
//   GameHarness h;                        // seed 1, empty store, scene built
//   h.Press();  h.Seconds(0.5);  h.Lift();
//   EXPECT_EQ(h.Gm().score, 3);
//
//   HarnessOptions o;  o.prefs = {{"stage", 5}};
//   GameHarness later(o);                 // launches on stage 5
//
// Frames last 1/60 s of real time. Pointer helpers queue the event and run one
// frame, so the press or release has been delivered when they return.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/game_scene.h"
#include "platform/analytics.h"
#include "platform/device.h"
#include "platform/haptics.h"
#include "platform/http_client.h"
#include "platform/locale.h"
#include "platform/preferences.h"
#include "platform/trace.h"
#include "platform/url_opener.h"
#include "platform/world.h"
#include "support/test_ad_mediation.h"

namespace platform {
class UiElement;
}
class GameManager;
class PlayerControl;
class CameraControl;
class OP;

namespace testing_support {

struct HarnessOptions {
  uint64_t seed = 1;
  // Stored before the start-up hook runs, as a previous run would have left them.
  std::vector<std::pair<std::string, platform::PrefValue>> prefs;
  // Calendar clock at start (UTC seconds): 2026-12-26 12:00.
  double utcStart = 1798243200.0 + 12 * 3600;
  // False: stop after installing the services; the test calls Build() itself.
  bool build = true;
  // The pattern templates the scene is built from; null: one shared set.
  std::shared_ptr<const content::PatternTemplates> patterns;
  // Replace the ad double or the recording HTTP client with another backend
  // (a simulated network, the real HTTP client); Ads() or Http() then must
  // not be used: read AdSdk() or the backend returned here instead.
  std::function<platform::AdMediation&(platform::World&)> installAds;
  std::function<platform::HttpClient&(platform::World&)> installHttp;
};

class GameHarness {
 public:
  explicit GameHarness(HarnessOptions options = {});
  ~GameHarness();
  GameHarness(const GameHarness&) = delete;
  GameHarness& operator=(const GameHarness&) = delete;

  // Runs the start-up hook and builds the game scene (once).
  void Build();

 private:
  // Before the world, so both outlive it.
  HarnessOptions options_;
  platform::RecordingTrace trace_;

 public:
  platform::World world;

  // --- The scene ----------------------------------------------------------------
  content::GameScene& Scene() { return scene_; }
  GameManager& Gm() const { return *scene_.gameManager; }
  PlayerControl& Pc() const { return *scene_.playerControl; }
  CameraControl& Cam() const { return *scene_.cameraControl; }
  // Index of the live camera in the director's list, -1 for another one.
  int LiveCameraIndex() const;
  OP& Pool() const { return *scene_.pool; }
  platform::SceneObject& Character() const { return *scene_.character; }

  // --- The fakes ----------------------------------------------------------------
  platform::RecordingTrace& Trace() { return trace_; }
  platform::RecordingHaptics& Haptics() const { return *haptics_; }
  platform::RecordingAnalytics& Analytics() const { return *analytics_; }
  platform::RecordingHttpClient& Http() const { return *http_; }
  platform::RecordingUrlOpener& Urls() const { return *urls_; }
  platform::FakeDevice& Device() const { return *device_; }
  TestAdMediation& Ads() const { return *ads_; }
  // Whichever ad SDK is installed.
  platform::AdMediation& AdSdk() const { return *adSdk_; }

  // --- Input and time -------------------------------------------------------------
  // Pointer down / up on the touch surface at the canvas centre.
  void Press();
  void Lift();
  // The same with another finger: its pointer id and canvas position.
  void Press(int pointerId, platform::Vec2 at) { Pointer(true, at, pointerId); }
  void Lift(int pointerId, platform::Vec2 at) { Pointer(false, at, pointerId); }
  // Press and release at the centre of a UI element, one frame each.
  void Tap(const platform::UiElement& element);
  void Frames(int n) { world.RunFrames(n); }
  void Seconds(double realSeconds) { world.RunSeconds(realSeconds); }
  // Runs whole frames until at least `n` more physics steps have run.
  void Steps(int n);
  // Runs frames until `done` holds (checked after each frame); false when
  // `maxSeconds` of real time pass first.
  bool RunUntil(const std::function<bool()>& done, double maxSeconds);
  // Presses, then runs until `done` holds; the finger stays down.
  bool HoldUntil(const std::function<bool()>& done, double maxSeconds);

  // Lays the course again from one pattern at every place (group 0..6,
  // pattern 0..9), as a new try would, and runs two frames.
  void LayCourseOf(int group, int pattern);

  // --- Reading back ---------------------------------------------------------------
  std::vector<nlohmann::ordered_json> Events(const std::string& kind) const { return trace_.OfKind(kind); }
  // "stage" events with this op ("start", "death", "clear").
  std::vector<nlohmann::ordered_json> StageEvents(const std::string& op) const;
  // The first block with this tag ("WALL" or "DEATH") in the placed course,
  // walking patterns, walls and blocks in order; null when none.
  platform::SceneObject* FindBlock(const std::string& tag) const;
  // Canvas position of an element's centre.
  platform::Vec2 CanvasPoint(const platform::UiElement& element) const;

 private:
  void Pointer(bool down, platform::Vec2 at, int pointerId = 0);

  platform::RecordingHaptics* haptics_ = nullptr;
  platform::RecordingAnalytics* analytics_ = nullptr;
  platform::RecordingHttpClient* http_ = nullptr;
  platform::RecordingUrlOpener* urls_ = nullptr;
  platform::FakeDevice* device_ = nullptr;
  TestAdMediation* ads_ = nullptr;
  platform::AdMediation* adSdk_ = nullptr;
  content::GameScene scene_;
  bool built_ = false;
};

// The 70 templates from assets/patterns, loaded once per test run.
std::shared_ptr<const content::PatternTemplates> SharedPatternTemplates();

}  // namespace testing_support
