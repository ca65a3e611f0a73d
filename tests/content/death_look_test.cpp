// A death as the player sees it, in whole-game runs with a held finger: the
// figure goes off the track's side into the sea, the splash bursts there and
// the sharks circle round it in open water, clear of the track and of the
// start floor (both 5 wide about x = 0), and the shark camera frames that spot.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/character_figure.h"
#include "content/world_label.h"
#include "game/game_manager.h"
#include "platform/camera_brain.h"
#include "platform/particle_emitter.h"
#include "platform/render_list.h"
#include "platform/ui_canvas.h"
#include "player/camera_control.h"
#include "player/player_control.h"
#include "support/game_harness.h"

namespace {

using platform::Vec3;
using testing_support::GameHarness;
using testing_support::HarnessOptions;

struct Case {
  const char* where;
  int group, pattern;  // a course of this one pattern, whose first deadly wall a held finger meets
  float fromStart;     // about where the death comes, along z from the start
};

class DeathLook : public testing::TestWithParam<Case> {};

TEST_P(DeathLook, TheFallTheSplashAndTheSharksAreInTheOpenSeaAndInView) {
  HarnessOptions o;
  o.prefs = {{"clear", 1}, {"stage", 30}};
  GameHarness h(o);
  GameManager& gm = h.Gm();
  h.LayCourseOf(GetParam().group, GetParam().pattern);
  const float start = h.Character().Position().z;
  ASSERT_TRUE(h.HoldUntil([&] { return !h.StageEvents("death").empty(); }, 2.0));
  const float deathZ = h.Character().Position().z;
  ASSERT_NEAR(deathZ - start, GetParam().fromStart, 1.5f);

  // The splash: every drop on the water, left of the track and the floor.
  h.Frames(6);
  platform::RenderList splash;
  gm.WaterParticle->GetComponent<platform::ParticleEmitter>()->AddTo(splash);
  ASSERT_FALSE(splash.billboards.empty());
  for (const platform::Billboard& b : splash.billboards) {
    EXPECT_LT(b.position.x, -2.8f);
    EXPECT_GT(b.position.y, -4.6f);
  }

  // The figure meets the water there as the game hides the character.
  ASSERT_TRUE(h.RunUntil([&] { return h.Gm().playerControl->PlayerAni->PoseTime() >= 0.36; }, 1.0));
  platform::RenderList figure;
  h.Character().GetComponent<content::CharacterFigure>()->AddTo(figure);
  Vec3 centre(0);
  for (const platform::MeshInstance& m : figure.meshes) centre += Vec3(m.model[3]);
  centre /= static_cast<float>(figure.meshes.size());
  EXPECT_LT(centre.x, -3.5f);
  EXPECT_LT(centre.y, -3.0f);

  // The sharks, once shown: round the splash, clear of the track and the floor.
  ASSERT_TRUE(h.RunUntil([&] { return gm.SharkParents->ActiveInHierarchy(); }, 0.5));
  h.Seconds(0.4);
  Vec3 pod(0);
  int sharks = 0;
  const auto visit = [&](platform::SceneObject* node, auto&& self) -> void {
    if (node->Name().rfind("Shark", 0) == 0 && node->Name() != "SharkPod" && node->Name() != "SharkParents") {
      const Vec3 p = node->Position();
      EXPECT_LT(p.x, -2.5f - 0.45f) << node->Name();
      EXPECT_NEAR(p.y, -4.7f, 1.0f) << node->Name();
      pod += p;
      ++sharks;
      return;
    }
    for (platform::SceneObject* c : node->Children()) self(c, self);
  };
  visit(gm.SharkParents, visit);
  ASSERT_EQ(sharks, 3);
  pod /= 3.0f;

  // The shark camera, its 1 s blend from the run view done before the fade
  // ends, has the sharks near the middle.
  h.Seconds(0.32);
  const platform::CameraBrain& brain = *h.Cam().Cam;
  EXPECT_EQ(brain.LiveCamera(), h.Cam().CinemaCamList[0]);
  platform::Vec2 at;
  const platform::Vec2 visible = h.Scene().canvas->VisibleSize();
  ASSERT_TRUE(content::WorldToCanvas(pod, brain.Pose().position, brain.Pose().rotation, brain.FieldOfView(),
                                     visible, at));
  EXPECT_LT(std::abs(at.x), 0.3f * visible.x);
  EXPECT_LT(std::abs(at.y), 0.3f * visible.y);
}

INSTANTIATE_TEST_SUITE_P(Deaths, DeathLook,
                         testing::Values(Case{"OverTheStartFloor", 4, 3, 5.8f}, Case{"OverTheTrack", 2, 6, 17.8f}),
                         [](const testing::TestParamInfo<Case>& param) { return std::string(param.param.where); });

}  // namespace
