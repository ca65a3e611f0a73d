/*
 * Sets up a complete game world for tests and plays it from code. The constructor stores the
 * preferences, attaches the trace, adds recording or fake services and then, unless told
 * otherwise, builds the game scene. The input helpers all go through Pointer, which queues an
 * event and runs a frame, while the waiting helpers run frames until a condition or step count is
 * reached. The query helpers read the trace or the live scene, so those that use the scene need
 * Build to have run.
 */
#include "support/game_harness.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "content/pattern_data.h"
#include "content/pattern_templates.h"
#include "game/game_manager.h"
#include "player/camera_control.h"
#include "platform/openal/openal_audio.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/ui_canvas.h"
#include "platform/ui_element.h"
#include "platform/ui_system.h"
#include "services/reporting/tallybeat.h"

namespace testing_support {

std::shared_ptr<const content::PatternTemplates> SharedPatternTemplates() {
  // Loaded on first use and then shared by each harness in the process, which is possible because
  // the templates are const.
  static std::shared_ptr<const content::PatternTemplates> shared = [] {
    const content::PatternSetLoadResult loaded =
        content::LoadPatternSet(std::string(BURSTRUN_SOURCE_DIR) + "/assets/patterns");
    if (!loaded.Ok()) {
      std::fprintf(stderr, "game harness: the patterns do not load: %s\n", loaded.error.c_str());
      // The static is filled only once, so a failed load ends the process and no test goes on
      // without patterns.
      std::abort();
    }
    return std::make_shared<const content::PatternTemplates>(content::MakePatternTemplates(loaded.set));
  }();
  return shared;
}

// The seed is read from options_ because the parameter has been moved from by then.
GameHarness::GameHarness(HarnessOptions options) : options_(std::move(options)), world(options_.seed) {
  // The stored values of an earlier run: written before the trace listens.
  for (const auto& [key, value] : options_.prefs) {
    // get_if gives null when the value isn't an int, and the value is then read as a string.
    if (const int* i = std::get_if<int>(&value)) {
      world.Prefs().SetInt(key, *i);
    } else {
      world.Prefs().SetString(key, std::get<std::string>(value));
    }
  }
  world.GetTrace().AddSink(&trace_);
  world.Clock().SetCalendarStart(options_.utcStart);

  haptics_ = &world.AddService(std::make_unique<platform::RecordingHaptics>(world.GetTrace()));
  world.AddService(std::make_unique<platform::FixedLocale>("US"));
  device_ = &world.AddService(std::make_unique<platform::FakeDevice>(platform::PlatformKind::kDesktop));
  device_->SetAdvertisingSupported(false);
  if (options_.installHttp) {
    options_.installHttp(world);
  } else {
    http_ = &world.AddService(std::make_unique<platform::RecordingHttpClient>(world));
  }
  urls_ = &world.AddService(std::make_unique<platform::RecordingUrlOpener>(world));
  analytics_ = &world.AddService(std::make_unique<platform::RecordingAnalytics>(world));
  // A test may bring its own ad service. adSdk_ is set in both cases, but ads_ is assigned only
  // for the built-in fake.
  if (options_.installAds) {
    adSdk_ = &options_.installAds(world);
  } else {
    ads_ = &world.AddService(std::make_unique<TestAdMediation>(world));
    adSdk_ = ads_;
  }
  platform::InstallAudio(world, true);
  platform::InstallPhysics(world);
  platform::InstallUi(world);
  // With build off, a test can still change the world or its services and then call Build itself.
  if (options_.build) Build();
}

// The sink is a member of the harness, so it is detached before the members are destroyed and the
// world can't write to it during its own teardown.
GameHarness::~GameHarness() { world.GetTrace().RemoveSink(&trace_); }

void GameHarness::Build() {
  // A second call does nothing, so calling Build on a harness that has already built its scene is
  // harmless.
  if (built_) return;
  built_ = true;
  Quillon::Tallybeat::AfterSceneLoad(world);
  content::GameSceneOptions sceneOptions;
  sceneOptions.patterns = options_.patterns ? options_.patterns : SharedPatternTemplates();
  // The real clips, so every play is traced with its clip's name.
  sceneOptions.sounds = content::GameSceneSounds::In(std::string(BURSTRUN_SOURCE_DIR) + "/assets/sounds");
  scene_ = content::BuildGameScene(world, sceneOptions);
}

void GameHarness::Pointer(bool down, platform::Vec2 at, int pointerId) {
  platform::InputEvent e;
  e.kind = down ? platform::InputKind::PointerDown : platform::InputKind::PointerUp;
  e.pointerId = pointerId;
  e.position = at;
  e.time = world.Clock().RealTime();
  world.GetInput().Queue(e);
  // The frame lets the game take in the event before the caller goes on, so each press or lift
  // costs one frame.
  world.RunFrames(1);
}

int GameHarness::LiveCameraIndex() const {
  const platform::VirtualCamera* live = Cam().Cam->ChooseLive();
  const auto& list = Cam().CinemaCamList;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i] == live) return static_cast<int>(i);
  }
  // Reached when the live camera isn't in the list.
  return -1;
}

void GameHarness::LayCourseOf(int group, int pattern) {
  // Both values have to be in place before Reset, which starts the course over. They are not
  // cleared here, so they stay set after this call.
  Gm().forcedGroup = group;
  Gm().forcedPattern = pattern;
  Gm().Reset();
  world.RunFrames(2);
}

void GameHarness::Press() { Pointer(true, platform::Vec2(0, 0)); }
void GameHarness::Lift() { Pointer(false, platform::Vec2(0, 0)); }

platform::Vec2 GameHarness::CanvasPoint(const platform::UiElement& element) const {
  const platform::Canvas* canvas = element.GetCanvas();
  // The fourth component is 1 so that the matrix's translation counts. The result is the element's
  // own origin in canvas coordinates.
  const platform::Vec4 p = canvas->ToCanvas(element.Object()) * platform::Vec4(0, 0, 0, 1);
  return platform::Vec2(p.x, p.y);
}

void GameHarness::Tap(const platform::UiElement& element) {
  // Worked out once, so the lift lands where the press did even if the element moves or disappears
  // in the frame between.
  const platform::Vec2 at = CanvasPoint(element);
  Pointer(true, at);
  Pointer(false, at);
}

void GameHarness::Steps(int n) {
  // Whole frames are run, and one frame may hold no step or several, so the count can pass the
  // target. From 100 with n = 3 the goal is 103, but a last frame with two steps may end at 104.
  const int64_t until = world.Clock().PhysicsStepCount() + n;
  while (world.Clock().PhysicsStepCount() < until) world.RunFrames(1);
}

bool GameHarness::RunUntil(const std::function<bool()>& done, double maxSeconds) {
  const double until = world.Clock().RealTime() + maxSeconds;
  // The condition is tested before the clock, so one that already holds runs no frame, and one met
  // in the very last frame still counts as success.
  while (!done()) {
    if (world.Clock().RealTime() >= until) return false;
    world.RunFrames(1);
  }
  return true;
}

bool GameHarness::HoldUntil(const std::function<bool()>& done, double maxSeconds) {
  // The pointer stays down on return, whether or not the condition was met, so the caller has to
  // lift it. The frame this press runs comes before the time limit starts.
  Press();
  return RunUntil(done, maxSeconds);
}

std::vector<nlohmann::ordered_json> GameHarness::StageEvents(const std::string& op) const {
  std::vector<nlohmann::ordered_json> out;
  for (const auto& e : trace_.OfKind("stage")) {
    if (e.value("op", "") == op) out.push_back(e);
  }
  return out;
}

platform::SceneObject* GameHarness::FindBlock(const std::string& tag) const {
  for (platform::SceneObject* pattern : scene_.gameManager->wallList) {
    // Child 0 of each pattern is skipped, and only the direct children of the others are looked
    // at. The first match in list order is returned, or null if there is none.
    for (size_t w = 1; w < pattern->ChildCount(); ++w) {
      for (platform::SceneObject* block : pattern->Child(w)->Children()) {
        if (block->CompareTag(tag)) return block;
      }
    }
  }
  return nullptr;
}

}  // namespace testing_support
