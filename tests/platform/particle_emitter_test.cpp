/*
 * Runs particle emitters in a headless World and checks them through their live count and the
 * billboards they add to a render list. Each test starts from the settings in Puffs and switches
 * off what would disturb its count or position. The fixture's object starts hidden, so a test
 * decides when the burst happens by showing it.
 */
#include "platform/particle_emitter.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/scene_object.h"
#include "platform/world.h"

namespace platform {
namespace {

constexpr double kFrame = 1.0 / 60;

// A burst of 12 plus 30 per second, capped at 40, with lifetimes of 0.4 to 0.6 s. The counts
// expected below follow from these numbers.
ParticleSettings Puffs() {
  ParticleSettings s;
  s.burstCount = 12;
  s.ratePerSecond = 30;
  s.maxParticles = 40;
  s.lifetimeMin = 0.4f;
  s.lifetimeMax = 0.6f;
  s.coneDegrees = 60;
  s.gravity = Vec3(0, -2, 0);
  s.drag = 1;
  return s;
}

class EmitterTest : public ::testing::Test {
 protected:
  // Hidden before an emitter is attached, as one added to a shown object bursts at once. The
  // object is made from world, so world must stay declared first.
  EmitterTest() : object(world.CreateObject("Puffs")) { object.SetActive(false); }
  ParticleEmitter& Attach(ParticleSettings s) { return object.AddComponent<ParticleEmitter>(std::move(s)); }
  // Fills a new list on each call, so billboards from earlier draws never add to a count.
  RenderList Draw(const ParticleEmitter& e) const {
    RenderList list;
    e.AddTo(list);
    return list;
  }
  World world;
  SceneObject& object;
};

TEST_F(EmitterTest, BurstsEachTimeItIsShown) {
  ParticleSettings s = Puffs();
  s.ratePerSecond = 0;
  ParticleEmitter& e = Attach(s);
  EXPECT_EQ(e.LiveCount(), 0u);
  object.SetActive(true);
  EXPECT_EQ(e.LiveCount(), 12u);
  EXPECT_EQ(Draw(e).billboards.size(), 12u);
  // Ten frames are 0.17 s, less than the shortest lifetime, so all 12 are still alive when the
  // object is hidden. The next showing must give 12 and not 24: old particles are dropped.
  world.RunFrames(10);
  object.SetActive(false);
  EXPECT_TRUE(Draw(e).billboards.empty());
  object.SetActive(true);
  EXPECT_EQ(e.LiveCount(), 12u);
}

TEST_F(EmitterTest, ParticlesDieAfterTheirLifetimeAndFadeOnTheWay) {
  ParticleSettings s = Puffs();
  s.ratePerSecond = 0;
  ParticleEmitter& e = Attach(s);
  object.SetActive(true);
  world.RunFrames(12);  // 0.2 s: all alive, part-way faded
  ASSERT_EQ(e.LiveCount(), 12u);
  for (const Billboard& b : Draw(e).billboards) {
    EXPECT_LT(b.color.a, 1.0f);
    EXPECT_GT(b.color.a, 0.0f);
  }
  // 37 frames in all, about 0.617 s, just past the longest lifetime.
  world.RunFrames(25);  // past 0.6 s
  EXPECT_EQ(e.LiveCount(), 0u);
}

TEST_F(EmitterTest, RateIsCappedAndMoves) {
  ParticleSettings s = Puffs();
  // Ten seconds outlasts the 2.5 s run, so no particle dies and the count depends only on burst,
  // rate and cap.
  s.lifetimeMin = s.lifetimeMax = 10;
  s.gravity = Vec3(0);
  s.drag = 0;
  s.speedMin = s.speedMax = 1;
  ParticleEmitter& e = Attach(s);
  object.SetActive(true);
  world.RunFrames(30);  // 12 + 0.5 s at 30 per second
  EXPECT_NEAR(static_cast<double>(e.LiveCount()), 27.0, 1.0);
  const std::vector<Billboard> early = Draw(e).billboards;
  world.RunFrames(120);
  // Without the cap, 2.5 s would give 12 + 75 = 87.
  EXPECT_EQ(e.LiveCount(), 40u);
  // The first burst moved out from the origin at 1 unit per second.
  EXPECT_GT(glm::length(Draw(e).billboards[0].position), 1.5f);
  EXPECT_LT(glm::length(early[0].position), 1.0f);
}

TEST_F(EmitterTest, HiddenEmitterNeitherMovesNorDraws) {
  ParticleEmitter& e = Attach(Puffs());
  EXPECT_TRUE(Draw(e).billboards.empty());
  world.RunFrames(30);
  EXPECT_EQ(e.LiveCount(), 0u);
}

TEST_F(EmitterTest, WorldSpaceParticlesStayBehindLocalOnesFollow) {
  for (bool worldSpace : {true, false}) {
    SceneObject& o = world.CreateObject(worldSpace ? "Trail" : "Aura");
    ParticleSettings s = Puffs();
    // With no speed and no gravity, a particle can change place only by following its object.
    s.speedMin = s.speedMax = 0;
    s.gravity = Vec3(0);
    s.ratePerSecond = 0;
    s.worldSpace = worldSpace;
    ParticleEmitter& e = o.AddComponent<ParticleEmitter>(s);
    // The burst happened at the origin when the emitter was added. Moving the object afterwards
    // separates the two modes: world-space particles stay at z = 0, local ones are drawn at 50.
    o.SetLocalPosition(Vec3(0, 0, 50));
    RenderList list;
    e.AddTo(list);
    ASSERT_FALSE(list.billboards.empty());
    EXPECT_NEAR(list.billboards[0].position.z, worldSpace ? 0.0f : 50.0f, 1e-4f) << worldSpace;
  }
}

TEST(Emitter, SameSeedSameParticlesAndTheWorldsDrawsUntouched) {
  // Each run builds its own World with the same seed, so only the emitter's seed differs between
  // runs.
  auto run = [](uint64_t seed, Random* worldAfter) {
    World world(7);
    SceneObject& o = world.CreateObject("Splash");
    ParticleSettings s = Puffs();
    s.seed = seed;
    s.palette = {Color(1, 0, 0), Color(0, 1, 0), Color(0, 0, 1)};
    ParticleEmitter& e = o.AddComponent<ParticleEmitter>(s);
    world.RunFrames(20);
    RenderList list;
    e.AddTo(list);
    // Copies the generator out, because the World ends with this call.
    if (worldAfter) *worldAfter = world.Rng();
    return list.billboards;
  };
  Random after;
  const std::vector<Billboard> a = run(5, &after);
  const std::vector<Billboard> b = run(5, nullptr);
  const std::vector<Billboard> c = run(6, nullptr);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].position, b[i].position);
    EXPECT_EQ(a[i].color, b[i].color);
  }
  ASSERT_FALSE(c.empty());
  EXPECT_NE(a[0].position, c[0].position);

  // A fresh generator with the World's seed must give the same next draws, which shows that the
  // emitter took none from the shared one.
  Random untouched(7);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(after.NextU32(), untouched.NextU32());
}

}  // namespace
}  // namespace platform
