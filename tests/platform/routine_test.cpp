/*
 * Runs coroutines on components of a world and reads back, from a shared log or a counter, when
 * each part of them ran. Starting a routine runs it at once up to its first wait; after that it
 * moves on only while the world runs frames. The tests step the world by hand, mostly at 60 frames
 * a second, so a wait ends on the first frame at or past its time and results are exact to one
 * frame. Log order is part of what is checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/world.h"

namespace platform {
namespace {

// A component whose routines write what they do into a shared log.
class Recorder : public Component {
 public:
  explicit Recorder(std::vector<std::string>* out) : out_(out) {}

  Routine Steps(std::string tag, double gameWait) {
    out_->push_back(tag + ":first");
    co_await GameSeconds(gameWait);
    out_->push_back(tag + ":second");
  }
  Routine RealWait(std::string tag, double seconds) {
    out_->push_back(tag + ":first");
    co_await RealSeconds(seconds);
    out_->push_back(tag + ":second");
  }
  Routine EveryStep(int* counter) {
    for (;;) {
      ++*counter;
      co_await NextPhysicsStep();
    }
  }
  // The stop comes from inside the running routine, so the body carries on to its next wait and
  // must not be resumed from there.
  Routine StopsItself() {
    out_->push_back("self:first");
    StopRoutine("self");
    co_await NextFrame();
    out_->push_back("self:never");
  }

 private:
  std::vector<std::string>* out_;
};

struct RoutineTest : ::testing::Test {
  World world;
  std::vector<std::string> log;
  // Built from world and log, so it has to stay declared after both: members are initialised in
  // the order of their declaration.
  Recorder& rec = world.CreateObject("rec").AddComponent<Recorder>(&log);
  // Gives the real time at the end of the frame in which the entry was first seen, or -1 if it
  // never came. The clock is not reset, so a second call counts on from where the first stopped.
  double WhenLogged(const std::string& entry, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      world.RunFrame(1.0 / 60);
      for (const auto& e : log) {
        if (e == entry) return world.Clock().RealTime();
      }
    }
    return -1;
  }
};

TEST_F(RoutineTest, FirstStepRunsInsideTheCaller) {
  rec.StartRoutine(rec.Steps("a", 0.5));
  ASSERT_EQ(log, std::vector<std::string>{"a:first"});
}

TEST_F(RoutineTest, GameSecondsStretchWithTheTimeScaleRealSecondsDoNot) {
  world.Clock().SetScale(0.5);
  rec.StartRoutine(rec.Steps("game", 1.0));
  rec.StartRoutine(rec.RealWait("real", 1.0));
  const double realDone = WhenLogged("real:second", 200);
  EXPECT_NEAR(realDone, 1.0, 1.0 / 60 + 1e-9);
  const double gameDone = WhenLogged("game:second", 200);
  // At half speed one game second takes two real ones, give or take a frame.
  EXPECT_NEAR(gameDone, 2.0, 1.0 / 60 + 1e-9);
}

TEST_F(RoutineTest, TimeScaleZeroHoldsGameWaitsOnly) {
  world.Clock().SetScale(0);
  rec.StartRoutine(rec.Steps("game", 0.1));
  rec.StartRoutine(rec.RealWait("real", 0.1));
  // 120 frames are two real seconds, far beyond both waits of 0.1, yet no game time passes at
  // scale 0.
  world.RunFrames(120);
  EXPECT_EQ(log, (std::vector<std::string>{"game:first", "real:first", "real:second"}));
}

TEST_F(RoutineTest, ShortRealWaitResumesOnTheNextFrame) {
  world.RunFrame(1.0 / 60);
  // 0.01 s is shorter than a frame of about 0.0167 s, so the wait is over by the next frame.
  rec.StartRoutine(rec.RealWait("tick", 0.01));
  const int64_t started = world.Clock().FrameCount();
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(log.back(), "tick:second");
  EXPECT_EQ(world.Clock().FrameCount(), started + 1);
}

TEST_F(RoutineTest, ZeroWaitNeverResumesInTheSamePass) {
  // A routine that keeps waiting 0 s must advance once per frame, not spin.
  struct Spinner : Component {
    int runs = 0;
    Routine Loop() {
      for (;;) {
        ++runs;
        co_await GameSeconds(0);
      }
    }
  };
  auto& s = world.CreateObject("s").AddComponent<Spinner>();
  s.StartRoutine(s.Loop());
  world.RunFrames(5);
  // One run inside StartRoutine and one in each of the five frames.
  EXPECT_EQ(s.runs, 6);
}

TEST_F(RoutineTest, StopByNameEndsAllOfThatNameAndNothingElse) {
  auto& other = world.CreateObject("other").AddComponent<Recorder>(&log);
  rec.StartRoutine("X", rec.Steps("x1", 0.1));
  rec.StartRoutine("X", rec.Steps("x2", 0.1));
  rec.StartRoutine("Y", rec.Steps("y", 0.1));
  other.StartRoutine("X", other.Steps("otherX", 0.1));
  rec.StopRoutine("X");
  rec.StopRoutine("NeverStarted");
  world.RunFrames(20);
  // The names belong to the component: the other recorder's X lives on. y and otherX wait equally
  // long and finish in the order they were started.
  EXPECT_EQ(log, (std::vector<std::string>{"x1:first", "x2:first", "y:first", "otherX:first", "y:second",
                                          "otherX:second"}));
}

TEST_F(RoutineTest, StopByHandleAndSelfStop) {
  const RoutineHandle h = rec.StartRoutine(rec.Steps("h", 0.1));
  EXPECT_TRUE(world.Routines().IsRunning(h));
  rec.StopRoutine(h);
  EXPECT_FALSE(world.Routines().IsRunning(h));
  rec.StartRoutine("self", rec.StopsItself());
  world.RunFrames(10);
  EXPECT_EQ(log, (std::vector<std::string>{"h:first", "self:first"}));
  // A stopped routine must also be dropped from the count, not just left waiting.
  EXPECT_EQ(world.Routines().Count(), 0u);
}

TEST_F(RoutineTest, HidingDoesNotStopButDestroyingDoes) {
  rec.StartRoutine(rec.Steps("hidden", 0.2));
  rec.Object().SetActive(false);
  // 20 frames are about 0.33 s, enough for the wait of 0.2 s to end.
  world.RunFrames(20);
  EXPECT_EQ(log.back(), "hidden:second");

  rec.Object().SetActive(true);
  rec.StartRoutine(rec.Steps("doomed", 0.2));
  world.Destroy(rec.Object());
  world.RunFrames(20);
  EXPECT_EQ(log.back(), "doomed:first");
  EXPECT_EQ(world.Routines().Count(), 0u);
}

TEST_F(RoutineTest, MixedWaitsResumeInOrderOfTheirEnd) {
  // Long waits first, then shorter ones: the queue must not hand them out in start order.
  const double waits[] = {0.5, 0.3, 0.3, 0.1, 0.4, 0.2};
  for (int i = 0; i < 6; ++i) rec.StartRoutine(rec.Steps(std::to_string(i), waits[i]));
  // Drops the six first entries, written in start order, so that only the resumptions are
  // compared.
  log.clear();
  world.RunFrames(40);
  // Sorted by wait: 0.1, 0.2, 0.3, 0.3, 0.4, 0.5. Routines 1 and 2 tie at 0.3 and keep their start
  // order.
  EXPECT_EQ(log, (std::vector<std::string>{"3:second", "5:second", "1:second", "2:second", "4:second",
                                          "0:second"}));
}

TEST_F(RoutineTest, PhysicsStepWaitersResumeAfterEveryStep) {
  int runs = 0;
  rec.StartRoutine(rec.EveryStep(&runs));
  EXPECT_EQ(runs, 1);
  world.RunSeconds(1.0);
  // The first run happens at the start, then one follows each of the 50 physics steps in a second.
  EXPECT_EQ(runs, 1 + 50);
}

}  // namespace
}  // namespace platform
