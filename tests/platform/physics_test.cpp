// Rigid bodies, colliders and trigger contacts through the Bullet backend,
// driven headless with one physics step (0.02 s) per frame.
#include "platform/physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "platform/random.h"
#include "platform/world.h"
#include "support/physics_probes.h"

namespace platform {
namespace {

constexpr double kStep = 0.02;
constexpr float kPi = 3.14159265358979f;

using testing_support::ContactLog;
using testing_support::Runner;
using testing_support::Spinner;

class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override { physics = &InstallPhysics(world); }

  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.RunFrame(world.Clock().PhysicsStep());
  }

  SceneObject& TriggerBox(std::string_view name, const Vec3& size, SceneObject* parent = nullptr) {
    SceneObject& o = world.CreateObject(name, parent);
    o.AddComponent<Rigidbody>().SetKinematic(true);
    Collider& c = o.AddComponent<Collider>();
    c.SetBox(size);
    c.SetTrigger(true);
    o.AddComponent<ContactLog>(log);
    return o;
  }

  SceneObject& Ball(std::string_view name, float radius, float mass) {
    SceneObject& o = world.CreateObject(name);
    o.AddComponent<Rigidbody>().SetMass(mass);
    o.AddComponent<Collider>().SetSphere(radius);
    return o;
  }

  World world{7};
  PhysicsWorld* physics = nullptr;
  std::vector<std::string> log;
};

// --- Trigger contacts against an analytic sweep -----------------------------------------

// Distance from the segment a-b to an axis-aligned box of half extents h at the
// origin. The distance is convex along the segment, so a golden-section search
// finds its minimum.
float SegmentBoxDistance(const Vec3& a, const Vec3& b, const Vec3& h) {
  auto at = [&](float t) {
    const Vec3 p = a + (b - a) * t;
    return glm::length(glm::max(glm::abs(p) - h, Vec3(0)));
  };
  float lo = 0, hi = 1;
  const float g = 0.618034f;
  for (int i = 0; i < 60; ++i) {
    const float m1 = hi - (hi - lo) * g, m2 = lo + (hi - lo) * g;
    if (at(m1) < at(m2)) {
      hi = m2;
    } else {
      lo = m1;
    }
  }
  return std::min({at(lo), at(0), at(1)});
}

Vec3 RotZ(const Vec3& v, float degrees) {
  const float r = degrees * kPi / 180, c = std::cos(r), s = std::sin(r);
  return Vec3(c * v.x - s * v.y, s * v.x + c * v.y, v.z);
}

struct RingCourse {
  // Patterns spin about z through a pivot at y = -2.5; each holds walls fanned
  // about z; each wall is a ring of blocks at radius 3, their up pointing out.
  static constexpr float kPivotY = -2.5f;
  static constexpr float kRadius = 3.0f;
  static constexpr int kBlocks = 12;
  static constexpr float kSpin = 1.44f;   // degrees per step: a turn in 5 s
  static constexpr float kFan = 7.0f;     // degrees between walls
  const Vec3 blockHalf{0.5f, 0.3f, 0.25f};
  // Block z lies a quarter off the character's half-unit grid, so along z each
  // block is either plainly crossed or 0.1 clear of the capsule.
  const std::vector<float> patternZ{10, 20};
  const std::vector<float> wallZ{0.25f, 3.25f, 6.25f};
  // The character: a y capsule of radius 0.4 and height 1.6 centred at y = 0.5.
  static constexpr float kCapsuleRadius = 0.4f;
  static constexpr float kCapsuleHalfSegment = 0.4f;
  static constexpr float kRunnerY = 0.5f;
  static constexpr float kPerStep = 0.5f;
};

std::string BlockName(size_t p, size_t w, int b) {
  return "block" + std::to_string(p) + "." + std::to_string(w) + "." + std::to_string(b);
}

struct RingLayout {
  bool grouped;
  bool sleepFarGroups;
  const char* name;
};

void PrintTo(const RingLayout& layout, std::ostream* os) { *os << layout.name; }

class RingSweepTest : public ::testing::TestWithParam<RingLayout> {};

TEST_P(RingSweepTest, CapsuleThroughSpinningRingsGetsEveryEnterTheGeometryImplies) {
  World world(3);
  PhysicsSettings settings;
  settings.groupByMovingAncestor = GetParam().grouped;
  settings.sleepFarGroups = GetParam().sleepFarGroups;
  PhysicsWorld& physics = InstallPhysics(world, settings);
  // Blocks do not meet blocks, so a grouped pattern may sleep: the character
  // starts some ten metres short of the first one and ends as far past both.
  constexpr int kBlockLayer = 1;
  physics.SetLayersCollide(kBlockLayer, kBlockLayer, false);
  std::vector<std::string> log;
  const RingCourse course;
  const size_t hiddenPattern = 1, hiddenWall = 1;

  SceneObject& container = world.CreateObject("course");
  for (size_t p = 0; p < course.patternZ.size(); ++p) {
    SceneObject& pattern = world.CreateObject("pattern", &container);
    pattern.SetLocalPosition(Vec3(0, RingCourse::kPivotY, course.patternZ[p]));
    pattern.AddComponent<Spinner>(RingCourse::kSpin);
    for (size_t w = 0; w < course.wallZ.size(); ++w) {
      SceneObject& wall = world.CreateObject("wall", &pattern);
      wall.SetLocalPosition(Vec3(0, 0, course.wallZ[w]));
      wall.SetLocalEulerAngles(Vec3(0, 0, RingCourse::kFan * static_cast<float>(w)));
      for (int b = 0; b < RingCourse::kBlocks; ++b) {
        const float theta = 360.0f / RingCourse::kBlocks * static_cast<float>(b);
        SceneObject& block = world.CreateObject(BlockName(p, w, b), &wall);
        block.SetLocalPosition(RotZ(Vec3(0, RingCourse::kRadius, 0), theta));
        block.SetLocalEulerAngles(Vec3(0, 0, theta));
        block.AddComponent<Rigidbody>().SetKinematic(true);
        Collider& c = block.AddComponent<Collider>();
        c.SetBox(course.blockHalf * 2.0f);
        c.SetTrigger(true);
        c.SetLayer(kBlockLayer);
        block.AddComponent<ContactLog>(log);
      }
      if (p == hiddenPattern && w == hiddenWall) wall.SetActive(false);
    }
  }
  SceneObject& runner = world.CreateObject("Player");
  runner.SetPosition(Vec3(0, RingCourse::kRunnerY, 0));
  runner.AddComponent<Rigidbody>().SetKinematic(true);
  Collider& capsule = runner.AddComponent<Collider>();
  capsule.SetCapsule(RingCourse::kCapsuleRadius, 2 * (RingCourse::kCapsuleRadius + RingCourse::kCapsuleHalfSegment));
  capsule.SetTrigger(true);
  runner.AddComponent<ContactLog>(log);
  runner.AddComponent<Runner>(RingCourse::kPerStep);

  // The reference: at step k the pattern has turned k spins and the character
  // stands at z = 0.5 k. An enter is the first step of each run of overlaps.
  const int steps = 70;
  std::vector<std::string> expected;
  int ambiguous = 0;
  for (size_t p = 0; p < course.patternZ.size(); ++p) {
    for (size_t w = 0; w < course.wallZ.size(); ++w) {
      if (p == hiddenPattern && w == hiddenWall) continue;
      for (int b = 0; b < RingCourse::kBlocks; ++b) {
        bool was = false;
        for (int k = 1; k <= steps; ++k) {
          const float angle = RingCourse::kSpin * static_cast<float>(k) + RingCourse::kFan * static_cast<float>(w) +
                              360.0f / RingCourse::kBlocks * static_cast<float>(b);
          const Vec3 centre = Vec3(0, RingCourse::kPivotY, course.patternZ[p] + course.wallZ[w]) +
                              RotZ(Vec3(0, RingCourse::kRadius, 0), angle);
          const Vec3 runnerAt(0, RingCourse::kRunnerY, RingCourse::kPerStep * static_cast<float>(k));
          const Vec3 a = RotZ(runnerAt + Vec3(0, RingCourse::kCapsuleHalfSegment, 0) - centre, -angle);
          const Vec3 c = RotZ(runnerAt - Vec3(0, RingCourse::kCapsuleHalfSegment, 0) - centre, -angle);
          const float gap = SegmentBoxDistance(a, c, course.blockHalf) - RingCourse::kCapsuleRadius;
          if (std::fabs(gap) < 0.02f) ++ambiguous;
          const bool now = gap < 0;
          if (now && !was) {
            expected.push_back("Player>" + BlockName(p, w, b) + "@" + std::to_string(k));
            expected.push_back(BlockName(p, w, b) + ">Player@" + std::to_string(k));
          }
          was = now;
        }
      }
    }
  }
  ASSERT_EQ(ambiguous, 0) << "the course must keep every block plainly in or out";
  ASSERT_GT(expected.size(), 8u);

  for (int k = 0; k < steps; ++k) world.RunFrame(kStep);
  EXPECT_EQ(world.Clock().PhysicsStepCount(), steps);

  std::sort(expected.begin(), expected.end());
  std::sort(log.begin(), log.end());
  EXPECT_EQ(log, expected);
  for (const std::string& entry : log) EXPECT_EQ(entry.find("block1.1."), std::string::npos) << entry;
  // Two patterns of three walls, one hidden, and the character; sleeping
  // patterns still count.
  EXPECT_EQ(physics.ColliderCount(), 5u * RingCourse::kBlocks + 1);
}

INSTANTIATE_TEST_SUITE_P(Layouts, RingSweepTest,
                         ::testing::Values(RingLayout{true, true, "GroupedSleepingFarPatterns"},
                                           RingLayout{true, false, "GroupedAlwaysAwake"},
                                           RingLayout{false, true, "OneObjectPerCollider"}),
                         [](const auto& p) { return std::string(p.param.name); });

// --- Enter, separation and visibility ---------------------------------------------------

TEST_F(PhysicsTest, EnterIsReportedAgainOnlyAfterSeparation) {
  SceneObject& block = TriggerBox("block", Vec3(1, 1, 1));
  SceneObject& probe = world.CreateObject("probe");
  probe.AddComponent<Rigidbody>().SetKinematic(true);
  probe.AddComponent<Collider>().SetSphere(0.25f);
  probe.SetPosition(Vec3(0, 0, 5));
  Steps(2);
  EXPECT_TRUE(log.empty());

  probe.SetPosition(Vec3(0, 0, 0.3f));
  Steps(1);
  probe.SetPosition(Vec3(0.2f, 0, 0));  // still inside
  Steps(5);
  EXPECT_EQ(log, (std::vector<std::string>{"block>probe@3"}));

  probe.SetPosition(Vec3(0, 0, 3));
  Steps(2);
  probe.SetPosition(Vec3(0, 0, -0.6f));  // touching from the other side
  Steps(3);
  EXPECT_EQ(log, (std::vector<std::string>{"block>probe@3", "block>probe@11"}));
  (void)block;
}

TEST_F(PhysicsTest, NoContactWithoutTriggerOrWithoutRigidbody) {
  // Two solid kinematic bodies overlapping, and a trigger over a bare collider.
  SceneObject& a = world.CreateObject("a");
  a.AddComponent<Rigidbody>().SetKinematic(true);
  a.AddComponent<Collider>();
  a.AddComponent<ContactLog>(log);
  SceneObject& b = world.CreateObject("b");
  b.AddComponent<Rigidbody>().SetKinematic(true);
  b.AddComponent<Collider>();
  SceneObject& zone = world.CreateObject("zone");
  zone.SetPosition(Vec3(10, 0, 0));
  zone.AddComponent<Collider>().SetTrigger(true);
  zone.AddComponent<ContactLog>(log);
  SceneObject& bare = world.CreateObject("bare");
  bare.SetPosition(Vec3(10, 0, 0));
  bare.AddComponent<Collider>();
  Steps(3);
  EXPECT_TRUE(log.empty());

  b.GetComponent<Collider>()->SetTrigger(true);
  bare.AddComponent<Rigidbody>().SetKinematic(true);
  Steps(1);
  std::sort(log.begin(), log.end());
  EXPECT_EQ(log, (std::vector<std::string>{"a>b@4", "zone>bare@4"}));
}

TEST_F(PhysicsTest, LayersThatDoNotCollideNeverMeet) {
  physics->SetLayersCollide(1, 1, false);
  EXPECT_FALSE(physics->LayersCollide(1, 1));
  EXPECT_TRUE(physics->LayersCollide(1, 0));
  // Two overlapping blocks of layer 1, one of them flying (dynamic), and a
  // default-layer probe overlapping both.
  SceneObject& still = TriggerBox("still", Vec3(1));
  still.GetComponent<Collider>()->SetLayer(1);
  SceneObject& flying = TriggerBox("flying", Vec3(1));
  flying.GetComponent<Collider>()->SetLayer(1);
  flying.GetComponent<Rigidbody>()->SetKinematic(false);
  flying.GetComponent<Rigidbody>()->SetUseGravity(false);
  TriggerBox("probe", Vec3(2));
  Steps(2);
  std::sort(log.begin(), log.end());
  EXPECT_EQ(log, (std::vector<std::string>{"flying>probe@1", "probe>flying@1", "probe>still@1", "still>probe@1"}));
}

TEST_F(PhysicsTest, HiddenObjectsLeaveTheWorldAndRejoinWhenShown) {
  SceneObject& block = TriggerBox("block", Vec3(1, 1, 1));
  SceneObject& probe = world.CreateObject("probe");
  probe.AddComponent<Collider>().SetSphere(0.2f);
  probe.AddComponent<ContactLog>(log);
  SceneObject& ball = Ball("ball", 0.5f, 1);
  ball.SetPosition(Vec3(20, 10, 0));
  Steps(1);
  EXPECT_EQ(log, (std::vector<std::string>{"block>probe@1", "probe>block@1"}));
  EXPECT_EQ(physics->ColliderCount(), 3u);

  block.SetActive(false);
  ball.SetActive(false);
  const Vec3 parked = ball.Position();
  const Vec3 fallSpeed = ball.GetComponent<Rigidbody>()->Velocity();
  EXPECT_LT(fallSpeed.y, 0);
  EXPECT_EQ(physics->ColliderCount(), 1u);
  Steps(5);
  EXPECT_EQ(log.size(), 2u);
  EXPECT_EQ(ball.Position(), parked);

  block.SetActive(true);
  ball.SetActive(true);
  Steps(1);
  std::sort(log.begin(), log.end());
  EXPECT_EQ(log, (std::vector<std::string>{"block>probe@1", "block>probe@7", "probe>block@1", "probe>block@7"}));
  EXPECT_EQ(physics->ColliderCount(), 3u);
  // The ball goes on falling from where it was hidden, with the speed it had.
  EXPECT_LT(ball.Position().y, parked.y + fallSpeed.y * kStep * 0.5f);
}

TEST_F(PhysicsTest, KinematicChildOfSpinningParentFollowsIt) {
  // container (root) > spinner > wall > block: the block turns with the spinner.
  SceneObject& container = world.CreateObject("container");
  SceneObject& spinner = world.CreateObject("spinner", &container);
  spinner.AddComponent<Spinner>(30.0f);
  SceneObject& wall = world.CreateObject("wall", &spinner);
  SceneObject& block = TriggerBox("block", Vec3(0.5f, 0.5f, 0.5f), &wall);
  block.SetLocalPosition(Vec3(0, 3, 0));
  // Sits where the block arrives after a quarter turn (3 steps).
  SceneObject& probe = world.CreateObject("probe");
  probe.SetPosition(Vec3(-3, 0, 0));
  probe.AddComponent<Collider>().SetSphere(0.2f);
  Steps(6);
  EXPECT_EQ(log, (std::vector<std::string>{"block>probe@3"}));

  // A local edit below the spinning ancestor is followed too: put the block
  // where the probe is at step 10, after 300 degrees.
  block.SetLocalPosition(RotZ(Vec3(-3, 0, 0), -300));
  Steps(3);
  EXPECT_EQ(log.size(), 1u);
  Steps(1);
  EXPECT_EQ(log, (std::vector<std::string>{"block>probe@3", "block>probe@10"}));
}

TEST_F(PhysicsTest, LayoutEditsBelowSpinningPatternsAreFollowedWhileTheirBlocksFly) {
  // container > pattern > wall > {block, flyer}: the flyer's write-backs move
  // something below the pattern every step, which must not hide real edits.
  SceneObject& container = world.CreateObject("container");
  SceneObject& pattern = world.CreateObject("pattern", &container);
  pattern.AddComponent<Spinner>(0.0f);
  SceneObject& wall = world.CreateObject("wall", &pattern);
  SceneObject& block = TriggerBox("block", Vec3(0.5f, 0.5f, 0.5f), &wall);
  SceneObject& flyer = TriggerBox("flyer", Vec3(0.5f, 0.5f, 0.5f), &wall);
  flyer.SetLocalPosition(Vec3(0, -20, 0));
  SceneObject& other = world.CreateObject("other", &container);
  other.SetLocalPosition(Vec3(0, 0, 50));
  other.AddComponent<Spinner>(0.0f);
  SceneObject& probe = world.CreateObject("probe");
  probe.SetPosition(Vec3(4, 0, 0));
  probe.AddComponent<Collider>().SetSphere(0.2f);
  SceneObject& farProbe = world.CreateObject("farProbe");
  farProbe.SetPosition(Vec3(4, 0, 50));
  farProbe.AddComponent<Collider>().SetSphere(0.2f);
  Steps(2);
  Rigidbody& flyerBody = *flyer.GetComponent<Rigidbody>();
  flyerBody.SetKinematic(false);
  flyerBody.SetUseGravity(false);
  flyerBody.SetVelocity(Vec3(0, -1, 0));
  Steps(3);
  EXPECT_TRUE(log.empty());

  block.SetLocalPosition(Vec3(4, 0, 0));
  Steps(1);
  EXPECT_EQ(log, (std::vector<std::string>{"block>probe@6"}));

  // With the flyer back in place nothing below the pattern moves; then the
  // block goes to another pattern with the same local placement: it leaves
  // the first pattern's group and turns up 50 further on.
  flyerBody.SetKinematic(true);
  Steps(1);
  block.SetParent(&other, false);
  Steps(1);
  EXPECT_EQ(log, (std::vector<std::string>{"block>probe@6", "block>farProbe@8"}));
}

// --- Dynamic bodies ----------------------------------------------------------------------

TEST_F(PhysicsTest, BallBouncesOnSolidFloor) {
  SceneObject& floor = world.CreateObject("floor");
  Collider& floorShape = floor.AddComponent<Collider>();
  floorShape.SetBox(Vec3(10, 1, 10));
  floorShape.SetBounciness(0.8f);
  floor.SetPosition(Vec3(0, -0.5f, 0));
  SceneObject& ball = Ball("ball", 0.5f, 2);
  ball.GetComponent<Collider>()->SetBounciness(0.8f);
  ball.AddComponent<ContactLog>(log);
  ball.SetPosition(Vec3(0, 3, 0));
  Rigidbody& body = *ball.GetComponent<Rigidbody>();

  float lowest = 10, highestAfterBounce = -10;
  bool bounced = false;
  for (int i = 0; i < 150; ++i) {
    Steps(1);
    lowest = std::min(lowest, ball.Position().y);
    if (!bounced && body.Velocity().y > 1) bounced = true;
    if (bounced) highestAfterBounce = std::max(highestAfterBounce, ball.Position().y);
  }
  EXPECT_TRUE(bounced);
  // At 7 m/s a 0.02 s step sinks the ball about 0.1 into the floor, never through.
  EXPECT_GT(lowest, 0.35f);
  EXPECT_LT(lowest, 0.55f);
  // Falling 2.5 m with bounciness 0.8 rises again by about 0.64 * 2.5 m.
  EXPECT_GT(highestAfterBounce, 1.5f);
  EXPECT_LT(highestAfterBounce, 3.0f);
  EXPECT_TRUE(log.empty());  // solids only: no trigger contact
}

TEST_F(PhysicsTest, TriggersNeverPush) {
  SceneObject& zone = world.CreateObject("zone");
  Collider& shape = zone.AddComponent<Collider>();
  shape.SetBox(Vec3(10, 1, 10));
  shape.SetTrigger(true);
  zone.AddComponent<ContactLog>(log);
  SceneObject& ball = Ball("ball", 0.5f, 1);
  ball.SetPosition(Vec3(0, 3, 0));
  Steps(100);
  EXPECT_LT(ball.Position().y, -5);
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(PhysicsTest, VelocityChangeIgnoresMassAndAngularImpulseFollowsInertia) {
  for (float mass : {0.1f, 1.0f, 50.0f}) {
    SCOPED_TRACE(mass);
    SceneObject& ball = Ball("ball", 0.5f, mass);
    Rigidbody& body = *ball.GetComponent<Rigidbody>();
    body.SetUseGravity(false);
    body.AddVelocityChange(Vec3(1, 2, 3));
    body.AddVelocityChange(Vec3(1, 0, 0));
    EXPECT_NEAR(glm::length(body.Velocity() - Vec3(2, 2, 3)), 0, 1e-5f);
    body.AddAngularImpulse(Vec3(0, 0.1f, 0));
    const float inertia = 0.4f * mass * 0.25f;  // solid sphere, r = 0.5
    EXPECT_NEAR(body.AngularVelocity().y, 0.1f / inertia, 1e-3f * 0.1f / inertia);
    const Vec3 start = ball.Position();
    Steps(1);
    EXPECT_NEAR(glm::length(ball.Position() - start - Vec3(2, 2, 3) * static_cast<float>(kStep)), 0, 1e-4f);
    world.Destroy(ball);
    Steps(1);
  }
  SceneObject& parked = Ball("parked", 0.5f, 1);
  Rigidbody& kinematic = *parked.GetComponent<Rigidbody>();
  kinematic.SetKinematic(true);
  kinematic.AddVelocityChange(Vec3(5, 0, 0));
  kinematic.AddExplosionVelocityChange(20, Vec3(0, 0, 0), 0, 2);
  Steps(3);
  EXPECT_EQ(parked.Position(), Vec3(0));
}

TEST_F(PhysicsTest, ExplosionVelocityChange) {
  struct Case {
    const char* what;
    Vec3 body;
    float radius;
    float upwards;
    Vec3 expected;
  };
  const float diag = 20 / std::sqrt(2.0f);
  const Case cases[] = {
      {"radius 0 is full strength far away", {100, 0, 0}, 0, 0, {20, 0, 0}},
      {"upward modifier lowers the centre", {2, 0, 0}, 0, 2, {diag, diag, 0}},
      {"radius falls off linearly", {0, 0, 5}, 10, 0, {0, 0, 10}},
      {"beyond the radius nothing", {0, 0, 11}, 10, 0, {0, 0, 0}},
      {"on the centre straight up", {0, 0, 0}, 0, 0, {0, 20, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SceneObject& piece = Ball("piece", 0.25f, 3);
    piece.SetPosition(c.body);
    Rigidbody& body = *piece.GetComponent<Rigidbody>();
    body.SetKinematic(true);
    body.SetKinematic(false);  // as a level's piece is released
    body.AddExplosionVelocityChange(20, Vec3(0, 0, 0), c.radius, c.upwards);
    EXPECT_NEAR(glm::length(body.Velocity() - c.expected), 0, 1e-4f);
    piece.SetActive(false);
  }
}

TEST_F(PhysicsTest, ContinuousTorqueDependsOnMassAndStep) {
  struct Case {
    float mass;
    double step;
  };
  for (const Case& c : {Case{1, 0.02}, Case{2, 0.02}, Case{1, 0.04}}) {
    SCOPED_TRACE(c.mass);
    world.Clock().SetPhysicsStep(c.step);
    SceneObject& ball = Ball("ball", 0.5f, c.mass);
    Rigidbody& body = *ball.GetComponent<Rigidbody>();
    body.SetUseGravity(false);
    body.AddTorque(Vec3(0, 0, 3));
    EXPECT_EQ(body.AngularVelocity(), Vec3(0));  // not an impulse
    Steps(1);
    const float inertia = 0.4f * c.mass * 0.25f;
    const float expected = 3 * static_cast<float>(c.step) / inertia;
    EXPECT_NEAR(body.AngularVelocity().z, expected, expected * 1e-3f);
    Steps(2);  // applied over one step only
    EXPECT_NEAR(body.AngularVelocity().z, expected, expected * 1e-2f);
    ball.SetActive(false);
  }
}

TEST_F(PhysicsTest, BrokenBlockFliesThenRejoinsItsSpinningWall) {
  // A block is thrown dynamic, falls, is made kinematic and put back, and its
  // trigger works again in the spinning group.
  SceneObject& container = world.CreateObject("container");
  SceneObject& pattern = world.CreateObject("pattern", &container);
  pattern.AddComponent<Spinner>(0.0f);
  SceneObject& wall = world.CreateObject("wall", &pattern);
  SceneObject& block = TriggerBox("block", Vec3(1, 1, 1), &wall);
  SceneObject& other = TriggerBox("other", Vec3(1, 1, 1), &wall);
  other.SetLocalPosition(Vec3(5, 0, 0));
  SceneObject& runner = world.CreateObject("Player");
  runner.AddComponent<Rigidbody>().SetKinematic(true);
  runner.AddComponent<Collider>().SetSphere(0.3f);
  runner.SetPosition(Vec3(0, 0, -3));
  Steps(1);

  Rigidbody& body = *block.GetComponent<Rigidbody>();
  body.SetKinematic(false);
  body.AddVelocityChange(Vec3(0, 5, 0));
  Steps(25);  // 0.5 s
  EXPECT_NEAR(block.Position().y, 5 * 0.5f - 0.5f * 9.81f * 0.25f, 0.1f);
  body.SetKinematic(true);
  body.SetVelocity(Vec3(0));
  block.SetLocalPosition(Vec3(0));
  block.SetLocalEulerAngles(Vec3(0));
  runner.SetPosition(Vec3(0, 0, 0));
  Steps(1);
  std::sort(log.begin(), log.end());
  EXPECT_EQ(log, (std::vector<std::string>{"block>Player@27"}));
  EXPECT_EQ(physics->ColliderCount(), 3u);
}

TEST_F(PhysicsTest, FallingBodiesBelowTheReachLineLeaveCollisionAndKeepFalling) {
  // A net far below: a dropped ball crosses it at about step 68.
  SceneObject& net = TriggerBox("net", Vec3(20, 1, 20));
  net.SetPosition(Vec3(0, -12, 0));
  for (const bool line : {false, true}) {
    SCOPED_TRACE(line ? "reach line at -5" : "no reach line");
    log.clear();
    physics->SetOutOfReachBelow(line ? -5.0f : -std::numeric_limits<float>::infinity());
    SceneObject& ball = Ball("ball", 0.5f, 1);
    ball.SetPosition(Vec3(0, -3, 0));
    Steps(1);
    const int start = world.Clock().PhysicsStepCount();
    Steps(80);
    const int n = world.Clock().PhysicsStepCount() - start + 1;
    // Velocity first, then position, every step, in or out of reach.
    const float dt = static_cast<float>(kStep);
    EXPECT_NEAR(ball.Position().y, -3 - 9.81f * dt * dt * static_cast<float>(n * (n + 1)) / 2, 0.01f);
    EXPECT_NEAR(ball.GetComponent<Rigidbody>()->Velocity().y, -9.81f * dt * static_cast<float>(n), 0.01f);
    EXPECT_EQ(physics->ColliderCount(), line ? 1u : 2u);
    EXPECT_EQ(log.size(), line ? 0u : 1u);
    world.Destroy(ball);
    Steps(1);
  }

  // Rising below the line is not falling; made kinematic, a body rejoins.
  SceneObject& riser = Ball("riser", 0.5f, 1);
  riser.SetPosition(Vec3(0, -8, 0));
  riser.GetComponent<Rigidbody>()->SetVelocity(Vec3(0, 5, 0));
  Steps(3);
  EXPECT_EQ(physics->ColliderCount(), 2u);
  Steps(40);
  EXPECT_EQ(physics->ColliderCount(), 1u);
  riser.GetComponent<Rigidbody>()->SetKinematic(true);
  riser.SetPosition(Vec3(0, -12, 0));
  Steps(1);
  EXPECT_EQ(physics->ColliderCount(), 2u);
  EXPECT_EQ(log, (std::vector<std::string>{"net>riser@" + std::to_string(world.Clock().PhysicsStepCount())}));
}


// A ring of `count` kinematic trigger blocks of `size` at radius 3 under
// `wall`, each logging its contacts, with the local turn that places block b.
float RingAngle(size_t b, size_t count) { return 360.0f / static_cast<float>(count) * static_cast<float>(b); }

std::vector<SceneObject*> TriggerRing(World& world, SceneObject& wall, size_t count, const Vec3& size, int layer,
                                      std::vector<std::string>& log) {
  std::vector<SceneObject*> blocks;
  for (size_t b = 0; b < count; ++b) {
    const float theta = RingAngle(b, count);
    SceneObject& block = world.CreateObject("block" + std::to_string(b), &wall);
    block.SetLocalPosition(RotZ(Vec3(0, 3, 0), theta));
    block.SetLocalEulerAngles(Vec3(0, 0, theta));
    block.AddComponent<Rigidbody>().SetKinematic(true);
    Collider& c = block.AddComponent<Collider>();
    c.SetBox(size);
    c.SetTrigger(true);
    c.SetLayer(layer);
    block.AddComponent<ContactLog>(log);
    blocks.push_back(&block);
  }
  return blocks;
}

// A wall of trigger blocks bursts off a spinning pattern beside a moving
// character; the blocks fly out, far from everything, and fall back through a
// trigger slab. Coasting must change nothing: every pose and velocity bit for
// bit and every contact, against a world that keeps all bodies in Bullet.
struct BurstScene {
  explicit BurstScene(bool coast) {
    PhysicsSettings settings;
    settings.coastFarBodies = coast;
    physics = &InstallPhysics(world, settings);
    physics->SetLayersCollide(kBlockLayer, kBlockLayer, false);
    SceneObject& pattern = world.CreateObject("pattern", &world.CreateObject("course"));
    pattern.SetLocalPosition(Vec3(0, -2.5f, 6));
    pattern.AddComponent<Spinner>(1.5f);
    blocks = TriggerRing(world, world.CreateObject("wall", &pattern), 12, Vec3(1.4f, 0.6f, 0.5f), kBlockLayer, log);
    // Just short of the wall when it bursts, so it meets the nearest blocks
    // as they leave.
    testing_support::RunnerCapsule(world, "Player", Vec3(0, 0.5f, 4.6f), 0.3f, log);
    SceneObject& slab = world.CreateObject("slab");
    slab.SetPosition(Vec3(0, -9, 6));
    slab.AddComponent<Rigidbody>().SetKinematic(true);
    Collider& zone = slab.AddComponent<Collider>();
    zone.SetBox(Vec3(60, 0.5f, 60));
    zone.SetTrigger(true);
    slab.AddComponent<ContactLog>(log);
  }

  // The burst, as the game's walls do it: up and out, with a random spin.
  void Burst() {
    Random rng(11);
    for (SceneObject* block : blocks) {
      Rigidbody& body = *block->GetComponent<Rigidbody>();
      body.SetKinematic(false);
      body.AddVelocityChange(block->Up() * rng.Range(6.0f, 14.0f) + Vec3(0, 4, rng.Range(-1.0f, 1.0f)));
      body.AddAngularImpulse(rng.InsideUnitSphere() * rng.Range(3.0f, 5.0f));
    }
  }

  static constexpr int kBlockLayer = 1;
  World world{5};
  PhysicsWorld* physics = nullptr;
  std::vector<SceneObject*> blocks;
  std::vector<std::string> log;
};

template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

TEST(PhysicsCoasting, FarTriggerBodiesFlyAndMeetExactlyAsInBullet) {
  BurstScene coasting(true), reference(false);
  for (BurstScene* s : {&coasting, &reference}) {
    s->world.RunFrame(kStep);
    s->world.RunFrame(kStep);
    s->Burst();
  }
  size_t mostCoasting = 0;
  for (int step = 0; step < 160; ++step) {
    coasting.world.RunFrame(kStep);
    reference.world.RunFrame(kStep);
    mostCoasting = std::max(mostCoasting, coasting.physics->CoastingBodyCount());
    EXPECT_EQ(reference.physics->CoastingBodyCount(), 0u);
    for (size_t b = 0; b < coasting.blocks.size(); ++b) {
      const SceneObject& x = *coasting.blocks[b];
      const SceneObject& y = *reference.blocks[b];
      ASSERT_TRUE(SameBits(x.Position(), y.Position())) << "block " << b << " at step " << step;
      ASSERT_TRUE(SameBits(x.Rotation(), y.Rotation())) << "block " << b << " at step " << step;
      ASSERT_TRUE(SameBits(x.GetComponent<Rigidbody>()->Velocity(), y.GetComponent<Rigidbody>()->Velocity()));
      ASSERT_TRUE(
          SameBits(x.GetComponent<Rigidbody>()->AngularVelocity(), y.GetComponent<Rigidbody>()->AngularVelocity()));
    }
  }
  // Most blocks coasted, and most came back into Bullet to fall through the
  // slab; the nearest met the character as they left.
  EXPECT_GE(mostCoasting, 8u);
  EXPECT_EQ(coasting.log, reference.log);
  const auto count = [&](const char* who) {
    return std::count_if(coasting.log.begin(), coasting.log.end(),
                         [&](const std::string& e) { return e.rfind(who, 0) == 0; });
  };
  EXPECT_GE(count("slab>"), 8);
  EXPECT_GT(count("Player>"), 0);
}


// Below the reach line a body is moved by the service alone; a spinning
// parent must still carry it and it must still fall as it would in Bullet.
TEST(PhysicsOutOfReach, SpinningParentStillCarriesAFallingBody) {
  struct Scene {
    explicit Scene(bool line) {
      physics = &InstallPhysics(world);
      if (line) physics->SetOutOfReachBelow(-5.0f);
      SceneObject& pattern = world.CreateObject("pattern", &world.CreateObject("course"));
      pattern.AddComponent<Spinner>(2.0f);
      SceneObject& wall = world.CreateObject("wall", &pattern);
      wall.SetLocalScale(Vec3(1, 1, 0.5f));
      block = &world.CreateObject("block", &wall);
      block->SetLocalPosition(Vec3(0, -6, 0));
      block->AddComponent<Rigidbody>();
      block->AddComponent<Collider>().SetBox(Vec3(1.5f, 1, 1));
      block->GetComponent<Collider>()->SetTrigger(true);
    }
    World world{3};
    PhysicsWorld* physics = nullptr;
    SceneObject* block = nullptr;
  };
  Scene carried(true), reference(false);
  for (int step = 0; step < 60; ++step) {
    carried.world.RunFrame(kStep);
    reference.world.RunFrame(kStep);
    if (step == 0) {
      EXPECT_EQ(carried.physics->ColliderCount(), 0u) << "out of reach from the first step";
    }
    const Vec3 a = carried.block->Position(), b = reference.block->Position();
    ASSERT_NEAR(glm::distance(a, b), 0.0f, 2e-3f) << "step " << step;
    ASSERT_NEAR(std::fabs(glm::dot(carried.block->Rotation(), reference.block->Rotation())), 1.0f, 1e-5f)
        << "step " << step;
  }
  // Carried round the axis by the spin (120 degrees in 1.2 s), not just
  // dropped straight down.
  const Vec3 at = carried.block->Position();
  EXPECT_GT(std::atan2(at.x, -at.y) * 180 / kPi, 60.0f);
}


// Blocks leave a spinning pattern's group when they burst and come back when
// re-armed; a grouped pattern edits its compound in place for that. The
// contacts must be those of one object per block.
TEST(PhysicsGroups, BlocksLeavingAndRejoiningASpinningGroupMeetAsSingleObjects) {
  struct Scene {
    explicit Scene(bool grouped) {
      PhysicsSettings settings;
      settings.groupByMovingAncestor = grouped;
      InstallPhysics(world, settings);
      SceneObject& pattern = world.CreateObject("pattern", &world.CreateObject("course"));
      pattern.AddComponent<Spinner>(9.0f);
      blocks = TriggerRing(world, world.CreateObject("wall", &pattern), 8, Vec3(1.2f, 0.5f, 0.5f), 0, log);
      // Sits on the ring at the top: every block sweeps through it.
      SceneObject& probe = world.CreateObject("probe");
      probe.SetPosition(Vec3(0, 3, 0));
      probe.AddComponent<Rigidbody>().SetKinematic(true);
      probe.AddComponent<Collider>().SetSphere(0.3f);
      probe.AddComponent<ContactLog>(log);
    }
    void Burst(size_t b) {
      Rigidbody& body = *blocks[b]->GetComponent<Rigidbody>();
      body.SetKinematic(false);
      body.SetUseGravity(false);
      body.SetVelocity(Vec3(0, 0, 40));
    }
    void Rearm(size_t b) {
      Rigidbody& body = *blocks[b]->GetComponent<Rigidbody>();
      body.SetKinematic(true);
      body.SetVelocity(Vec3(0));
      const float theta = RingAngle(b, blocks.size());
      blocks[b]->SetLocalPosition(RotZ(Vec3(0, 3, 0), theta));
      blocks[b]->SetLocalEulerAngles(Vec3(0, 0, theta));
    }
    World world{9};
    std::vector<SceneObject*> blocks;
    std::vector<std::string> log;
  };
  Scene grouped(true), single(false);
  for (int step = 0; step < 120; ++step) {
    for (Scene* s : {&grouped, &single}) {
      if (step == 10) {
        for (size_t b : {0u, 2u, 3u, 6u}) s->Burst(b);
      }
      if (step == 40) {
        for (size_t b : {2u, 6u}) s->Rearm(b);
      }
      if (step == 45) s->Burst(5);
      if (step == 70) {
        for (size_t b : {0u, 3u, 5u}) s->Rearm(b);
      }
      s->world.RunFrame(kStep);
    }
  }
  EXPECT_EQ(grouped.log, single.log);
  // Re-armed blocks met the probe again after their return.
  const auto metAfter = [&](const std::string& who, int step) {
    return std::any_of(grouped.log.begin(), grouped.log.end(), [&](const std::string& e) {
      return e.rfind(who + ">probe@", 0) == 0 && std::stoi(e.substr(e.find('@') + 1)) > step;
    });
  };
  for (const char* b : {"block2", "block6"}) EXPECT_TRUE(metAfter(b, 41)) << b;
  for (const char* b : {"block0", "block3", "block5"}) EXPECT_TRUE(metAfter(b, 71)) << b;
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// A block moved from one spinning pattern to the next keeps one group at a
// time: the groups its earlier patterns left empty are recycled, not kept
// (kept, a long run gathered one for every block ever thrown off its wall).
TEST_F(PhysicsTest, GroupsLeftEmptyAreRecycledNotKept) {
  SceneObject& container = world.CreateObject("container");
  std::vector<SceneObject*> patterns;
  for (int i = 0; i < 40; ++i) {
    SceneObject& p = world.CreateObject("pattern", &container);
    p.AddComponent<Spinner>(30.0f);
    patterns.push_back(&p);
  }
  SceneObject& block = TriggerBox("block", Vec3(1), patterns[0]);
  SceneObject& probe = world.CreateObject("probe");
  probe.AddComponent<Collider>().SetSphere(0.2f);
  Steps(1);
  const size_t settled = physics->ColliderGroupCount();
  for (SceneObject* p : patterns) {
    block.SetParent(p, false);
    Steps(1);
    EXPECT_LE(physics->ColliderGroupCount(), settled);
  }
  // Still simulated and still meeting the probe from its last pattern.
  EXPECT_EQ(physics->ColliderCount(), 2u);
  log.clear();
  block.SetParent(nullptr, false);
  block.SetPosition(Vec3(50, 0, 0));
  Steps(1);
  block.SetPosition(Vec3(0));
  Steps(1);
  EXPECT_EQ(log, (std::vector<std::string>{"block>probe@" + std::to_string(world.Clock().PhysicsStepCount())}));
}

}  // namespace
}  // namespace platform
