// World-space placement under moving parents. Parents keep their inverse
// between uses, so these check that a move anywhere up the chain is seen.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/scene_object.h"
#include "platform/world.h"

namespace platform {
namespace {

// Compares raw bytes, so 0.0f and -0.0f count as different although == calls them equal.
bool SameBits(const Vec3& a, const Vec3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool SameBits(const Quat& a, const Quat& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void ExpectNear(const Vec3& a, const Vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// Members are set up in the order written, so world must stay first and each parent above its
// child. Block and Twin share a parent, so equal world poses must give them equal local poses.
struct Chain {
  World world;
  SceneObject& root = world.CreateObject("Root");
  SceneObject& pattern = world.CreateObject("Pattern", &root);
  SceneObject& wall = world.CreateObject("Wall", &pattern);
  SceneObject& block = world.CreateObject("Block", &wall);
  SceneObject& twin = world.CreateObject("Twin", &wall);

  Chain() {
    root.SetLocalPosition(Vec3(0, 0, 100));
    pattern.SetLocalEulerAngles(Vec3(0, 0, 30));
    wall.SetLocalPosition(Vec3(0, 0, 4));
    // The uneven scale shows in local z: the wall sits at world z 104, so a target at z 103 needs
    // local z (103 - 104) / 0.5 = -2.
    wall.SetLocalScale(Vec3(1, 1, 0.5f));
  }
};

TEST(Transform, WorldSettersFollowEveryMoveUpTheChain) {
  Chain c;
  const Vec3 target(1, -6, 103);
  const Quat turn = QuatFromEuler(Vec3(10, 20, 30));
  // Each move is of a different ancestor; a stale inverse of the wall would
  // put the block where the old chain wanted it.
  const struct {
    const char* what;
    SceneObject* moved;
    Vec3 euler;
    Vec3 position;
  } moves[] = {
      {"pattern spins", &c.pattern, Vec3(0, 0, 75), Vec3(0)},
      {"root moves", &c.root, Vec3(0), Vec3(2, 0, 90)},
      {"wall turns", &c.wall, Vec3(0, 0, -40), Vec3(0, 1, 4)},
  };
  for (const auto& m : moves) {
    SCOPED_TRACE(m.what);
    // Gets the wall's inverse used under the old chain, so that the move below has something to
    // make stale.
    c.block.SetPositionAndRotation(target, turn);
    m.moved->SetLocalEulerAngles(m.euler);
    if (m.moved != &c.pattern) m.moved->SetLocalPosition(m.position);
    // With the root at z 90 the wall is at z 94, so local z must become (103 - 94) / 0.5 = 18; the
    // old -2 would leave the block at z 93.
    c.block.SetPositionAndRotation(target, turn);
    ExpectNear(c.block.Position(), target);
    const Quat got = c.block.Rotation();
    // q and -q are the same turn, so the sign of the dot product is dropped.
    EXPECT_NEAR(std::fabs(glm::dot(got, turn)), 1.0f, 1e-5f);
  }
}

TEST(Transform, PoseAtOnceMatchesPositionThenRotationBitForBit) {
  Chain c;
  const Vec3 target(-2.5f, 3.25f, 97.0f);
  const Quat turn = glm::normalize(Quat(0.9f, 0.1f, -0.3f, 0.2f));
  for (int spin = 0; spin < 5; ++spin) {
    c.pattern.SetLocalEulerAngles(Vec3(0, 0, 30.0f + 17.0f * static_cast<float>(spin)));
    c.block.SetPosition(target);
    c.block.SetRotation(turn);
    c.twin.SetPositionAndRotation(target, turn);
    EXPECT_TRUE(SameBits(c.block.LocalPosition(), c.twin.LocalPosition())) << "spin " << spin;
    EXPECT_TRUE(SameBits(c.block.LocalRotation(), c.twin.LocalRotation())) << "spin " << spin;
  }
}

TEST(Transform, RootTakesWorldValuesAsTheyAre) {
  World world;
  SceneObject& o = world.CreateObject("Loose");
  // A rotation of length 2 goes in and must be stored at unit length, while the position is kept
  // bit for bit.
  o.SetPositionAndRotation(Vec3(1, 2, 3), Quat(2, 0, 0, 0));
  EXPECT_TRUE(SameBits(o.LocalPosition(), Vec3(1, 2, 3)));
  EXPECT_TRUE(SameBits(o.LocalRotation(), Quat(1, 0, 0, 0)));
}

}  // namespace
}  // namespace platform
