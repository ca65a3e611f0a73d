/*
 * Drives a World by hand, frame by frame, and checks when components get their call-ins and in
 * what order. Most tests attach a Probe or a small local component, which writes into a list of
 * strings, then show, hide, destroy or run frames and compare that list. Where two entries only
 * need an order, IndexOf gives their positions. The last two tests watch the per-class instance
 * pointer, which outlives a single World, so they also check that it is cleared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/instance.h"
#include "platform/world.h"
#include "support/call_in_probe.h"

namespace platform {
namespace {

using Probe = testing_support::CallInProbe;

// Gives the first match, or SIZE_MAX when the entry is absent. SIZE_MAX is above every real index,
// so in a less-than check a missing left-hand entry fails.
size_t IndexOf(const std::vector<std::string>& v, const std::string& s) {
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i] == s) return i;
  }
  return SIZE_MAX;
}

TEST(Lifecycle, CreateAndEnableRunAtOnceFirstFrameBeforeTheFirstFrame) {
  World world;
  std::vector<std::string> log;
  world.CreateObject("a").AddComponent<Probe>("a", &log);
  // Both entries exist before any frame has run: adding to a shown object makes these call-ins
  // inside AddComponent.
  EXPECT_EQ(log, (std::vector<std::string>{"a.create", "a.enable"}));
  world.RunFrame(1.0 / 60);
  // 1/60 s holds no 0.02 s physics step yet: first-frame, then the frame.
  EXPECT_EQ(log, (std::vector<std::string>{"a.create", "a.enable", "a.first", "a.frame"}));
}

// The world skips the creation, enable and disable call-ins a class leaves
// alone; an override made in a base class, or only in a derived one, counts.
struct ShowLog : Component {
  // Holds a reference to the caller's list, which must still exist whenever a call-in is made.
  explicit ShowLog(std::vector<std::string>& out) : log(out) {}
  void OnEnable() override { log.push_back(Object().Name() + ".enable"); }
  void OnDisable() override { log.push_back(Object().Name() + ".disable"); }
  std::vector<std::string>& log;
};
// Takes enable and disable from its base and adds create, so its overrides sit on two levels of
// the class tree.
struct CreateAndShowLog : ShowLog {
  using ShowLog::ShowLog;
  void OnCreate() override { log.push_back(Object().Name() + ".create"); }
};
struct Plain : Component {};
// The opposite case: the base overrides nothing and the only override is in the derived class.
struct CreateLog : Plain {
  explicit CreateLog(std::vector<std::string>& out) : log(out) {}
  void OnCreate() override { log.push_back(Object().Name() + ".create"); }
  std::vector<std::string>& log;
};

TEST(Lifecycle, CallInsOverriddenInABaseOrADerivedClassAreMade) {
  World world;
  std::vector<std::string> log;
  SceneObject& a = world.CreateObject("a");
  // Hidden first, so the tree can be built without a call-in and the order below comes from the
  // showings alone.
  a.SetActive(false);
  a.AddComponent<Plain>();
  a.AddComponent<ShowLog>(log);
  world.CreateObject("b", &a).AddComponent<CreateAndShowLog>(log);
  world.CreateObject("c", &a).AddComponent<CreateLog>(log);
  a.SetActive(true);
  a.SetActive(false);
  a.SetActive(true);
  // The first showing gives four entries, parent before children, with b both created and enabled
  // before c is reached. The hiding gives two and the second showing two more, without a second
  // create. Plain adds nothing, and c appears once because it overrides only create.
  EXPECT_EQ(log, (std::vector<std::string>{"a.enable", "b.create", "b.enable", "c.create", "a.disable", "b.disable",
                                           "a.enable", "b.enable"}));
}

TEST(Lifecycle, HiddenObjectIsNotCreatedUntilShownAndNeverStarted) {
  World world;
  std::vector<std::string> log;
  SceneObject& parent = world.CreateObject("parent");
  // Only the parent is switched in this test; the child's own state is never touched, so what is
  // checked is inherited visibility.
  parent.SetActive(false);
  SceneObject& child = world.CreateObject("child", &parent);
  child.AddComponent<Probe>("c", &log);
  world.RunFrames(10);
  EXPECT_TRUE(log.empty());
  parent.SetActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"c.create", "c.enable"}));
  // Hidden again before any frame has run, so the first-frame call is still owed and the three
  // frames below must not make it.
  parent.SetActive(false);
  EXPECT_EQ(log.back(), "c.disable");
  world.RunFrames(3);
  EXPECT_EQ(IndexOf(log, "c.first"), SIZE_MAX);
}

TEST(Lifecycle, MadeDuringAPhaseJoinsFromTheNextPhaseWithFirstFrameFirst) {
  World world;
  std::vector<std::string> log;
  struct Spawner : Component {
    std::vector<std::string>* out;
    bool done = false;
    void OnPhysicsStep() override {
      // Later steps must not add a second "late" object, which would blur the order checks.
      if (done) return;
      done = true;
      GetWorld().CreateObject("late").AddComponent<Probe>("late", out);
    }
  };
  // Setting the pointer after AddComponent is early enough, as it is read only in a physics step,
  // and steps run inside RunFrame.
  world.CreateObject("s").AddComponent<Spawner>().out = &log;
  world.RunFrame(1.0 / 60);
  // Two frames make 0.0333 s, which holds one 0.02 s step and leaves 0.0133 s over. Any
  // "late.step" entry could therefore only come from the step that made the object.
  world.RunFrame(1.0 / 60);  // the first step falls in this frame
  ASSERT_NE(IndexOf(log, "late.create"), SIZE_MAX);
  // Made inside a physics step: no call-in from that step, first-frame before its frame call.
  EXPECT_LT(IndexOf(log, "late.first"), IndexOf(log, "late.frame"));
  EXPECT_EQ(IndexOf(log, "late.step"), SIZE_MAX);
}

TEST(Lifecycle, DestructionIsDeferredToTheEndOfTheFrame) {
  World world;
  std::vector<std::string> log;
  struct Killer : Component {
    SceneObject* victim = nullptr;
    void OnFrame() override {
      if (victim) GetWorld().Destroy(*victim);
      // Cleared so that Destroy is requested once and the pointer is not used after the object is
      // gone.
      victim = nullptr;
    }
  };
  SceneObject& victim = world.CreateObject("v");
  victim.AddComponent<Probe>("v", &log);
  world.CreateObject("k").AddComponent<Killer>().victim = &victim;
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(log.back(), "v.destroy");
  // Disable comes right before destroy, so a component can rely on being disabled before it is
  // destroyed.
  EXPECT_EQ(log[log.size() - 2], "v.disable");
  EXPECT_EQ(world.Find("v"), nullptr);
}

TEST(Lifecycle, TemplatesMakeFreshTreesCreatedOnlyOnceComplete) {
  World world;
  std::vector<std::string> log;
  struct CountsChildren : Component {
    size_t seen = 0;
    // Records how many children exist at creation time. The component is added before the walls,
    // so 3 is only possible if creation waits until the recipe has finished.
    void OnCreate() override { seen = Object().ChildCount(); }
  };
  Template recipe("Pattern", [&](World& w, SceneObject& root) {
    root.AddComponent<CountsChildren>();
    for (int i = 0; i < 3; ++i) w.CreateObject("wall", &root).AddComponent<Probe>("wall", &log);
  });
  recipe.position = Vec3(0, -2.5f, 30);
  SceneObject& a = world.Instantiate(recipe);
  SceneObject& b = world.Instantiate(recipe);
  EXPECT_NE(&a, &b);
  EXPECT_EQ(a.GetComponent<CountsChildren>()->seen, 3u);
  EXPECT_EQ(a.Parent(), nullptr);
  EXPECT_EQ(b.Position(), Vec3(0, -2.5f, 30));
  EXPECT_EQ(log.size(), 12u);  // six walls, each created and enabled
}

TEST(Lifecycle, ApplicationCallInsReachLiveComponentsAndFocusLossReleasesPointers) {
  World world;
  struct App : Component {
    std::vector<std::string> seen;
    void OnApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
    void OnApplicationFocus(bool f) override { seen.push_back(f ? "focus" : "blur"); }
    void OnApplicationQuit() override { seen.push_back("quit"); }
    void OnPointerUp(const PointerEvent&) override { seen.push_back("up"); }
  };
  auto& app = world.CreateObject("app").AddComponent<App>();
  // No PointerUp is queued after this press, so the "up" expected below has to come from the focus
  // loss, and it arrives before "blur".
  world.GetInput().Queue({InputKind::PointerDown, 3});
  world.GetInput().Queue({InputKind::Pause});
  world.GetInput().Queue({InputKind::Resume});
  world.GetInput().Queue({InputKind::FocusLost});
  world.GetInput().Queue({InputKind::Quit});
  // One frame delivers the whole queue, in the order it was filled.
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(app.seen, (std::vector<std::string>{"pause", "resume", "up", "blur", "quit"}));
  EXPECT_FALSE(world.GetInput().AnyHeld());
  EXPECT_TRUE(world.QuitRequested());
}

// The class passes itself to ClassInstance, so the instance pointer belongs to Boss alone.
class Boss : public Component, public ClassInstance<Boss> {
 public:
  void OnCreate() override { RegisterInstance(); }
};

TEST(ClassInstances, FirstLiveRegistersAndDestructionClears) {
  World world;
  Boss& first = world.CreateObject("b1").AddComponent<Boss>();
  // Registers too, but must not displace the first one.
  world.CreateObject("b2").AddComponent<Boss>();
  EXPECT_EQ(Boss::instance(), &first);
  world.Destroy(first.Object());
  // Destroy takes effect at the end of a frame, so the pointer is checked only after one has run.
  world.RunFrame(1.0 / 60);
  // The second Boss is still alive here: it does not inherit the place, which stays empty until
  // another Boss registers.
  EXPECT_EQ(Boss::instance(), nullptr);
  Boss& third = world.CreateObject("b3").AddComponent<Boss>();
  EXPECT_EQ(Boss::instance(), &third);
}

TEST(ClassInstances, ClearedWhenTheWorldGoes) {
  { World world; world.CreateObject("b").AddComponent<Boss>(); }
  // The World went out of scope without running a frame, so its teardown alone has to clear the
  // pointer. Otherwise the next World would find a dangling one.
  EXPECT_EQ(Boss::instance(), nullptr);
  World next;
  Boss& b = next.CreateObject("b").AddComponent<Boss>();
  EXPECT_EQ(Boss::instance(), &b);
}

}  // namespace
}  // namespace platform
