// Where a world point appears on the canvas, as the renderer projects it.
#include <gtest/gtest.h>

#include <cmath>

#include "content/world_label.h"
#include "platform/camera_pose.h"

namespace {

using platform::Vec2;
using platform::Vec3;

TEST(WorldToCanvas, PointsAtTheViewsCentreAndEdges) {
  // Portrait canvas, 60 degrees high, looking along +z from the origin.
  const Vec2 visible(1080, 1920);
  const float tan30 = std::tan(3.14159265f / 6);
  const float aspect = 1080.0f / 1920.0f;
  struct Case {
    Vec3 world;
    Vec2 canvas;
  };
  const Case cases[] = {
      {Vec3(0, 0, 10), Vec2(0, 0)},
      {Vec3(0, 10 * tan30, 10), Vec2(0, 960)},        // top edge
      {Vec3(10 * tan30 * aspect, 0, 10), Vec2(540, 0)},  // right edge
      {Vec3(-5 * tan30 * aspect, -2.5f * tan30, 5), Vec2(-540, -480)},
  };
  for (const Case& c : cases) {
    Vec2 at;
    ASSERT_TRUE(content::WorldToCanvas(c.world, Vec3(0), platform::Quat(1, 0, 0, 0), 60, visible, at));
    EXPECT_NEAR(at.x, c.canvas.x, 0.01f);
    EXPECT_NEAR(at.y, c.canvas.y, 0.01f);
  }

  // A camera turned to look along +x sees a point ahead of it at the centre;
  // a point behind it is not on the canvas at all.
  const platform::Quat alongX = platform::LookRotation(Vec3(1, 0, 0));
  Vec2 at;
  ASSERT_TRUE(content::WorldToCanvas(Vec3(12, 0, 0), Vec3(2, 0, 0), alongX, 60, visible, at));
  EXPECT_NEAR(at.x, 0, 0.01f);
  EXPECT_NEAR(at.y, 0, 0.01f);
  EXPECT_FALSE(content::WorldToCanvas(Vec3(-5, 0, 0), Vec3(2, 0, 0), alongX, 60, visible, at));
}

}  // namespace
