/*
 * Runs tweens through whole world frames and reads back the values they write. A tween is made by
 * the world's manager, set up through chained calls on its handle, and moves on only as frames
 * run, so each expectation is really a frame count at 60 frames per second. The tests go through
 * easing, looping, rotation, killing, sequences and loss of the target, and use the manager's
 * count to see what is still alive. Frame counts often go one past the nominal end, so that
 * rounding in the summed frame times can't leave a tween unfinished.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <iterator>
#include <vector>

#include "platform/world.h"

namespace platform {
namespace {

struct TweenTest : ::testing::Test {
  // Must be declared before the two references below, which are taken from it.
  World world;
  TweenManager& tweens = world.Tweens();
  SceneObject& obj = world.CreateObject("o");
  void Frames(int n) { world.RunFrames(n); }
};

TEST_F(TweenTest, DefaultEaseIsQuadraticOutLinearOnRequest) {
  SceneObject& other = world.CreateObject("p");
  tweens.LocalMoveX(obj, 10, 1.0);
  tweens.LocalMoveX(other, 10, 1.0).SetEase(Ease::Linear);
  Frames(30);  // half way
  EXPECT_NEAR(obj.LocalPosition().x, 7.5f, 1e-3);  // 1 - (1 - 0.5)^2
  EXPECT_NEAR(other.LocalPosition().x, 5.0f, 1e-3);
  Frames(31);
  EXPECT_FLOAT_EQ(obj.LocalPosition().x, 10);
  EXPECT_EQ(tweens.Count(), 0u);
}

TEST_F(TweenTest, FullTurnLoopingByRestartTurnsAtAConstantRate) {
  obj.SetEulerAngles(Vec3(0, 0, 0));
  tweens.Rotate(obj, Vec3(0, 0, 360), 4.8, RotateMode::FullTurn).SetEase(Ease::Linear).SetLoops(-1);
  Quat previous = obj.Rotation();
  // Over three whole turns every frame turns by the same angle about z.
  const float expected = 360.0f / 4.8f / 60.0f;
  for (int i = 0; i < 60 * 15; ++i) {
    world.RunFrame(1.0 / 60);
    const Quat now = obj.Rotation();
    // Multiplying by the inverse of the last rotation leaves only what this frame added.
    const float step = glm::degrees(glm::angle(now * glm::inverse(previous)));
    // ASSERT stops at the first bad frame instead of reporting hundreds of them.
    ASSERT_NEAR(step, expected, 1e-2) << "frame " << i;
    previous = now;
  }
}

// Spins in step share their angle's conversion; each object must still end up
// exactly where the same spin alone would put it, in step or not, world or local.
TEST(TweenSpinTest, SpinsInAndOutOfStepMatchTheSameSpinAlone) {
  struct Spin {
    double period;
    bool local;
    float startZ;
  };
  // The first two are in step; the others differ from them in period, in space, or in starting at
  // -0.0f, which equals 0 under == but has other bits.
  const Spin spins[] = {{4.8, false, 0}, {4.8, false, 0}, {3.1, false, 0}, {4.8, true, 0}, {4.8, false, -0.0f}};
  auto run = [](const std::vector<Spin>& list, int frames) {
    World world;
    SceneObject& parent = world.CreateObject("parent");
    // A turned parent keeps world and local rotation apart; with no turn here the local spin would
    // be no different from the world ones.
    parent.SetEulerAngles(Vec3(0, 0, 30));
    std::vector<SceneObject*> objects;
    for (const Spin& s : list) {
      SceneObject& o = world.CreateObject("spin", &parent);
      o.SetLocalEulerAngles(Vec3(0, 0, s.startZ));
      const Vec3 to(0, 0, 360);
      Tween t = s.local ? world.Tweens().LocalRotate(o, to, s.period, RotateMode::FullTurn)
                        : world.Tweens().Rotate(o, to, s.period, RotateMode::FullTurn);
      t.SetEase(Ease::Linear).SetLoops(-1);
      objects.push_back(&o);
    }
    world.RunFrames(frames);
    std::vector<Quat> out;
    for (SceneObject* o : objects) out.push_back(o->LocalRotation());
    return out;
  };
  // 400 frames are 6.67 s, past one restart of the 4.8 s spins and two of the 3.1 s spin.
  for (int frames : {1, 37, 400}) {
    const std::vector<Quat> together = run(std::vector<Spin>(std::begin(spins), std::end(spins)), frames);
    for (size_t i = 0; i < std::size(spins); ++i) {
      const Quat alone = run({spins[i]}, frames)[0];
      for (int k = 0; k < 4; ++k) {
        // Compared as bits, since a float comparison would let 0.0f pass for -0.0f.
        EXPECT_EQ(std::bit_cast<uint32_t>(together[i][k]), std::bit_cast<uint32_t>(alone[k]))
            << "spin " << i << " after " << frames << " frames";
      }
    }
  }
}

TEST_F(TweenTest, ShortestRotationTakesTheShortWayRound) {
  obj.SetEulerAngles(Vec3(0, 0, -15));
  tweens.Rotate(obj, Vec3(0, 0, 15), 1.0).SetEase(Ease::Linear);
  Frames(30);
  EXPECT_NEAR(obj.EulerAngles().z, 0.0f, 0.05f);  // through 0, not through 180
  Frames(31);
  EXPECT_NEAR(obj.EulerAngles().z, 15.0f, 1e-3);
}

TEST_F(TweenTest, BackAndForthWithTwoLoopsEndsWhereItStarted) {
  obj.SetLocalScale(Vec3(1, 1, 0.5f));
  bool done = false;
  // Each loop lasts 0.12 s, so completion is due at 0.24 s, between frames 14 and 15. After 7
  // frames x is about 1 + 0.2 * 0.1167 / 0.12 = 1.19.
  tweens.Scale(obj, Vec3(1.2f), 0.12).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo).OnComplete([&] { done = true; });
  Frames(7);  // 0.1167 s: nearly out
  EXPECT_GT(obj.LocalScale().x, 1.15f);
  Frames(8);
  EXPECT_TRUE(done);
  EXPECT_EQ(obj.LocalScale(), Vec3(1, 1, 0.5f));
}

TEST_F(TweenTest, KillAllInsideACompletionThenNewTweensInTheSameCallback) {
  SceneObject& spinner = world.CreateObject("spin");
  SceneObject& fresh = world.CreateObject("fresh");
  tweens.Rotate(spinner, Vec3(0, 0, 360), 5, RotateMode::FullTurn).SetLoops(-1).SetEase(Ease::Linear);
  bool other = false;
  tweens.LocalMoveX(obj, 1, 0.1).OnComplete([&] {
    // Runs while the manager is in the middle of a frame, and ends the spinner and the "late" move
    // too. The tween made on the next line must not be caught by it.
    tweens.KillAll();
    tweens.LocalMoveY(fresh, 2, 0.1).SetEase(Ease::Linear).OnComplete([&] { other = true; });
  });
  tweens.LocalMoveX(world.CreateObject("late"), 5, 1.0);
  Frames(7);
  EXPECT_EQ(tweens.Count(), 1u);  // only the one made in the callback
  const Quat frozen = spinner.Rotation();
  Frames(10);
  EXPECT_EQ(spinner.Rotation(), frozen);
  EXPECT_TRUE(other);
  EXPECT_FLOAT_EQ(fresh.LocalPosition().y, 2);
}

TEST_F(TweenTest, KilledTweensNeitherCompleteNorMove) {
  bool completed = false;
  Tween t = tweens.LocalMoveX(obj, 10, 0.5).OnComplete([&] { completed = true; });
  Frames(6);
  const float x = obj.LocalPosition().x;
  t.Kill();
  EXPECT_FALSE(t.IsActive());
  // Well past the 0.5 s end, so a tween that was still running would have completed and moved x by
  // now.
  Frames(60);
  EXPECT_FALSE(completed);
  EXPECT_EQ(obj.LocalPosition().x, x);
  t.Kill();  // stale handle: harmless
}

TEST_F(TweenTest, SequenceAppendJoinCallbackInterval) {
  SceneObject& b = world.CreateObject("b");
  std::vector<std::string> order;
  Sequence s = tweens.NewSequence();
  s.Append(tweens.LocalMoveX(obj, 1, 0.5).SetEase(Ease::Linear));
  s.Join(tweens.LocalMoveY(b, 1, 0.5).SetEase(Ease::Linear));
  // Takes no time itself: it fires at 0.5 s, the interval runs to 1.0 s and the last move to 1.5
  // s, which is the duration checked below.
  s.AppendCallback([&] { order.push_back("cb"); });
  s.AppendInterval(0.5);
  s.Append(tweens.LocalMoveX(obj, 3, 0.5).SetEase(Ease::Linear));
  s.OnComplete([&] { order.push_back("done"); });
  EXPECT_DOUBLE_EQ(s.Duration(), 1.5);
  Frames(15);  // 0.25 s: both halves run together
  EXPECT_NEAR(obj.LocalPosition().x, 0.5f, 1e-3);
  EXPECT_NEAR(b.LocalPosition().y, 0.5f, 1e-3);
  Frames(30);  // 0.75 s: callback passed, in the interval
  EXPECT_EQ(order, std::vector<std::string>{"cb"});
  EXPECT_FLOAT_EQ(obj.LocalPosition().x, 1);
  Frames(30);  // 1.25 s: the second move started from where the first ended
  // Half way from 1 to 3. Had the move taken its start when it was created, with x at 0, this
  // would read 1.5.
  EXPECT_NEAR(obj.LocalPosition().x, 2.0f, 1e-3);
  Frames(16);
  EXPECT_EQ(order, (std::vector<std::string>{"cb", "done"}));
  EXPECT_FLOAT_EQ(obj.LocalPosition().x, 3);
}

TEST_F(TweenTest, FadeAfterAFadeStartsWhereTheFirstEnded) {
  Color c(1, 1, 1, 0);
  auto get = [&] { return c; };
  auto set = [&](const Color& v) { c = v; };
  Sequence s = tweens.NewSequence();
  s.Append(tweens.ColorTo(get, set, Color(1, 1, 1, 1), 1.0));
  // Created while alpha is still 0, so a start value read here would make it fade from 0 to 0. It
  // has to be read when the fade's turn comes.
  s.Append(tweens.ColorTo(get, set, Color(1, 1, 1, 0), 1.0).SetDelay(1.0));
  Frames(90);  // in the hold
  EXPECT_FLOAT_EQ(c.a, 1);
  Frames(60);  // 2.5 s: half way out (in from 0 to 1 s, hold to 2 s, out to 3 s)
  EXPECT_NEAR(c.a, 0.25f, 1e-2);  // 1 - easeOut(0.5) = 0.25
  Frames(31);
  EXPECT_FLOAT_EQ(c.a, 0);
}

TEST_F(TweenTest, JumpArcsAndLands) {
  obj.SetPosition(Vec3(0, 0.45f, 100));
  tweens.Jump(obj, Vec3(0, 0, 95), 2, 1, 0.7).SetEase(Ease::Linear);
  float highest = 0;
  // 42 frames are exactly 0.7 s, with no frame to spare, so the last one has to land the jump. The
  // peak is gathered on the way because the end position says nothing about the arc.
  for (int i = 0; i < 42; ++i) {
    world.RunFrame(1.0 / 60);
    highest = std::max(highest, obj.Position().y);
  }
  EXPECT_GT(highest, 2.0f);
  EXPECT_NEAR(obj.Position().z, 95, 1e-4);
  EXPECT_NEAR(obj.Position().y, 0, 1e-4);
}

TEST_F(TweenTest, DestroyingTheTargetEndsItsTweens) {
  tweens.LocalMoveX(obj, 10, 1.0);
  Sequence s = tweens.NewSequence();
  s.Append(tweens.LocalMoveY(obj, 10, 1.0));
  // The object is not touched after this; only the manager's count is read.
  world.Destroy(obj);
  Frames(2);
  EXPECT_EQ(tweens.Count(), 1u);  // the sequence remains, its child is dead
  Frames(60);
  EXPECT_EQ(tweens.Count(), 0u);
}

}  // namespace
}  // namespace platform
