// Scene loads prepared in steps over frames, with template copies made ahead
// and held out of the running scene until the switch.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/physics.h"
#include "platform/trace.h"
#include "platform/world.h"
#include "support/call_in_probe.h"

namespace platform {
namespace {

using Probe = testing_support::CallInProbe;

// A pattern: a root with a probe and a solid block child with a body, a
// trigger collider and a probe of its own.
Template PatternTemplate(std::vector<std::string>* log) {
  return Template("Pattern", [log](World& world, SceneObject& root) {
    root.AddComponent<Probe>("pattern", log);
    SceneObject& block = world.CreateObject("Block", &root);
    block.AddComponent<Rigidbody>().SetKinematic(true);
    Collider& collider = block.AddComponent<Collider>();
    collider.SetBox(Vec3(1));
    collider.SetTrigger(true);
    block.AddComponent<Probe>("block", log);
  });
}

std::vector<std::string> RootNames(const World& world) {
  std::vector<SceneObject*> roots;
  world.Roots(roots);
  std::vector<std::string> names;
  for (SceneObject* r : roots) names.push_back(r->Name());
  return names;
}

bool Mentions(const std::vector<std::string>& log, const std::string& who) {
  for (const std::string& line : log) {
    if (line.rfind(who + ".", 0) == 0) return true;
  }
  return false;
}

// A world whose "Level" scene is prepared in three steps, one copy of the
// pattern made ahead in each, and built from those copies and a root.
struct SteppedLevel {
  static constexpr int kSteps = 3;

  std::vector<std::string>& log;
  RecordingTrace trace;
  World world;
  PhysicsWorld& physics;
  Template pattern;

  explicit SteppedLevel(std::vector<std::string>& callIns)
      : log(callIns), physics(InstallPhysics(world)), pattern(PatternTemplate(&log)) {
    world.GetTrace().AddSink(&trace);
    SceneDefinition level;
    level.prepare = [this](World& w) {
      w.MakeAhead(pattern);
      return w.CopiesMadeAhead() == kSteps;
    };
    level.build = [this](World& w) {
      w.CreateObject("LevelRoot");
      for (int i = 0; i < kSteps; ++i) w.Instantiate(pattern);
    };
    world.RegisterScene("Level", std::move(level));
    world.CreateObject("Old").AddComponent<Probe>("old", &log);
  }
  ~SteppedLevel() { world.GetTrace().RemoveSink(&trace); }

  int SwitchFrame() const {
    const auto events = trace.OfKind("scene");
    return events.empty() ? -1 : events.front()["f"].get<int>();
  }
};

TEST(SteppedSceneLoad, PreparesOneStepAFrameAndKeepsWhatItMakesOutOfTheRunningScene) {
  std::vector<std::string> log;
  SteppedLevel s(log);
  const size_t objectsBefore = s.world.ObjectCount();
  auto load = s.world.LoadSceneAsync("Level");
  load->allowSceneActivation = false;
  for (int frame = 1; frame <= SteppedLevel::kSteps + 3; ++frame) {
    s.world.RunFrame(1.0 / 60);
    const int steps = std::min(frame, SteppedLevel::kSteps);
    EXPECT_EQ(load->PreparationSteps(), steps) << "frame " << frame;
    EXPECT_EQ(load->Prepared(), frame >= SteppedLevel::kSteps) << "frame " << frame;
    EXPECT_EQ(s.world.CopiesMadeAhead(), static_cast<size_t>(steps));
    // Made, yet not there: not found, not a root, no call-ins, no physics.
    EXPECT_EQ(s.world.Find("Pattern"), nullptr);
    EXPECT_EQ(s.world.Find("Block"), nullptr);
    EXPECT_EQ(RootNames(s.world), std::vector<std::string>{"Old"});
    EXPECT_EQ(s.world.ObjectCount(), objectsBefore);
    EXPECT_EQ(s.physics.ColliderCount(), 0u);
    EXPECT_FALSE(Mentions(s.log, "pattern") || Mentions(s.log, "block"));
    EXPECT_FALSE(load->isDone);
  }
  EXPECT_EQ(s.SwitchFrame(), -1);
  ASSERT_NE(s.world.Find("Old"), nullptr);

  load->allowSceneActivation = true;
  s.log.clear();
  s.world.RunFrame(1.0 / 60);
  EXPECT_TRUE(load->isDone);
  EXPECT_EQ(s.SwitchFrame(), SteppedLevel::kSteps + 4);
  // The build took up the held copies: they joined the world after the
  // level's own root, and were switched on there, the old scene gone first.
  EXPECT_EQ(s.world.CopiesMadeAhead(), 0u);
  EXPECT_EQ(RootNames(s.world), (std::vector<std::string>{"LevelRoot", "Pattern", "Pattern", "Pattern"}));
  const auto at = [&s](const std::string& line) { return std::find(s.log.begin(), s.log.end(), line); };
  ASSERT_NE(at("pattern.create"), s.log.end());
  EXPECT_LT(at("old.destroy"), at("pattern.create"));
  EXPECT_EQ(at("pattern.first"), s.log.end());

  s.world.RunFrame(1.0 / 60);
  EXPECT_EQ(std::count(s.log.begin(), s.log.end(), "pattern.first"), 3);
  EXPECT_EQ(s.physics.ColliderCount(), 3u);
  EXPECT_EQ(load->PreparationSteps(), SteppedLevel::kSteps);
}

TEST(SteppedSceneLoad, SwitchesAtTheLastStepOrWhenAllowedWhicheverComesLater) {
  struct Case {
    int allowAtFrame;  // 0: allowed from the start
    int switchFrame;
  };
  const Case cases[] = {{0, SteppedLevel::kSteps}, {2, SteppedLevel::kSteps}, {5, 5}};
  for (const Case& c : cases) {
    std::vector<std::string> log;
    SteppedLevel s(log);
    auto load = s.world.LoadSceneAsync("Level");
    load->allowSceneActivation = c.allowAtFrame == 0;
    for (int frame = 1; frame <= 8; ++frame) {
      if (frame == c.allowAtFrame) load->allowSceneActivation = true;
      s.world.RunFrame(1.0 / 60);
    }
    EXPECT_EQ(s.SwitchFrame(), c.switchFrame) << "allowed at frame " << c.allowAtFrame;
    EXPECT_EQ(s.trace.OfKind("scene").size(), 1u);
  }
}

TEST(SteppedSceneLoad, ACopyMadeAheadIsTheCopyInstantiateWouldHaveMadeThen) {
  // The same calls, once with the copy made at once and once made ahead
  // before anything else: the world must end up the same, call-ins included.
  auto play = [](bool ahead) {
    std::vector<std::string> log;
    World world;
    InstallPhysics(world);
    const Template pattern = PatternTemplate(&log);
    if (ahead) world.MakeAhead(pattern);
    world.CreateObject("Before").AddComponent<Probe>("before", &log);
    SceneObject& copy = world.Instantiate(pattern);
    world.CreateObject("After");
    copy.SetActive(false);
    world.RunFrame(1.0 / 60);
    copy.SetActive(true);
    world.RunFrame(1.0 / 60);
    std::vector<std::string> out = RootNames(world);
    out.insert(out.end(), log.begin(), log.end());
    out.push_back(world.Find("Block") == copy.Child(0) ? "block found" : "block lost");
    out.push_back(std::to_string(world.ObjectCount()) + " objects");
    return out;
  };
  const std::vector<std::string> fresh = play(false);
  EXPECT_EQ(play(true), fresh);
  EXPECT_EQ(fresh.front(), "Before");
}

TEST(SteppedSceneLoad, AWorldEndedMidLoadOrWithALoadHeldRunsNoCallInOnWhatWasMadeAhead) {
  for (int frames : {1, SteppedLevel::kSteps + 2}) {
    std::vector<std::string> log;
    std::shared_ptr<SceneLoad> load;
    {
      SteppedLevel s(log);
      load = s.world.LoadSceneAsync("Level");
      load->allowSceneActivation = false;
      s.world.RunFrames(frames);
      ASSERT_GT(s.world.CopiesMadeAhead(), 0u);
      EXPECT_EQ(load->Prepared(), frames >= SteppedLevel::kSteps);
    }
    // The handle outlives the world, as a caller's may; nothing of the
    // copies was ever switched on, so nothing is switched off or destroyed.
    EXPECT_FALSE(load->isDone);
    EXPECT_FALSE(Mentions(log, "pattern") || Mentions(log, "block")) << frames << " frames";
  }
}

}  // namespace
}  // namespace platform
