/*
 * Renders small scenes offscreen and judges them by the pixels read back and the number of draw
 * calls. A test fills a RenderList; the fixture's Draw renders it through the shared camera,
 * checks for GL errors and replaces pixels, which At and Centre then sample. A test that compares
 * two pictures therefore copies pixels before it draws again. The last two tests stand outside the
 * fixture: one opens a GLES 3.0 context, the other checks mesh data without opening a context.
 */
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/gl/gl_scene_renderer.h"
#include "platform/gl/gl_unit_meshes.h"
#include "platform/render_list.h"
#include "support/offscreen_gl.h"

namespace platform {
namespace {

// Channels are ints so that differences can go negative. Blueness is blue less the mean of red and
// green: (230, 51, 38) gives 38 - 140 = -102, clearly not sky.
struct Rgb {
  int r, g, b;
  int Blueness() const { return b - (r + g) / 2; }
};

// The scale applies before the translation, so the unit box grows about its own centre: `at` is
// the middle of the box and `size` its full extent.
MeshInstance Box(Vec3 at, Vec3 size, Color color, bool striped = false) {
  MeshInstance m;
  m.mesh = MeshKind::Box;
  m.model = glm::scale(glm::translate(Mat4(1.0f), at), size);
  m.color = color;
  m.striped = striped;
  return m;
}

// The game's translucent, waving sea.
MeshInstance Sea(Vec3 at, Vec3 size) {
  MeshInstance m;
  m.mesh = MeshKind::Plane;
  m.model = glm::scale(glm::translate(Mat4(1.0f), at), size);
  m.color = Color(0.1f, 0.45f, 0.8f, 0.85f);
  m.waves = true;
  return m;
}

// A phone-shaped framebuffer; the camera stands at the origin looking along +z.
class SceneRendererTest : public ::testing::Test {
 protected:
  // The context must be open before Init, which builds its GL objects in it. A machine without GL
  // skips the test, but a renderer that cannot start fails it.
  void SetUp() override {
    std::string error;
    if (!gl.Open(160, 284, error)) GTEST_SKIP() << "no offscreen GL here: " << error;
    ASSERT_TRUE(renderer.Init(error)) << error;
  }

  void Draw(const RenderList& list, double seconds = 0) {
    renderer.Draw(list, camera, gl.Width(), gl.Height(), seconds);
    // On a GL error this returns before the read-back, so pixels keeps the earlier picture; the
    // test is already marked as failed.
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    pixels = gl.ReadPixels();
  }
  // Four bytes a pixel, rows from the top: At(80, 2) in the 160-wide picture starts at byte (2 *
  // 160 + 80) * 4 = 1600. The coordinates are not range-checked.
  Rgb At(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(gl.Width()) + static_cast<size_t>(x)) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
  }
  Rgb Centre() const { return At(gl.Width() / 2, gl.Height() / 2); }

  // Declared before renderer, so it is destroyed after it and the context outlives the renderer.
  testing_support::OffscreenGl gl;
  SceneRenderer renderer;
  CameraPose camera;
  std::vector<uint8_t> pixels;
};

TEST_F(SceneRendererTest, SkyIsDeeperBlueOverheadThanAtTheHorizon) {
  Draw(RenderList{});
  // The default camera looks level, so the middle row is the horizon and a row near 0 is the
  // highest sky in view.
  const Rgb top = At(80, 2);
  const Rgb horizon = Centre();
  EXPECT_GT(top.Blueness(), horizon.Blueness() + 30) << "top " << top.b << ", horizon " << horizon.b;
  EXPECT_GT(horizon.r + horizon.g + horizon.b, 600) << "the horizon is pale";
}

TEST_F(SceneRendererTest, ABoxIsSeenOnlyWhenItIsInFrontOfTheCameraAndInRange) {
  struct Case {
    const char* name;
    Vec3 at;
    bool seen;
  } cases[] = {
      {"in front", Vec3(0, 0, 5), true},
      {"behind", Vec3(0, 0, -5), false},
      {"beyond the far plane", Vec3(0, 0, 450), false},
  };
  for (const Case& c : cases) {
    RenderList list;
    list.meshes.push_back(Box(c.at, Vec3(1), Color(0.9f, 0.2f, 0.15f)));
    Draw(list);
    const Rgb p = Centre();
    if (c.seen) {
      // The face towards the camera is turned partly to the sun: clearly red,
      // brighter than the ambient alone would light it (~105 here), which is
      // all a back face seen through a culled front would get.
      EXPECT_GT(p.r, 135) << c.name;
      EXPECT_GT(p.r, p.g + 90) << c.name;
      EXPECT_GT(p.r, p.b + 90) << c.name;
    } else {
      // The sign is enough to tell them apart: the box's colour has far more red than blue, so its
      // Blueness would be well below zero.
      EXPECT_GT(p.Blueness(), 0) << c.name << ": the sky shows, not the box";
    }
  }
}

TEST_F(SceneRendererTest, StripedBlocksShowTwoTonesAndPlainOnesOne) {
  for (bool striped : {false, true}) {
    RenderList list;
    list.meshes.push_back(Box(Vec3(0, 0, 3), Vec3(2, 2, 0.2f), Color(0.85f, 0.12f, 0.1f), striped));
    Draw(list);
    int darkest = 255, brightest = 0;
    // This window lies wholly on the block's front face, which is wider than the picture at this
    // distance, so no sky gets into the darkest and brightest values.
    for (int y = 120; y < 165; y += 3) {
      for (int x = 60; x < 100; x += 3) {
        darkest = std::min(darkest, At(x, y).r);
        brightest = std::max(brightest, At(x, y).r);
      }
    }
    if (striped) {
      EXPECT_GT(brightest - darkest, 60);
    } else {
      EXPECT_LT(brightest - darkest, 8);
    }
  }
}

TEST_F(SceneRendererTest, TranslucentInstancesBlendOverOpaqueOnesWhateverTheListOrder) {
  RenderList list;
  // The glass is nearer but listed first. Drawn in list order, it would blend with what was there
  // before the red box, and the centre could not show both colours.
  list.meshes.push_back(Box(Vec3(0, 0, 3), Vec3(1), Color(0.1f, 0.3f, 1.0f, 0.5f)));
  list.meshes.push_back(Box(Vec3(0, 0, 6), Vec3(2), Color(1.0f, 0.1f, 0.1f)));
  Draw(list);
  const Rgb p = Centre();
  EXPECT_GT(p.r, 90) << "the red box shows through";
  EXPECT_GT(p.b, 90) << "the blue glass tints it";
}

TEST_F(SceneRendererTest, TranslucentBodiesInFrontOfTheSkyAreNotPaintedOver) {
  RenderList list;
  // Nothing opaque stands behind this box, so the sky has to be in place before the glass blends;
  // a sky drawn over it afterwards would leave the centre blue.
  list.meshes.push_back(Box(Vec3(0, 0, 4), Vec3(1), Color(1.0f, 0.1f, 0.1f, 0.6f)));
  Draw(list);
  const Rgb p = Centre();
  EXPECT_GT(p.r, p.b) << "red glass over the blue sky";
}

// The sea is translucent; where nothing lies under it, what it blends over
// must not depend on what the previous frame left in the framebuffer.
TEST_F(SceneRendererTest, TheSeaOverNothingLooksTheSameWhateverCameBefore) {
  camera.position = Vec3(0, 2, 0);
  // Looks about 22 degrees down (atan 0.4). From 3 units above the sea, the centre ray meets it 3
  // / 0.4 = 7.5 units ahead.
  camera.rotation = LookRotation(Vec3(0, -0.4f, 1));
  RenderList sea;
  sea.meshes.push_back(Sea(Vec3(0, -1, 50), Vec3(200, 1, 200)));
  Draw(sea);
  const std::vector<uint8_t> fresh = pixels;
  RenderList wall;
  wall.meshes.push_back(Box(Vec3(0, 0, 3), Vec3(20), Color(1.0f, 0.0f, 0.0f)));
  Draw(wall);
  Draw(sea);
  // Both sea pictures use the default time 0, so the waves are in the same phase and exact
  // equality can be asked for.
  EXPECT_EQ(pixels, fresh);
}

TEST_F(SceneRendererTest, SpritesShadowTheFloorAndBillboardsFaceTheCamera) {
  RenderList list;
  list.meshes.push_back(Box(Vec3(0, -1.5f, 6), Vec3(6, 1, 6), Color(0.9f, 0.9f, 0.9f)));
  Draw(list);
  // The shadow's centre (0, -1, 6) lands 1/6 / tan 30 of the half height below the middle.
  const Rgb floorOnly = At(80, 183);

  // The floor's top is at -1.5 + 0.5 = -1, the shadow's own height, so the shadow must show on a
  // surface it coincides with. The probe row is 142 + 0.289 * 142, about 183.
  list.shadows.push_back({Vec3(0, -1, 6), 1.5f, 0.6f});
  Draw(list);
  const Rgb shadowed = At(80, 183);
  EXPECT_LT(shadowed.r, floorOnly.r - 40);

  list.billboards.push_back({Vec3(0, 0, 4), 1.0f, Color(1.0f, 0.8f, 0.0f)});
  Draw(list);
  const Rgb spark = Centre();
  EXPECT_GT(spark.r, 200);
  EXPECT_LT(spark.b, 100);
  // The list still holds the shadow and the floor, so this last Draw covers all the kinds at once.
  // The count is for one Draw, not a running total.
  EXPECT_EQ(renderer.DrawCalls(), 3) << "sky, the floor, and one draw for shadows and billboards";
}

TEST_F(SceneRendererTest, DrawCallsDoNotGrowWithTheNumberOfInstances) {
  // Rows of ten blocks, one unit apart, going away from the camera. Every third is striped, so
  // plain and striped boxes must share one draw.
  const auto course = [](int blocks) {
    RenderList list;
    for (int i = 0; i < blocks; ++i) {
      list.meshes.push_back(Box(Vec3(static_cast<float>(i % 10) - 5, -1, 5 + static_cast<float>(i / 10)),
                                Vec3(0.8f), Color(0.9f, 0.9f, 0.9f), i % 3 == 0));
    }
    list.meshes.push_back(Sea(Vec3(0, -4.5f, 100), Vec3(200, 1, 400)));
    return list;
  };
  Draw(course(10));
  const int few = renderer.DrawCalls();
  Draw(course(1000));
  EXPECT_EQ(renderer.DrawCalls(), few);
  // Equality alone would also accept a needlessly high count that stays constant, so the number
  // itself is pinned too.
  EXPECT_EQ(few, 3) << "sky, opaque boxes, translucent sea";
}

TEST_F(SceneRendererTest, TheSeaMovesWithGameTime) {
  camera.position = Vec3(0, 2, 0);
  camera.rotation = LookRotation(Vec3(0, -0.4f, 1));
  RenderList list;
  list.meshes.push_back(Sea(Vec3(0, -1, 50), Vec3(200, 1, 200)));
  Draw(list, 1.0);
  const std::vector<uint8_t> earlier = pixels;
  // Repeating the same time first shows that drawing is repeatable; only then does a difference at
  // 1.5 prove that time moves the waves.
  Draw(list, 1.0);
  EXPECT_EQ(pixels, earlier) << "the same time draws the same sea";
  Draw(list, 1.5);
  EXPECT_NE(pixels, earlier);
}

// A spot light brightens the floor in its cone and nowhere else, and turning
// it moves the lit pool (a swinging lamp's swing shows on the course).
TEST_F(SceneRendererTest, ASpotLightLightsThePoolItPointsAt) {
  // The view ray falls 20 units while moving 5 along z, so it meets the floor's top (y = 0) at z =
  // -3.5 + 5 = 1.5, right under the lamp.
  camera.position = Vec3(0, 20, -3.5f);
  camera.rotation = LookRotation(Vec3(0, -1, 0.25f));
  RenderList list;
  list.meshes.push_back(Box(Vec3(0, -0.5f, 6), Vec3(40, 1, 40), Color(0.5f, 0.5f, 0.5f)));
  Draw(list);
  const std::vector<uint8_t> unlit = pixels;
  // Pixels clearly brighter than the sun alone makes them, and their mean column.
  const auto pool = [&](int& count) {
    count = 0;
    double columns = 0;
    for (int y = 0; y < gl.Height(); ++y) {
      for (int x = 0; x < gl.Width(); ++x) {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(gl.Width()) + static_cast<size_t>(x)) * 4;
        // The margin of 60 is on the sum of the three channels, about 20 each. `unlit` must come
        // from the same camera and floor, as pixels are compared place by place.
        if (pixels[i] + pixels[i + 1] + pixels[i + 2] > unlit[i] + unlit[i + 1] + unlit[i + 2] + 60) {
          ++count;
          columns += x;
        }
      }
    }
    // With no lit pixel the mean would be 0 / 0; -1 instead fails both the check for the middle
    // and the one for the move to the right.
    return count > 0 ? columns / count : -1.0;
  };
  const auto lamp = [](float swingDegrees) {
    LightInstance l;
    l.position = Vec3(0, 8, 1.5f);  // over where the camera looks
    // A unit vector: 0 degrees points straight down, and 15 degrees meets the floor 8 * tan 15,
    // about 2.1 units, towards +x.
    l.direction = Vec3(std::sin(glm::radians(swingDegrees)), -std::cos(glm::radians(swingDegrees)), 0);
    l.color = Vec3(1.0f, 0.8f, 0.5f);
    // Cosines fall as angles grow, so cosInner is the larger of the two although its cone is the
    // narrower.
    l.cosInner = std::cos(glm::radians(8.0f));
    l.cosOuter = std::cos(glm::radians(14.0f));
    return l;
  };
  list.lights.push_back(lamp(0));
  Draw(list);
  int lit = 0;
  const double middle = pool(lit);
  EXPECT_GT(lit, 200) << "a pool under the lamp";
  EXPECT_LT(lit, gl.Width() * gl.Height() / 3) << "and only there";
  EXPECT_NEAR(middle, gl.Width() / 2.0, 4.0);
  // Replaces the lamp rather than adding one, so the old pool cannot hold the mean column back.
  list.lights[0] = lamp(15);
  Draw(list);
  EXPECT_GT(pool(lit), middle + 10) << "swung towards +x, the pool moves right";
  EXPECT_EQ(renderer.DrawCalls(), 2) << "lights cost no draw calls";
}

// The same shader text must build on a phone's GLES 3.0 as on the desktop.
TEST(SceneRendererGles, BuildsAndDrawsOnAGles30Context) {
  testing_support::OffscreenGl gl;
  std::string error;
  if (!gl.Open(64, 64, error, testing_support::OffscreenGl::Api::Es30)) GTEST_SKIP() << error;
  // Makes sure the context really is GLES; on a desktop one the test could pass without trying the
  // shaders there.
  ASSERT_FALSE(epoxy_is_desktop_gl());
  SceneRenderer renderer;
  ASSERT_TRUE(renderer.Init(error)) << error;
  RenderList list;
  list.meshes.push_back(Box(Vec3(0, 0, 5), Vec3(1), Color(0.9f, 0.2f, 0.15f), true));
  // Stripes and a billboard bring more of the shader code into play. The billboard sits up and to
  // the side, clear of the centre pixel probed below.
  list.billboards.push_back({Vec3(1, 1, 5), 0.5f, Color(1, 1, 1)});
  renderer.Draw(list, CameraPose{}, gl.Width(), gl.Height(), 0.5);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  const std::vector<uint8_t> pixels = gl.ReadPixels();
  const size_t centre = (32u * 64u + 32u) * 4u;
  EXPECT_GT(pixels[centre], pixels[centre + 2]) << "the red box is drawn";
}

TEST(UnitMeshes, SpanTheDocumentedSizes) {
  struct Case {
    // Half the extent on each axis, centred on the origin. Callers scale by full size, so a wrong
    // value here would resize everything drawn with that mesh.
    MeshKind kind;
    Vec3 half;
  } cases[] = {
      {MeshKind::Box, Vec3(0.5f)},
      {MeshKind::Cylinder, Vec3(0.5f)},
      {MeshKind::Sphere, Vec3(0.5f)},
      {MeshKind::Capsule, Vec3(0.5f, 1.0f, 0.5f)},
      {MeshKind::Plane, Vec3(0.5f, 0, 0.5f)},
  };
  for (const Case& c : cases) {
    const UnitMeshData m = MakeUnitMesh(c.kind);
    // Starts inside out, so the first vertex sets both bounds.
    Vec3 lo(1e9f), hi(-1e9f);
    for (size_t v = 0; v < m.VertexCount(); ++v) {
      // Six floats a vertex: the position, then the normal.
      const Vec3 p(m.vertices[v * 6], m.vertices[v * 6 + 1], m.vertices[v * 6 + 2]);
      const Vec3 n(m.vertices[v * 6 + 3], m.vertices[v * 6 + 4], m.vertices[v * 6 + 5]);
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
      ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f) << static_cast<int>(c.kind);
    }
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(hi[axis], c.half[axis], 1e-4f) << static_cast<int>(c.kind) << " axis " << axis;
      EXPECT_NEAR(lo[axis], -c.half[axis], 1e-4f) << static_cast<int>(c.kind) << " axis " << axis;
    }
    ASSERT_EQ(m.indices.size() % 3, 0u);
    for (uint16_t i : m.indices) ASSERT_LT(i, m.VertexCount());
    // Front faces outward, or the renderer culls the outside away.
    const auto position = [&](uint16_t i) { return Vec3(m.vertices[i * 6u], m.vertices[i * 6u + 1], m.vertices[i * 6u + 2]); };
    const auto normal = [&](uint16_t i) { return Vec3(m.vertices[i * 6u + 3], m.vertices[i * 6u + 4], m.vertices[i * 6u + 5]); };
    for (size_t t = 0; t < m.indices.size(); t += 3) {
      const uint16_t a = m.indices[t], b = m.indices[t + 1], c2 = m.indices[t + 2];
      // The cross product follows the index order, so swapping two indices of a triangle turns it
      // round.
      const Vec3 face = glm::cross(position(b) - position(a), position(c2) - position(a));
      if (glm::length(face) < 1e-7f) continue;  // collapsed at a pole
      // The three normals are summed because on a curved mesh each leans its own way; together
      // they give the outward side of the triangle.
      ASSERT_GT(glm::dot(face, normal(a) + normal(b) + normal(c2)), 0) << static_cast<int>(c.kind) << " triangle " << t / 3;
    }
  }
}

}  // namespace
}  // namespace platform
