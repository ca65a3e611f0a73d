/*
 * Each test builds a fresh World, adds one small shell component to an object, drives it with
 * frames, queued input or direct trigger contacts, and reads the result back from the object or
 * the world. No scene files are involved. The worlds are independent, but InGameScaler::scale is
 * static and outlives them, so the scaler tests set it to 1 themselves. Expected rotations come
 * from a separate glm calculation instead of the component's own code.
 */
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics.h"
#include "platform/template.h"
#include "platform/ui_system.h"
#include "platform/world.h"
#include "shell/in_game_scaler.h"
#include "shell/player_controller.h"
#include "shell/power_up.h"
#include "shell/quit.h"
#include "shell/rotate_flare_holder.h"

namespace {

using platform::SceneObject;
using platform::Vec3;
using platform::World;

// --- Screen fitting ------------------------------------------------------------------

struct ScreenCase {
  int width, height;
  float factor;
  bool scaled;
};

TEST(InGameScaler, ScalesOnlyScreensTallerThanOneToTwo) {
  // The limit is strict: 1080x2340 is scaled because 2340 is more than 2 * 1080 = 2160, while
  // 1080x2160 only equals it and is left alone.
  const ScreenCase cases[] = {
      {1080, 2160, 0.9f, false},  // exactly 1:2
      {1080, 2340, 0.9f, true},
      {1125, 2436, 0.8f, true},   // a factor set on the element
      {1920, 1080, 0.9f, false},  // landscape
      {1000, 1000, 0.9f, false},  // square
      {1080, 1920, 0.9f, false},
  };
  for (const ScreenCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    // The static value survives from the case before. Without this reset the 0.8 of the third case
    // would still be there when the landscape case expects 1.
    InGameScaler::scale = 1;
    World world;
    platform::InstallUi(world).SetScreenSize(c.width, c.height);
    SceneObject& element = world.CreateObject("Panel");
    // While the object is inactive the scaler holds back, which leaves time to set its factor. It
    // then acts inside SetActive(true), so no frame has to run before the checks.
    element.SetActive(false);
    element.SetLocalScale(Vec3(2, 2, 2));
    element.AddComponent<InGameScaler>().iPhoneXScale = c.factor;
    element.SetActive(true);
    if (c.scaled) {
      // The factor replaces the old scale and doesn't multiply it: a start of (2, 2, 2) with 0.9
      // gives (0.9, 0.9, 1), not 1.8, and z becomes 1.
      EXPECT_EQ(element.LocalScale(), Vec3(c.factor, c.factor, 1));
      EXPECT_EQ(InGameScaler::scale, c.factor);
    } else {
      EXPECT_EQ(element.LocalScale(), Vec3(2, 2, 2));
      EXPECT_EQ(InGameScaler::scale, 1.0f);
    }
  }
}

TEST(InGameScaler, SharedScaleKeepsTheLastAppliedFactor) {
  InGameScaler::scale = 1;
  World world;
  platform::UiSystem& ui = platform::InstallUi(world);
  ui.SetScreenSize(1080, 2340);
  // This object is active, so the scaler applies its default factor, 0.9, as soon as it is added.
  world.CreateObject("Tall").AddComponent<InGameScaler>();
  ui.SetScreenSize(1920, 1080);
  SceneObject& wide = world.CreateObject("Wide");
  wide.AddComponent<InGameScaler>().iPhoneXScale = 0.5f;
  EXPECT_EQ(wide.LocalScale(), Vec3(1, 1, 1));
  // A screen that needs no scaling leaves the shared value as it was, so the 0.9 of the first
  // element is still there.
  EXPECT_EQ(InGameScaler::scale, 0.9f);
  InGameScaler::scale = 1;
}

// --- Back key --------------------------------------------------------------------

struct QuitListener : platform::Component {
  void OnApplicationQuit() override { ++heard; }
  int heard = 0;
};

TEST(Quit, EscapeQuitsThroughTheApplicationQuitPath) {
  World world;
  world.CreateObject("Quit").AddComponent<Quit>();
  QuitListener& listener = world.CreateObject("Listener").AddComponent<QuitListener>();
  // Frames run first, so that both components have started before any key arrives.
  world.RunFrames(2);
  world.GetInput().Queue({platform::InputKind::Key, 0, {}, "A"});
  world.RunFrames(3);
  EXPECT_FALSE(world.QuitRequested());
  EXPECT_EQ(listener.heard, 0);

  world.GetInput().Queue({platform::InputKind::Key, 0, {}, "Escape"});
  world.RunFrame(1.0 / 60);
  world.RunFrame(1.0 / 60);
  EXPECT_TRUE(world.QuitRequested());
  // Two frames have run since the key was queued, and together they may deliver the quit notice
  // only once.
  EXPECT_EQ(listener.heard, 1);
}

// --- Power-up ----------------------------------------------------------------------

TEST(PowerUp, OnlyThePlayerPicksItUpAndOnlyOnce) {
  World world;
  int made = 0;
  SceneObject& power = world.CreateObject("PowerUp");
  power.SetPosition(Vec3(1, 2, 3));
  power.SetEulerAngles(Vec3(0, 90, 0));
  PowerUp& pickup = power.AddComponent<PowerUp>();
  // The template's callback runs for each effect made, so the counter catches a second pickup that
  // a lookup by name would miss.
  pickup.pickupEffect = platform::Template("Sparkle", [&made](World&, SceneObject&) { ++made; });
  SceneObject& enemy = world.CreateObject("Shark");
  enemy.SetTag("Enemy");
  SceneObject& player = world.CreateObject("Player");
  player.SetTag("Player");

  world.DispatchTriggerContact(power, enemy);
  // A destroyed power-up only disappears once a frame has run, so the frame is needed before its
  // survival means anything.
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(made, 0);
  EXPECT_EQ(world.Find("PowerUp"), &power);

  // Both contacts arrive before a frame runs, while the power-up can still be found. The second,
  // with its arguments swapped, must not make another effect.
  world.DispatchTriggerContact(power, player);
  world.DispatchTriggerContact(player, power);
  EXPECT_EQ(made, 1);
  SceneObject* effect = world.Find("Sparkle");
  ASSERT_NE(effect, nullptr);
  EXPECT_NEAR(glm::distance(effect->Position(), Vec3(1, 2, 3)), 0, 1e-5);
  EXPECT_NEAR(glm::distance(effect->EulerAngles(), Vec3(0, 90, 0)), 0, 1e-3);
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(world.Find("PowerUp"), nullptr);
  EXPECT_NE(world.Find("Sparkle"), nullptr);
}

// --- Flare holder ------------------------------------------------------------------

// Three turns per frame in the object's own frame, composed with glm directly.
platform::Quat ExpectedFlareTurn(int frames, float dt) {
  // glm takes w first, so this is the identity rotation.
  platform::Quat q(1, 0, 0, 0);
  for (int i = 0; i < frames; ++i) {
    // Multiplying on the right turns about the axes as already turned, which is what the object's
    // own frame means. The order y, x, z matters, since rotations don't commute. At dt = 1/60 the
    // three steps are 1, 0.5 and 0.2 degrees.
    q = q * glm::angleAxis(glm::radians(60 * dt), Vec3(0, -1, 0));
    q = q * glm::angleAxis(glm::radians(30 * dt), Vec3(-1, 0, 0));
    q = q * glm::angleAxis(glm::radians(12 * dt), Vec3(0, 0, -1));
  }
  return q;
}

TEST(RotateFlareHolder, TurnsInItsOwnFrameByScaledFrameTime) {
  World world;
  SceneObject& parent = world.CreateObject("Rig");
  // The tilted parent separates the two frames: turning about world axes would give a different
  // local rotation here.
  parent.SetEulerAngles(Vec3(0, 45, 0));
  SceneObject& flare = world.CreateObject("FlareHolder", &parent);
  flare.AddComponent<RotateFlareHolder>();
  world.RunFrames(60);
  const platform::Quat expected = ExpectedFlareTurn(60, 1.0f / 60);
  // A quaternion and its negative are the same rotation, so the dot product may come out near 1 or
  // -1, and the absolute value accepts both.
  EXPECT_NEAR(std::abs(glm::dot(flare.LocalRotation(), expected)), 1.0f, 1e-5);
  // Close to a turn of 60 degrees about down after one second.
  EXPECT_NEAR(glm::degrees(glm::angle(flare.LocalRotation())), glm::degrees(glm::angle(expected)), 0.01);

  // Half the frames at double time scale give the same turn per frame pair.
  World fast;
  SceneObject& other = fast.CreateObject("FlareHolder");
  other.AddComponent<RotateFlareHolder>();
  fast.Clock().SetScale(2);
  fast.RunFrames(30);
  EXPECT_NEAR(std::abs(glm::dot(other.LocalRotation(), ExpectedFlareTurn(30, 2.0f / 60))), 1.0f, 1e-5);

  fast.Clock().SetScale(0);
  // With time stopped the frame time is 0, so the rotation has to stay exactly equal and needs no
  // tolerance.
  const platform::Quat before = other.LocalRotation();
  fast.RunFrames(10);
  EXPECT_EQ(other.LocalRotation(), before);
}

// --- Rolling ball ------------------------------------------------------------------

TEST(PlayerController, AxesTurnTheBodyAboutXAndZ) {
  struct Case {
    float h, v, speed;
    Vec3 sign;  // expected sign of the angular velocity per axis
  };
  // Horizontal drives x and vertical drives z, both with the sign of the input, so (-1, 1) expects
  // (-1, 0, 1). The last row holds both axes but has no speed, and nothing may turn.
  const Case cases[] = {
      {1, 0, 50, {1, 0, 0}},
      {0, -1, 50, {0, 0, -1}},
      {-1, 1, 50, {-1, 0, 1}},
      {1, 1, 0, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    World world;
    platform::InstallPhysics(world);
    SceneObject& ball = world.CreateObject("Ball");
    platform::Rigidbody& body = ball.AddComponent<platform::Rigidbody>();
    body.SetMass(1);
    // Without gravity or a floor, the controller's input is all that can set the ball spinning.
    body.SetUseGravity(false);
    ball.AddComponent<platform::Collider>().SetSphere(0.5f);
    ball.AddComponent<PlayerController>().Speed = c.speed;
    world.GetInput().SetAxis("Horizontal", c.h);
    world.GetInput().SetAxis("Vertical", c.v);
    world.RunFrames(30);
    const Vec3 w = body.AngularVelocity();
    for (int axis = 0; axis < 3; ++axis) {
      SCOPED_TRACE("h " + std::to_string(c.h) + " v " + std::to_string(c.v) + " axis " + std::to_string(axis));
      if (c.sign[axis] == 0) {
        EXPECT_NEAR(w[axis], 0, 1e-4);
      } else {
        // Multiplying by the expected sign lets one check serve both directions: a spin of -2 with
        // sign -1 gives 2, which passes.
        EXPECT_GT(w[axis] * c.sign[axis], 0.1f);
      }
    }
  }
}

}  // namespace
