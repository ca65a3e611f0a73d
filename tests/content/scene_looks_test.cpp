// What the game scene draws besides its plain meshes, in the real scene: the
// figure on the track, the dust behind a run, the splash and the sharks at a
// death. Positions come from the game; these check that the looks land there.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/character_figure.h"
#include "content/shark_swim.h"
#include "game/game_manager.h"
#include "platform/particle_emitter.h"
#include "platform/render_list.h"
#include "platform/scene_object.h"
#include "player/player_control.h"
#include "support/game_harness.h"

namespace {

using platform::RenderList;
using platform::Vec3;
using testing_support::GameHarness;
using testing_support::HarnessOptions;

RenderList Billboards(const platform::SceneObject& effect) {
  RenderList list;
  const auto* emitter = effect.GetComponent<platform::ParticleEmitter>();
  if (emitter) emitter->AddTo(list);
  return list;
}

TEST(SceneLooks, TheFigureStandsOnTheTrackWithItsShadow) {
  GameHarness h;
  h.Frames(2);
  RenderList list;
  const auto* figure = h.Character().GetComponent<content::CharacterFigure>();
  ASSERT_NE(figure, nullptr);
  figure->AddTo(list);
  ASSERT_EQ(list.meshes.size(), static_cast<size_t>(content::kFigurePartCount));
  float lowest = 1e9f;
  for (const platform::MeshInstance& m : list.meshes) lowest = std::min(lowest, m.model[3].y);
  // The shoes' centres sit a few hundredths above the track top.
  EXPECT_GT(lowest, 0.0f);
  EXPECT_LT(lowest, 0.05f);
  ASSERT_EQ(list.shadows.size(), 1u);
  EXPECT_EQ(list.shadows[0].position.y, 0.0f);
}

TEST(SceneLooks, RunningKicksUpDustAtTheFeetThatIsLeftBehind) {
  GameHarness h;
  h.Frames(2);
  for (platform::SceneObject* pattern : h.Gm().wallList) pattern->SetActive(false);
  h.Press();
  h.Seconds(0.3);
  ASSERT_TRUE(h.Gm().defaultSmoke->ActiveInHierarchy());
  const RenderList dust = Billboards(*h.Gm().defaultSmoke);
  ASSERT_FALSE(dust.billboards.empty());
  const Vec3 at = h.Character().Position();
  for (const platform::Billboard& b : dust.billboards) {
    EXPECT_LT(b.position.y, 0.4f);
    EXPECT_GT(b.position.y, -0.1f);
    EXPECT_LT(b.position.z, at.z);
  }
}

TEST(SceneLooks, AFallSplashesOnTheWaterWhereTheSharksCircle) {
  HarnessOptions o;
  o.prefs = {{"clear", 1}, {"stage", 4}};
  GameHarness h(o);
  platform::SceneObject* deadly = h.FindBlock("DEATH");
  ASSERT_NE(deadly, nullptr);
  h.Press();
  const float fallZ = h.Character().Position().z;
  h.world.DispatchTriggerContact(*deadly, h.Character());
  ASSERT_TRUE(h.RunUntil([&] { return h.Gm().WaterParticle->ActiveInHierarchy(); }, 0.5));
  h.Frames(3);
  const RenderList splash = Billboards(*h.Gm().WaterParticle);
  ASSERT_FALSE(splash.billboards.empty());
  for (const platform::Billboard& b : splash.billboards) {
    EXPECT_NEAR(b.position.y, -4.5f, 1.0f);
    // Where the figure, thrown back, meets the water.
    EXPECT_NEAR(b.position.z, fallZ - 3, 1.5f);
  }

  h.Seconds(0.5);
  platform::SceneObject& sharks = *h.Gm().SharkParents;
  ASSERT_TRUE(sharks.ActiveInHierarchy());
  platform::SceneObject* pod = sharks.FindChild("SharkPod");
  ASSERT_NE(pod, nullptr);
  ASSERT_NE(pod->GetComponent<content::SharkSwim>(), nullptr);
  ASSERT_EQ(pod->Children().size(), 3u);
  for (platform::SceneObject* shark : pod->Children()) {
    const Vec3 d = shark->Position() - pod->Position();
    EXPECT_LT(std::sqrt(d.x * d.x + d.z * d.z), 2.0f) << shark->Name();
    // Near the surface, dorsal fins cutting it.
    EXPECT_NEAR(shark->Position().y, -4.7f, 1.0f) << shark->Name();
  }
}

// The four swinging lamps reach the renderer as spot lights that turn with
// their swing tweens, aimed down at the course.
TEST(SceneLooks, TheSwingingLampsAreSpotLightsThatTurnWithTheirSwing) {
  GameHarness h;
  h.Frames(2);
  RenderList before;
  platform::GatherRenderList(h.world, before);
  ASSERT_EQ(before.lights.size(), 4u);
  h.Seconds(0.4);
  RenderList after;
  platform::GatherRenderList(h.world, after);
  ASSERT_EQ(after.lights.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_LT(before.lights[i].direction.y, -0.8f) << "lamp " << i << " shines down";
    EXPECT_GT(glm::length(after.lights[i].direction - before.lights[i].direction), 0.01f) << "lamp " << i << " swings";
  }
}

}  // namespace
