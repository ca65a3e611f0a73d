// Showings and hidings held back by the physics backend until its next call
// of another kind (PhysicsSettings::holdShowings) must change nothing: a
// course of pooled spinning patterns, played through a seeded script of the
// calls the game makes, meets and flies bit for bit as with every call
// carried out at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/physics.h"
#include "platform/random.h"
#include "platform/template.h"
#include "platform/world.h"
#include "support/physics_probes.h"

namespace platform {
namespace {

constexpr double kStep = 0.02;
constexpr int kBlocks = 6;
constexpr int kBlockLayer = 1;

using testing_support::ContactLog;
using testing_support::Spinner;

Vec3 RingPlace(int b) {
  const float r = static_cast<float>(b) * 2 * 3.14159265f / kBlocks;
  return Vec3(-3 * std::sin(r), 3 * std::cos(r), 0);
}

// Patterns as the game's pool makes them: taken up, hidden at once, and
// shown ahead of the runner later; walls burst and are re-armed.
struct Course {
  explicit Course(bool hold, std::vector<std::string>& out) : log(out) {
    PhysicsSettings settings;
    settings.holdShowings = hold;
    physics = &InstallPhysics(world, settings);
    physics->SetLayersCollide(kBlockLayer, kBlockLayer, false);
    course = &world.CreateObject("course");
    pool = &world.CreateObject("pool");
    pattern = Template("pattern", [this](World& w, SceneObject& root) {
      root.AddComponent<Spinner>(2.5f);
      for (int k = 0; k < 2; ++k) {
        SceneObject& wall = w.CreateObject("wall" + std::to_string(k), &root);
        wall.SetLocalPosition(Vec3(0, 0, 2.0f * static_cast<float>(k)));
        for (int b = 0; b < kBlocks; ++b) {
          SceneObject& block = w.CreateObject("block" + std::to_string(k) + "." + std::to_string(b), &wall);
          block.SetLocalPosition(RingPlace(b));
          block.SetLocalEulerAngles(Vec3(0, 0, 60.0f * static_cast<float>(b)));
          block.AddComponent<Rigidbody>().SetKinematic(true);
          Collider& c = block.AddComponent<Collider>();
          c.SetBox(Vec3(2.4f, 0.5f, 0.5f));
          // One solid block a wall, so solid groups come and go too.
          c.SetTrigger(b != 0);
          c.SetLayer(kBlockLayer);
          block.AddComponent<ContactLog>(log);
        }
      }
    });
    ball = Template("ball", [this](World&, SceneObject& root) {
      root.AddComponent<Rigidbody>();
      root.AddComponent<Collider>().SetSphere(0.3f);
      root.AddComponent<ContactLog>(log);
    });
    runner = &testing_support::RunnerCapsule(world, "runner", Vec3(0, 2.4f, -2), 0.25f, log);
  }

  SceneObject& Pooled() {
    SceneObject& copy = world.Instantiate(pattern);
    copy.SetActive(false);
    copy.SetParent(pool, true);
    idle.push_back(&copy);
    return copy;
  }
  SceneObject* ShowAhead() {
    if (idle.empty()) return nullptr;
    SceneObject* p = idle.front();
    idle.erase(idle.begin());
    p->SetParent(course, false);
    p->SetLocalPosition(Vec3(0, 0, runner->Position().z + 3));
    p->SetActive(true);
    shown.push_back(p);
    return p;
  }
  void Hide(size_t i) {
    SceneObject* p = shown[i % shown.size()];
    shown.erase(shown.begin() + static_cast<std::ptrdiff_t>(i % shown.size()));
    p->SetActive(false);
    idle.push_back(p);
  }
  void Burst(SceneObject& wall, Random& rng) {
    for (size_t b = 0; b < wall.ChildCount(); ++b) {
      Rigidbody& body = *wall.Child(b)->GetComponent<Rigidbody>();
      body.SetKinematic(false);
      body.AddVelocityChange(wall.Child(b)->Up() * rng.Range(4.0f, 9.0f));
      body.AddAngularImpulse(rng.InsideUnitSphere() * 3.0f);
    }
  }
  void Rearm(SceneObject& wall) {
    for (size_t b = 0; b < wall.ChildCount(); ++b) {
      SceneObject& block = *wall.Child(b);
      block.GetComponent<Rigidbody>()->SetKinematic(true);
      block.GetComponent<Rigidbody>()->SetVelocity(Vec3(0));
      block.SetLocalPosition(RingPlace(static_cast<int>(b)));
      block.SetLocalEulerAngles(Vec3(0, 0, 60.0f * static_cast<float>(b)));
    }
    wall.SetActive(false);
  }

  World world{4};
  PhysicsWorld* physics = nullptr;
  std::vector<std::string>& log;
  Template pattern, ball;
  SceneObject* course = nullptr;
  SceneObject* pool = nullptr;
  SceneObject* runner = nullptr;
  std::vector<SceneObject*> idle, shown, balls;
};

template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Every pose of every block and ball, in the order the objects were made.
std::vector<Vec3> Poses(const Course& c) {
  std::vector<Vec3> out;
  std::vector<SceneObject*> all(c.shown);
  all.insert(all.end(), c.idle.begin(), c.idle.end());
  all.insert(all.end(), c.balls.begin(), c.balls.end());
  for (SceneObject* o : all) {
    out.push_back(o->Position());
    for (size_t w = 0; w < o->ChildCount(); ++w) {
      for (size_t b = 0; b < o->Child(w)->ChildCount(); ++b) out.push_back(o->Child(w)->Child(b)->Position());
    }
  }
  return out;
}

TEST(PhysicsHeldCalls, PooledPatternsMeetAndFlyExactlyAsWithEveryCallCarriedOutAtOnce) {
  std::vector<std::string> heldLog, directLog;
  Course held(true, heldLog), direct(false, directLog);
  Random script(21);
  size_t mostHeld = 0;
  int dropped = 0;
  for (int step = 0; step < 400; ++step) {
    const int op = script.Range(0, 11);
    const int which = script.Range(0, 100);
    const uint32_t burstSeed = script.NextU32();
    for (Course* c : {&held, &direct}) {
      Random burst(burstSeed);
      switch (op) {
        case 0:
        case 1: {
          // Taken up and hidden at once: held and dropped again.
          const size_t before = c->physics->HeldCallCount();
          c->Pooled();
          if (c == &held && before == 0) {
            EXPECT_EQ(c->physics->HeldCallCount(), 0u) << "step " << step;
            ++dropped;
          }
          break;
        }
        case 2:
        case 3:
          c->ShowAhead();
          mostHeld = std::max(mostHeld, c->physics->HeldCallCount());
          break;
        case 4:
          // A real hiding while a showing waits.
          c->ShowAhead();
          if (c->shown.size() > 1) c->Hide(static_cast<size_t>(which) % (c->shown.size() - 1));
          break;
        case 5:
          if (!c->shown.empty()) c->Burst(*c->shown[static_cast<size_t>(which) % c->shown.size()]->Child(0), burst);
          break;
        case 6:
          if (!c->shown.empty()) c->Rearm(*c->shown[static_cast<size_t>(which) % c->shown.size()]->Child(0));
          break;
        case 7:
          // Shown, then a collider changed, a wall hidden and shown again and
          // the other burst, all before the step.
          if (SceneObject* p = c->ShowAhead()) {
            p->Child(1)->Child(2)->GetComponent<Collider>()->SetBox(Vec3(2.6f, 0.6f, 0.5f));
            p->Child(0)->SetActive(false);
            p->Child(0)->SetActive(true);
            c->Burst(*p->Child(1), burst);
          }
          break;
        case 8: {
          // A flying ball taken up: its velocity is set while its showing waits.
          SceneObject& b = c->world.Instantiate(c->ball);
          b.SetPosition(c->runner->Position() + Vec3(0, 1, 4));
          b.GetComponent<Rigidbody>()->SetVelocity(Vec3(0, 2, -3));
          c->balls.push_back(&b);
          break;
        }
        case 9:
          // Shown, then all hidden again but one block's collider.
          if (SceneObject* p = c->ShowAhead()) {
            p->Child(1)->SetActive(false);
            for (size_t b = 1; b < kBlocks; ++b) p->Child(0)->Child(b)->SetActive(false);
            p->Child(0)->Child(0)->GetComponent<Rigidbody>()->SetEnabled(false);
          }
          break;
        default:
          // Shown and hidden again within one frame, after a pooled copy.
          c->Pooled();
          if (SceneObject* p = c->ShowAhead()) {
            p->SetActive(false);
            c->shown.pop_back();
            c->idle.push_back(p);
          }
          break;
      }
    }
    held.world.RunFrame(kStep);
    direct.world.RunFrame(kStep);
    ASSERT_EQ(held.physics->ColliderCount(), direct.physics->ColliderCount()) << "step " << step;
    ASSERT_EQ(held.physics->ColliderGroupCount(), direct.physics->ColliderGroupCount()) << "step " << step;
    const std::vector<Vec3> a = Poses(held), b = Poses(direct);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) ASSERT_TRUE(SameBits(a[i], b[i])) << "pose " << i << " at step " << step;
    ASSERT_EQ(heldLog, directLog) << "step " << step;
  }
  EXPECT_EQ(direct.physics->HeldCallCount(), 0u);
  EXPECT_GT(mostHeld, 0u) << "showings were held";
  EXPECT_GT(dropped, 20) << "pooled copies were dropped unregistered";
  // The course was really played: the runner met blocks, bursts flew.
  const auto count = [&](const char* who) {
    return std::count_if(heldLog.begin(), heldLog.end(), [&](const std::string& e) { return e.rfind(who, 0) == 0; });
  };
  EXPECT_GT(count("runner>"), 10);
  EXPECT_GT(count("ball"), 0);
}

}  // namespace
}  // namespace platform
