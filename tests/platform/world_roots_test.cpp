#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "platform/scene_object.h"
#include "platform/world.h"

namespace platform {
namespace {

std::vector<SceneObject*> RootsOf(const World& world) {
  std::vector<SceneObject*> out;
  world.Roots(out);
  return out;
}

bool InSubtree(const SceneObject* node, const SceneObject* top) {
  for (const SceneObject* p = node; p; p = p->Parent()) {
    if (p == top) return true;
  }
  return false;
}

void CollectSubtree(SceneObject* top, std::set<SceneObject*>& out) {
  out.insert(top);
  for (SceneObject* child : top->Children()) CollectSubtree(child, out);
}

TEST(WorldRoots, ReparentedObjectRejoinsInCreationOrder) {
  World world;
  SceneObject& a = world.CreateObject("a");
  SceneObject& b = world.CreateObject("b", &a);
  SceneObject& c = world.CreateObject("c");
  EXPECT_EQ(RootsOf(world), (std::vector<SceneObject*>{&a, &c}));
  // b is older than c, so it comes back ahead of it, not at the end.
  b.SetParent(nullptr);
  EXPECT_EQ(RootsOf(world), (std::vector<SceneObject*>{&a, &b, &c}));
  a.SetParent(&c);
  EXPECT_EQ(RootsOf(world), (std::vector<SceneObject*>{&b, &c}));
  // A destroyed child of a root leaves no trace; a destroyed root leaves the list.
  world.Destroy(a);
  world.Destroy(b);
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(RootsOf(world), (std::vector<SceneObject*>{&c}));
  SceneObject& d = world.CreateObject("d");
  EXPECT_EQ(RootsOf(world), (std::vector<SceneObject*>{&c, &d}));
}

// Random creations, re-parentings and destructions against a plain scan of
// every live object, which is what the list stands in for.
TEST(WorldRoots, MatchesAScanOfAllObjectsUnderRandomChanges) {
  World world;
  std::mt19937 rng(7);
  std::vector<SceneObject*> live;  // creation order
  for (int step = 0; step < 3000; ++step) {
    const int op = static_cast<int>(rng() % 10);
    SceneObject* pick = live.empty() ? nullptr : live[rng() % live.size()];
    if (op < 4 || !pick) {
      live.push_back(&world.CreateObject("o", rng() % 2 ? pick : nullptr));
    } else if (op < 8) {
      SceneObject* parent = rng() % 3 == 0 ? nullptr : live[rng() % live.size()];
      if (!parent || !InSubtree(parent, pick)) pick->SetParent(parent, rng() % 2 == 0);
    } else {
      std::set<SceneObject*> gone;
      CollectSubtree(pick, gone);
      world.Destroy(*pick);
      world.RunFrame(1.0 / 60);
      live.erase(std::remove_if(live.begin(), live.end(), [&](SceneObject* o) { return gone.count(o) > 0; }),
                 live.end());
    }
    std::vector<SceneObject*> expected;
    for (SceneObject* o : live) {
      if (!o->Parent()) expected.push_back(o);
    }
    ASSERT_EQ(RootsOf(world), expected) << "after step " << step;
  }
}

}  // namespace
}  // namespace platform
