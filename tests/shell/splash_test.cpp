/*
 * Checks the handover from a splash screen to the game scene, first through the splash components
 * and then on the world's own scene loading. The splash fades its logo while the next scene loads
 * in the background, held back by allowSceneActivation. When the fade ends it gives permission,
 * and the world swaps scenes once the load is prepared as well. The Splash fixture builds both
 * scenes, steps time in quarter seconds and counts what is destroyed and started on the way.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/trace.h"
#include "platform/ui_canvas.h"
#include "platform/ui_image.h"
#include "platform/ui_system.h"
#include "platform/world.h"
#include "shell/async_scene_transfer.h"
#include "shell/don_destroy_obj.h"
#include "shell/quillon_splash.h"

namespace {

using platform::SceneObject;
using platform::World;

// The count lives outside the component, because the component is gone by the time the test reads
// it.
struct DestroyCounter : platform::Component {
  explicit DestroyCounter(int& n) : count(n) {}
  void OnDestroy() override { ++count; }
  int& count;
};

struct FirstFrameCounter : platform::Component {
  explicit FirstFrameCounter(int& n) : count(n) {}
  void OnFirstFrame() override { ++count; }
  int& count;
};

// A splash scene (loader, logo on a canvas, a kept music player with a child,
// a camera) handing over to a "Game" scene that has a camera of its own.
// Frames are a quarter second, so the 3 s fade ends exactly at frame 12.
struct Splash {
  static constexpr double kFrame = 0.25;

  // Declared before the world, so it is destroyed after it: the world holds a pointer to this
  // sink.
  platform::RecordingTrace trace;
  World world{3};
  int splashDestroyed = 0;
  int gameFirstFrames = 0;
  bool splashGoneAtBuild = false;
  // A slow load's preparation goes on until this opens.
  bool gateOpen = false;
  QuillonSplash* splash = nullptr;
  platform::Image* logo = nullptr;
  SceneObject* music = nullptr;
  SceneObject* splashCamera = nullptr;

  explicit Splash(bool slowLoad = false) {
    world.GetTrace().AddSink(&trace);
    platform::InstallUi(world);
    platform::SceneDefinition game;
    game.build = [this](World& w) {
      // Sampled inside the build callback, this shows that the old objects are gone before the new
      // scene creates its first one. A check after the switch couldn't tell the order.
      splashGoneAtBuild = w.Find("Main Camera") == nullptr && w.Find("Logo") == nullptr;
      // It has the same name as the splash's camera, so a lookup that still returned the old
      // object would be noticed.
      w.CreateObject("Main Camera").AddComponent<FirstFrameCounter>(gameFirstFrames);
      w.CreateObject("GameManager");
    };
    // While this returns false the load stays unprepared, whatever allowSceneActivation says.
    if (slowLoad) game.prepare = [this](World&) { return gateOpen; };
    world.RegisterScene("Game", std::move(game));

    SceneObject& transfer = world.CreateObject("SceneTransfer");
    transfer.AddComponent<AsyncSceneTransfer>().sceneName = "Game";
    transfer.AddComponent<DestroyCounter>(splashDestroyed);
    SceneObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<platform::Canvas>();
    SceneObject& logoObject = world.CreateObject("Logo", &canvas);
    logo = &logoObject.AddComponent<platform::Image>(platform::Sprite{"logo"});
    // Nothing assigns the splash its image or its transfer. It finds both itself, and the first
    // test checks them before any frame runs.
    splash = &logoObject.AddComponent<QuillonSplash>();
    music = &world.CreateObject("Music");
    music->AddComponent<DonDestroyObj>();
    // The child has no keeping component of its own and survives only through its parent.
    world.CreateObject("Track", music);
    splashCamera = &world.CreateObject("Main Camera");
    splashCamera->AddComponent<DestroyCounter>(splashDestroyed);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.RunFrame(kFrame);
  }
  bool GameOn() const { return world.Find("GameManager") != nullptr; }
  int SceneEvents() const {
    int n = 0;
    for (const auto& e : trace.OfKind("scene")) n += e["name"] == "Game";
    return n;
  }
};

// The fade rises until 1 s, holds until 2 s and falls until 3 s, which at 0.25 s a frame means
// frames 4, 8 and 12.
TEST(Splash, FadesInHoldsFadesOutAndSwitchesExactlyWhenTheFadeEnds) {
  Splash s;
  EXPECT_EQ(s.splash->image, s.logo);
  ASSERT_NE(s.splash->sceneTransfer, nullptr);
  s.Frames(1);
  EXPECT_EQ(s.logo->GetColor().r, 1.0f);
  EXPECT_GT(s.logo->Alpha(), 0.0f);
  EXPECT_LT(s.logo->Alpha(), 1.0f);
  ASSERT_NE(s.splash->sceneTransfer->async, nullptr);
  // The load has started by now but may not switch scenes yet, however quickly it gets ready.
  EXPECT_FALSE(s.splash->sceneTransfer->async->allowSceneActivation);

  s.Frames(3);  // 1 s: fully in
  EXPECT_FLOAT_EQ(s.logo->Alpha(), 1.0f);
  s.Frames(4);  // 2 s: still held
  EXPECT_FLOAT_EQ(s.logo->Alpha(), 1.0f);
  s.Frames(2);  // 2.5 s: fading out
  EXPECT_GT(s.logo->Alpha(), 0.0f);
  EXPECT_LT(s.logo->Alpha(), 1.0f);
  s.Frames(1);  // 2.75 s
  EXPECT_FALSE(s.GameOn());
  EXPECT_EQ(s.SceneEvents(), 0);

  s.Frames(1);  // 3 s: the fade ends in this frame and the game replaces the splash
  EXPECT_TRUE(s.GameOn());
  EXPECT_EQ(s.SceneEvents(), 1);
  EXPECT_EQ(s.world.Find("Logo"), nullptr);
  EXPECT_EQ(s.world.Find("SceneTransfer"), nullptr);
  // The two are the transfer object and the splash's camera.
  EXPECT_EQ(s.splashDestroyed, 2);
  EXPECT_EQ(s.gameFirstFrames, 0);  // new objects start next frame

  s.Frames(1);
  EXPECT_EQ(s.gameFirstFrames, 1);
  EXPECT_EQ(s.SceneEvents(), 1);
}

TEST(Splash, KeptObjectsSurviveAndLookupsFindTheNewScene) {
  Splash s;
  s.Frames(12);
  ASSERT_TRUE(s.GameOn());
  EXPECT_TRUE(s.splashGoneAtBuild);
  EXPECT_EQ(s.world.Find("Music"), s.music);
  EXPECT_NE(s.world.Find("Track"), nullptr);
  SceneObject* camera = s.world.Find("Main Camera");
  ASSERT_NE(camera, nullptr);
  // Only the new camera carries this counter, so finding it proves which of the two was returned.
  EXPECT_NE(camera->GetComponent<FirstFrameCounter>(), nullptr);
  std::vector<SceneObject*> roots;
  s.world.Roots(roots);
  std::vector<std::string> names;
  for (SceneObject* r : roots) names.push_back(r->Name());
  // The kept root comes first, then the new ones in the order they were built. Track is missing
  // because it is a child of Music.
  EXPECT_EQ(names, (std::vector<std::string>{"Music", "Main Camera", "GameManager"}));
}

TEST(Splash, ASlowLoadKeepsTheSplashWithTheLogoHiddenUntilItCompletes) {
  Splash s(true);
  s.Frames(12);  // the fade has ended; the load has not
  EXPECT_FALSE(s.GameOn());
  EXPECT_FLOAT_EQ(s.logo->Alpha(), 0.0f);
  // Permission alone isn't enough: the splash has given it, but the preparation is still
  // unfinished.
  EXPECT_TRUE(s.splash->sceneTransfer->async->allowSceneActivation);
  s.Frames(20);
  EXPECT_FALSE(s.GameOn());
  EXPECT_NE(s.world.Find("Logo"), nullptr);
  EXPECT_FALSE(s.splash->sceneTransfer->async->isDone);

  s.gateOpen = true;
  // Take the handle now, since the switch destroys the splash and its transfer, and s.splash can't
  // be followed after that.
  auto load = s.splash->sceneTransfer->async;
  s.Frames(1);
  EXPECT_TRUE(s.GameOn());
  EXPECT_TRUE(load->isDone);
  EXPECT_EQ(s.SceneEvents(), 1);
}

TEST(SceneLoad, HeldLoadWaitsForPermissionAndUnknownScenesNeverComplete) {
  World world;
  platform::CapturedLog log;
  world.GetLog().AddSink(&log);
  int built = 0;
  world.RegisterScene("Level", {.build = [&built](World& w) {
                                  ++built;
                                  w.CreateObject("LevelRoot");
                                }});
  world.CreateObject("Old");
  auto load = world.LoadSceneAsync("Level");
  // Set before the first frame, so the load has no chance to activate on its own.
  load->allowSceneActivation = false;
  world.RunFrames(5);
  EXPECT_TRUE(load->Prepared());
  EXPECT_FALSE(load->isDone);
  EXPECT_NE(world.Find("Old"), nullptr);

  load->allowSceneActivation = true;
  world.RunFrame(1.0 / 60);
  EXPECT_TRUE(load->isDone);
  EXPECT_EQ(built, 1);
  EXPECT_EQ(world.Find("Old"), nullptr);
  // More frames must not build the finished scene again.
  world.RunFrames(3);
  EXPECT_EQ(built, 1);

  auto missing = world.LoadSceneAsync("Nowhere");
  world.RunFrames(3);
  // An unknown name leaves the current scene in place and logs one message, not one for each
  // frame.
  EXPECT_FALSE(missing->Prepared());
  EXPECT_FALSE(missing->isDone);
  EXPECT_NE(world.Find("LevelRoot"), nullptr);
  EXPECT_EQ(log.Count("Scene 'Nowhere'"), 1);
}

}  // namespace
