/*
 * Builds small object trees in a world, gathers them into a render list and checks which
 * primitives come out and with what values. Meshes come from renderers that hold a material, while
 * billboards and shadows come from components that are also drawables. Both kinds depend on the
 * object being active along with its parents, and on the component being enabled. The fixture
 * gives each test its own world, and a list shows the state at the moment of gathering, so a test
 * gathers again after a change.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/component.h"
#include "platform/mesh_renderer.h"
#include "platform/render_list.h"
#include "platform/scene_object.h"
#include "platform/world.h"

namespace platform {
namespace {

// A particle emitter stand-in: two billboards and a shadow under its object.
class TwoSparks : public Component, public Drawable {
 public:
  // The sparks follow the object's position, but the shadow keeps only x and z and lies at y = 0
  // whatever the object's height.
  void AddTo(RenderList& list) const override {
    const Vec3 at = Object().Position();
    list.billboards.push_back({at + Vec3(0, 1, 0), 0.3f, Color(1, 0.5f, 0)});
    list.billboards.push_back({at + Vec3(0, 2, 0), 0.4f, Color(1, 0.8f, 0)});
    list.shadows.push_back({Vec3(at.x, 0, at.z), 0.6f, 0.5f});
  }
};

class RenderListTest : public ::testing::Test {
 protected:
  std::shared_ptr<const Material> Look(Color c, bool striped = false, bool waves = false) {
    return std::make_shared<const Material>(Material{"look", c, striped, waves});
  }
  // A null material is passed on to the renderer unchanged, which lets a test make a shape that
  // has nothing to draw with.
  SceneObject& Shape(const char* name, SceneObject* parent, std::shared_ptr<const Material> m,
                     MeshKind kind = MeshKind::Box) {
    SceneObject& o = world.CreateObject(name, parent);
    o.AddComponent<MeshRenderer>(kind, std::move(m));
    return o;
  }
  // Starts from an empty list on each call, so counts from two calls in one test never add up.
  RenderList Gather() {
    RenderList list;
    GatherRenderList(world, list);
    return list;
  }

  World world;
};

TEST_F(RenderListTest, SkipsHiddenSubtreesDisabledRenderersAndMissingMaterials) {
  SceneObject& shown = Shape("Shown", nullptr, Look(Color(1, 0, 0)));
  SceneObject& hiddenRoot = Shape("HiddenRoot", nullptr, Look(Color(0, 1, 0)));
  Shape("UnderHidden", &hiddenRoot, Look(Color(0, 1, 0)));
  SceneObject& hiddenChild = Shape("HiddenChild", &shown, Look(Color(0, 1, 0)));
  Shape("UnderHiddenChild", &hiddenChild, Look(Color(0, 1, 0)));
  // Only the renderer is switched off here; its object stays active, so this case is separate from
  // the hidden ones.
  Shape("Disabled", &shown, Look(Color(0, 1, 0))).GetComponent<MeshRenderer>()->SetEnabled(false);
  Shape("NoMaterial", &shown, nullptr);
  hiddenRoot.SetActive(false);
  hiddenChild.SetActive(false);

  RenderList list = Gather();
  ASSERT_EQ(list.meshes.size(), 1u);
  EXPECT_EQ(list.meshes[0].color, Color(1, 0, 0));

  hiddenChild.SetActive(true);
  // Shown, HiddenChild and UnderHiddenChild. HiddenRoot and its child are still hidden, and the
  // other two shapes still lack an enabled renderer or a material.
  EXPECT_EQ(Gather().meshes.size(), 3u);
}

TEST_F(RenderListTest, WorldMatricesComposeThroughParentsAndCuesAreCarried) {
  SceneObject& pivot = world.CreateObject("Pivot");
  pivot.SetPosition(Vec3(0, -2.5f, 100));
  pivot.SetLocalEulerAngles(Vec3(0, 0, 90));
  SceneObject& block = Shape("Block", &pivot, Look(Color(0.85f, 0.1f, 0.1f), true));
  block.SetLocalPosition(Vec3(0, 3, 0));
  block.SetLocalScale(Vec3(2, 1, 0.5f));
  Shape("Sea", nullptr, Look(Color(0, 0.4f, 0.8f, 0.85f), false, true), MeshKind::Plane);

  RenderList list = Gather();
  ASSERT_EQ(list.meshes.size(), 2u);
  const MeshInstance& b = list.meshes[0];
  EXPECT_TRUE(b.striped);
  EXPECT_FALSE(b.waves);
  // Turned a quarter about z, the block's local (0, 3, 0) lies at -x of the pivot.
  const Vec4 centre = b.model * Vec4(0, 0, 0, 1);
  // The turn takes (0, 3, 0) to (-3, 0, 0), and adding the pivot's (0, -2.5, 100) gives (-3, -2.5,
  // 100).
  EXPECT_NEAR(centre.x, -3, 1e-5);
  EXPECT_NEAR(centre.y, -2.5f, 1e-5);
  EXPECT_NEAR(centre.z, 100, 1e-5);
  // The unit box's +x face (scaled by 2) now points along +y.
  const Vec4 face = b.model * Vec4(0.5f, 0, 0, 1);
  // Half a unit times the x scale of 2 is 1. Had the scale been applied after the turn, y would
  // have been scaled by 1 and the distance would be 0.5.
  EXPECT_NEAR(face.y - centre.y, 1.0f, 1e-5);
  EXPECT_EQ(list.meshes[1].mesh, MeshKind::Plane);
  EXPECT_TRUE(list.meshes[1].waves);
  EXPECT_FALSE(list.meshes[1].striped);
}

TEST_F(RenderListTest, DrawablesAddTheirPrimitivesOnlyWhileShownAndEnabled) {
  SceneObject& emitter = Shape("Emitter", nullptr, Look(Color(1, 1, 1)));
  emitter.SetPosition(Vec3(1, 0.45f, 5));
  TwoSparks& sparks = emitter.AddComponent<TwoSparks>();

  RenderList list = Gather();
  EXPECT_EQ(list.meshes.size(), 1u);
  ASSERT_EQ(list.billboards.size(), 2u);
  // The object's height of 0.45 plus the second spark's offset of 2.
  EXPECT_FLOAT_EQ(list.billboards[1].position.y, 2.45f);
  ASSERT_EQ(list.shadows.size(), 1u);
  EXPECT_FLOAT_EQ(list.shadows[0].position.z, 5);

  sparks.SetEnabled(false);
  EXPECT_TRUE(Gather().billboards.empty());
  sparks.SetEnabled(true);
  // The component is enabled again by now, so only the hidden object can keep the sparks and the
  // mesh out.
  emitter.SetActive(false);
  list = Gather();
  EXPECT_TRUE(list.billboards.empty());
  EXPECT_TRUE(list.meshes.empty());
}

}  // namespace
}  // namespace platform
