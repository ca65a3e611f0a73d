/*
 * Tests the figure's poses in two ways. The first tests call PoseFigure directly with a pose, a
 * dance number and a time, and compare where the centres of the parts land. The fixture tests then
 * put the figure component on a scene object beside an animator, and check the meshes and shadow
 * it adds to a render list and the pose it holds when a throw lets go. Limits in the direct tests
 * are in the figure's own units, about 3 high; those in the drawing tests are in world units,
 * after the object's scale and position.
 */
#include "content/character_figure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/scene_object.h"
#include "platform/world.h"

namespace content {
namespace {

using platform::AnimatorPose;
using platform::Vec3;

// One thing the figure can be doing. The dance number is -1 for the fixed poses and counts from 0
// for kDance; the name only labels failures.
struct Shape {
  std::string name;
  AnimatorPose pose;
  int dance;
};

// The dances follow kDanceCount by themselves, but the fixed poses are listed by hand, so a new
// pose goes untested until it is added here.
std::vector<Shape> EveryShape() {
  std::vector<Shape> out = {{"ready", AnimatorPose::kReady, -1}, {"stand", AnimatorPose::kStand, -1},
                            {"run", AnimatorPose::kRun, -1},     {"fever_run", AnimatorPose::kFeverRun, -1},
                            {"walk", AnimatorPose::kWalk, -1},   {"throw", AnimatorPose::kThrow, -1},
                            {"death", AnimatorPose::kDeath, -1}};
  for (int d = 0; d < platform::Animator::kDanceCount; ++d)
    out.push_back({"dance" + std::to_string(d), AnimatorPose::kDance, d});
  return out;
}

// Column 3 of a part's matrix is its translation, so a part that turns on the spot counts as not
// having moved.
Vec3 Centre(const FigurePose& pose, FigurePart part) { return Vec3(pose.parts[part][3]); }

// How far apart two shapes are at their most different, over a few moments.
float Difference(const Shape& a, const Shape& b) {
  float most = 0;
  // The largest gap over all parts and moments is kept, so two shapes may coincide at one moment
  // and still count as different.
  for (double t : {0.15, 0.4, 0.7, 1.1}) {
    const FigurePose pa = PoseFigure(a.pose, a.dance, t);
    const FigurePose pb = PoseFigure(b.pose, b.dance, t);
    for (int i = 0; i < kFigurePartCount; ++i)
      most = std::max(most, glm::length(Centre(pa, FigurePart(i)) - Centre(pb, FigurePart(i))));
  }
  return most;
}

TEST(CharacterFigure, EveryPoseAndDanceHasItsOwnShape) {
  const std::vector<Shape> shapes = EveryShape();
  for (size_t i = 0; i < shapes.size(); ++i) {
    // Starting at i + 1 takes each pair once and skips a shape against itself, whose difference
    // would be 0.
    for (size_t j = i + 1; j < shapes.size(); ++j) {
      // A quarter unit of the 3-unit figure: a limb clearly somewhere else.
      EXPECT_GT(Difference(shapes[i], shapes[j]), 0.25f) << shapes[i].name << " vs " << shapes[j].name;
    }
  }
}

TEST(CharacterFigure, PosesMoveOverTime) {
  for (const Shape& s : EveryShape()) {
    if (s.pose == AnimatorPose::kStand) continue;  // a stand only breathes
    const FigurePose first = PoseFigure(s.pose, s.dance, 0);
    float most = 0;
    // The pass at t = 0 compares the pose with itself and adds 0; the later ones must show some
    // part over 0.1 from its start.
    for (double t = 0; t < 1.5; t += 0.1) {
      const FigurePose later = PoseFigure(s.pose, s.dance, t);
      for (int i = 0; i < kFigurePartCount; ++i)
        most = std::max(most, glm::length(Centre(later, FigurePart(i)) - Centre(first, FigurePart(i))));
    }
    EXPECT_GT(most, 0.1f) << s.name;
  }
}

TEST(CharacterFigure, PartsStayWithinTheFigure) {
  for (const Shape& s : EveryShape()) {
    for (double t = 0; t < 2.0; t += 1.0 / 30) {
      const FigurePose pose = PoseFigure(s.pose, s.dance, t);
      for (int i = 0; i < kFigurePartCount; ++i) {
        const Vec3 c = Centre(pose, FigurePart(i));
        ASSERT_LE(std::fabs(c.x), 1.6f) << s.name << " part " << i << " at " << t;
        ASSERT_LE(std::fabs(c.z), 1.6f) << s.name << " part " << i << " at " << t;
        // Nothing below the soles, nothing above arms raised in a hop.
        ASSERT_GE(c.y, kFigureFeetY - (s.pose == AnimatorPose::kDeath ? 0.2f : 0.0f)) << s.name << " part " << i;
        ASSERT_LE(c.y, 2.3f) << s.name << " part " << i << " at " << t;
      }
      // Soles are held to the ground in every pose but death, whose part centres may also sink 0.2
      // below it. The 1e-4 allows for float rounding.
      if (s.pose != AnimatorPose::kDeath) {
        ASSERT_GE(pose.soleY, kFigureFeetY - 1e-4f) << s.name << " at " << t;
      }
    }
  }
}

TEST(CharacterFigure, FeetTouchTheGroundStandingAndRunning) {
  for (AnimatorPose pose : {AnimatorPose::kStand, AnimatorPose::kReady, AnimatorPose::kRun, AnimatorPose::kFeverRun,
                            AnimatorPose::kWalk}) {
    // Both extremes start far outside the possible range, so the first sample replaces them.
    float lowest = 1e9f;
    float highest = -1e9f;
    // Sampling at 120 steps a second has to catch the moment of contact, since the lowest sole
    // must come within 1e-4 of the ground.
    for (double t = 0; t < 1.0; t += 1.0 / 120) {
      const float sole = PoseFigure(pose, -1, t).soleY;
      lowest = std::min(lowest, sole);
      highest = std::max(highest, sole);
    }
    EXPECT_NEAR(lowest, kFigureFeetY, 1e-4f) << platform::PoseName(pose);
    // Running floats a little at push-off, never more than a small hop.
    EXPECT_LT(highest, kFigureFeetY + 0.15f) << platform::PoseName(pose);
  }
  // The top of the cap is near the character's 3-unit height.
  const FigurePose stand = PoseFigure(AnimatorPose::kStand, -1, 0);
  EXPECT_NEAR(Centre(stand, kFigureCap).y, 1.4f, 0.1f);
}

class FigureInWorld : public ::testing::Test {
 protected:
  FigureInWorld()
      : character(world.CreateObject("Player")),
        animator(character.AddComponent<platform::Animator>()),
        figure(character.AddComponent<CharacterFigure>()) {
    animator.DeclareCharacterParameters();
    character.SetLocalPosition(Vec3(0, 0.45f, 10));
    character.SetLocalScale(Vec3(0.3f));
  }
  platform::RenderList Draw() const {
    platform::RenderList list;
    figure.AddTo(list);
    return list;
  }
  // The world is declared first because the references below are initialised from it in this
  // order, and it outlives them at teardown.
  platform::World world;
  platform::SceneObject& character;
  platform::Animator& animator;
  CharacterFigure& figure;
};

TEST_F(FigureInWorld, ThrowingHandLeadsAtTheRelease) {
  FigurePose atRelease;
  int releases = 0;
  // The pose is copied inside the callback, at the release itself; read after the 60 frames it
  // would be a later moment of the throw.
  animator.OnThrowRelease([&] {
    atRelease = figure.CurrentPose();
    ++releases;
  });
  animator.SetBool("isThrow", true);
  world.RunFrames(60);
  ASSERT_EQ(releases, 1);
  // Measured from the shoulder, so the result does not depend on where the body stands: +z is
  // forward, +y is up.
  EXPECT_GT(atRelease.rightHand.z, atRelease.rightShoulder.z + 0.3f);
  EXPECT_GT(atRelease.rightHand.y, atRelease.rightShoulder.y + 0.2f);
  // Where the game launches the ball from.
  EXPECT_LT(glm::length(atRelease.rightHand - figure.handTarget), 0.03f);
  // Before the release the hand was cocked behind the shoulder.
  const FigurePose windUp = PoseFigure(AnimatorPose::kThrow, -1, animator.ReleaseSeconds() * 0.6);
  EXPECT_LT(windUp.rightHand.z, windUp.rightShoulder.z);
}

TEST_F(FigureInWorld, DrawsEveryPartInTheCharactersPlace) {
  const platform::RenderList list = Draw();
  ASSERT_EQ(list.meshes.size(), static_cast<size_t>(kFigurePartCount));
  float lowest = 1e9f;
  float highest = -1e9f;
  for (const platform::MeshInstance& m : list.meshes) {
    const Vec3 c(m.model[3]);
    lowest = std::min(lowest, c.y);
    highest = std::max(highest, c.y);
    EXPECT_NEAR(c.z, 10, 0.5f);
  }
  // Scaled by 0.3 about y 0.45: the whole figure between the track and 0.9.
  EXPECT_GT(lowest, 0.0f);
  // A part centre at 1.4 in the figure's units is drawn at 0.45 + 0.3 * 1.4 = 0.87, just under the
  // limit.
  EXPECT_LT(highest, 0.9f);
}

TEST_F(FigureInWorld, ShadowOnTheTrackFadesWithHeightAndLeavesOffIt) {
  platform::RenderList list = Draw();
  ASSERT_EQ(list.shadows.size(), 1u);
  // The shadow lies at y 0 under the character, not at the character's own height of 0.45.
  EXPECT_EQ(list.shadows[0].position, Vec3(0, 0, 10));
  const float onGround = list.shadows[0].darkness;
  EXPECT_GT(onGround, 0.3f);

  character.SetLocalPosition(Vec3(0, 1.5f, 10));
  list = Draw();
  ASSERT_EQ(list.shadows.size(), 1u);
  EXPECT_LT(list.shadows[0].darkness, onGround);
  EXPECT_EQ(list.shadows[0].position.y, 0);

  // Each case breaks one condition and keeps the other coordinates ordinary: too low, too far to
  // the side, too high.
  struct Case {
    const char* what;
    Vec3 position;
  } offTrack[] = {{"fallen below the top", Vec3(0, -0.5f, 10)},
                  {"beside the track", Vec3(4, 0.45f, 10)},
                  {"far above", Vec3(0, 6, 10)}};
  for (const Case& c : offTrack) {
    character.SetLocalPosition(c.position);
    EXPECT_TRUE(Draw().shadows.empty()) << c.what;
  }
}

TEST_F(FigureInWorld, HiddenDrawsNothing) {
  // Draw calls AddTo directly, so the figure itself has to notice that its object is inactive.
  character.SetActive(false);
  const platform::RenderList list = Draw();
  EXPECT_TRUE(list.meshes.empty());
  EXPECT_TRUE(list.shadows.empty());
}

}  // namespace
}  // namespace content
