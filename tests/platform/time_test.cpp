/*
 * Runs a World with a component that counts physics steps, and checks how real time becomes game
 * time and fixed steps under scaling, a long frame and a scale of zero.
 */
#include <gtest/gtest.h>

#include "platform/world.h"

namespace platform {
namespace {

// Reads CurrentDelta inside the step, where it must be the fixed step and not the frame's delta.
struct StepCounter : Component {
  int steps = 0;
  double lastDelta = 0;
  void OnPhysicsStep() override {
    ++steps;
    lastDelta = GetWorld().Clock().CurrentDelta();
  }
};

struct ScaleCase {
  double scale, step;
};

class PhysicsRate : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(PhysicsRate, FiftyStepsPerRealSecond) {
  World world;
  world.Clock().SetScale(GetParam().scale);
  world.Clock().SetPhysicsStep(GetParam().step);
  auto& counter = world.CreateObject("c").AddComponent<StepCounter>();
  world.RunSeconds(1.0);
  world.RunSeconds(1.0);
  // One step of slack for the start; the ten seconds that follow must give exactly 500.
  EXPECT_NEAR(counter.steps, 100, 1);
  const int afterTwo = counter.steps;
  world.RunSeconds(10.0);
  EXPECT_EQ(counter.steps - afterTwo, 500);
  EXPECT_DOUBLE_EQ(counter.lastDelta, GetParam().step);
}

// Scale divided by step is 50 in each case, for example 1.2 / 0.024.
INSTANTIATE_TEST_SUITE_P(GameScales, PhysicsRate,
                         ::testing::Values(ScaleCase{1.0, 0.02}, ScaleCase{1.2, 0.024}, ScaleCase{0.2, 0.004}));

// The 5 s frame counts as 1/3 s, times 1.2 is 0.4. Real time is not capped.
TEST(Clock, FrameDeltaIsCappedAtAThirdOfASecondBeforeScaling) {
  World world;
  world.Clock().SetScale(1.2);
  auto& counter = world.CreateObject("c").AddComponent<StepCounter>();
  world.RunFrame(5.0);
  EXPECT_NEAR(world.Clock().FrameDelta(), 0.4, 1e-12);
  EXPECT_NEAR(world.Clock().GameTime(), 0.4, 1e-12);
  EXPECT_NEAR(world.Clock().RealTime(), 5.0, 1e-12);
  EXPECT_EQ(counter.steps, 20);  // 0.4 game seconds of 0.02 s steps
  EXPECT_NEAR(world.Clock().CurrentDelta(), 0.4, 1e-12);  // outside the physics phase
}

TEST(Clock, ScaleZeroFreezesGameTimeAndPhysics) {
  World world;
  auto& counter = world.CreateObject("c").AddComponent<StepCounter>();
  world.Clock().SetScale(0);
  world.RunSeconds(2);
  EXPECT_EQ(counter.steps, 0);
  EXPECT_EQ(world.Clock().GameTime(), 0);
  EXPECT_NEAR(world.Clock().RealTime(), 2, 1e-9);
}

}  // namespace
}  // namespace platform
