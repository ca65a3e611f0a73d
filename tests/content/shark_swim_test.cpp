/*
 * Runs SharkSwim frame by frame on three sharks placed around a parent and watches the poses it
 * gives them. The fixture builds the sharks and their jaws under an inactive parent, adds the
 * component and then activates it. One test follows the circling and the rise of a snap, the other
 * the opening of a jaw.
 */
#include "content/shark_swim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/scene_object.h"
#include "platform/world.h"

namespace content {
namespace {

using platform::SceneObject;
using platform::Vec3;

class SharkSwimTest : public ::testing::Test {
 protected:
  SharkSwimTest() : parent(world.CreateObject("SharkParents")) {
    parent.SetActive(false);
    parent.SetPosition(Vec3(0, -5, 200));
    const Vec3 places[3] = {Vec3(-2.5f, 0, 1), Vec3(2.5f, 0, -1), Vec3(0, -0.5f, -3)};
    for (const Vec3& p : places) {
      SceneObject& shark = world.CreateObject("Shark", &parent);
      shark.SetLocalPosition(p);
      world.CreateObject("Jaw", &shark);
      sharks.push_back(&shark);
    }
    parent.AddComponent<SharkSwim>();
    parent.SetActive(true);
  }
  static float Flat(const Vec3& v) { return std::sqrt(v.x * v.x + v.z * v.z); }
  // Must stay declared before `parent`: members are initialised in this order, and `parent` is
  // bound to an object that the world creates.
  platform::World world;
  SceneObject& parent;
  std::vector<SceneObject*> sharks;
};

TEST_F(SharkSwimTest, SharksCircleTheParentAtTheirDistanceFacingAlongTheCircle) {
  std::vector<Vec3> start;
  for (SceneObject* s : sharks) start.push_back(s->LocalPosition());
  float lowest = 1e9f;
  float highest = -1e9f;
  // Four seconds of frames, with the extremes kept across all sharks.
  for (int frame = 0; frame < 240; ++frame) {
    world.RunFrame(1.0 / 60);
    for (size_t i = 0; i < sharks.size(); ++i) {
      const Vec3 p = sharks[i]->LocalPosition();
      ASSERT_NEAR(Flat(p), Flat(start[i]), 1e-3f) << "shark " << i;
      // Swimming along the circle: the nose is square to the radius.
      const Vec3 nose = sharks[i]->LocalRotation() * Vec3(0, 0, 1);
      // The nose is flattened first so that pitching does not count. A dot product of 0 means
      // square to the radius; 0.05 allows about 3 degrees.
      ASSERT_LT(std::fabs(glm::dot(glm::normalize(Vec3(p.x, 0, p.z)), Vec3(nose.x, 0, nose.z))), 0.05f);
      lowest = std::min(lowest, p.y - start[i].y);
      highest = std::max(highest, p.y - start[i].y);
    }
  }
  for (size_t i = 0; i < sharks.size(); ++i)
    EXPECT_GT(glm::length(sharks[i]->LocalPosition() - start[i]), 1.0f) << "shark " << i << " stayed put";
  // Snapping rises from their depth and never sinks below it.
  EXPECT_NEAR(lowest, 0, 1e-4f);
  EXPECT_GT(highest, 0.5f);
  // What the game set on the parent is left alone.
  EXPECT_EQ(parent.Position(), Vec3(0, -5, 200));
  // Still the identity, so the circling comes from moving the sharks and not from turning their
  // parent.
  EXPECT_EQ(parent.LocalRotation(), platform::Quat(1, 0, 0, 0));
}

TEST_F(SharkSwimTest, TheJawDropsDuringASnap) {
  float widest = 0;
  for (int frame = 0; frame < 180; ++frame) {
    world.RunFrame(1.0 / 60);
    const Vec3 jawNose = sharks[0]->FindChild("Jaw")->LocalRotation() * Vec3(0, 0, 1);
    // The jaw's forward axis dips as it opens, so -y is the sine of the drop; 0.3 is about 17
    // degrees.
    widest = std::max(widest, -jawNose.y);
  }
  EXPECT_GT(widest, 0.3f);
}

}  // namespace
}  // namespace content
