// The ending played as a player plays it: the course run with a held finger,
// then taps in the walk and the dance, with the real throw, flight and
// contacts deciding what is hit.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "content/ball_thrower.h"
#include "game/game_manager.h"
#include "platform/haptics.h"
#include "platform/physics.h"
#include "platform/ui_canvas.h"
#include "platform/ui_text.h"
#include "player/player.h"
#include "player/score.h"
#include "support/game_harness.h"

namespace {

using platform::SceneObject;
using testing_support::GameHarness;

void Collect(SceneObject* o, const char* tag, std::vector<SceneObject*>& out) {
  if (o->CompareTag(tag)) out.push_back(o);
  for (SceneObject* child : o->Children()) Collect(child, tag, out);
}

class EndingPlayTest : public ::testing::Test {
 protected:
  EndingPlayTest() {
    std::vector<SceneObject*> roots;
    h.world.Roots(roots);
    for (SceneObject* root : roots) Collect(root, "BALL", balls);
  }
  // Stage 1 of seed 1 is cleared by holding through it.
  void PlayToTheWalk() {
    ASSERT_TRUE(h.HoldUntil([&] { return h.Gm().isWalk; }, 20.0));
    h.Lift();
  }
  void Tap() {
    h.Press();
    h.Lift();
  }
  int InFlight() const {
    return static_cast<int>(std::count_if(balls.begin(), balls.end(), [](SceneObject* b) { return b->ActiveSelf(); }));
  }
  Score& Level(size_t i) { return *h.Scene().towerLevels[i]->GetComponent<Score>(); }
  size_t Heavy() const {
    const auto& played = h.Haptics().Played();
    return static_cast<size_t>(std::count(played.begin(), played.end(), platform::HapticKind::kHeavy));
  }
  static bool AnyPieceShown(const Score& level) {
    return std::any_of(level.scorePieceList.begin(), level.scorePieceList.end(),
                       [](const platform::Rigidbody* p) { return p->Object().ActiveSelf(); });
  }
  bool StandsInPlace(Score& level) {
    for (size_t i = 0; i < level.scorePieceList.size(); ++i) {
      platform::Rigidbody& piece = *level.scorePieceList[i];
      if (!piece.Object().ActiveSelf() || !piece.IsKinematic()) return false;
      if (glm::distance(piece.Object().LocalPosition(), level.PosList[i]) > 1e-4f) return false;
    }
    return true;
  }

  GameHarness h;
  std::vector<SceneObject*> balls;
};

// Four quick taps with three balls: three throws, each its own ball, and none
// taken back to the hand while it flies; once one is down, a tap throws again.
TEST_F(EndingPlayTest, EveryTapThrowsABallOfItsOwnAndNoneIsPulledBack) {
  PlayToTheWalk();
  content::BallThrower& thrower = *h.Scene().ballThrower;
  const int throwsBefore = thrower.Throws();
  std::map<SceneObject*, float> lastZ;
  int launches = 0, mostInFlight = 0, pulledBack = 0;
  const auto watch = [&] {
    for (SceneObject* b : balls) {
      if (!b->ActiveSelf()) {
        lastZ.erase(b);
        continue;
      }
      const float z = b->Position().z;
      const auto seen = lastZ.find(b);
      if (seen == lastZ.end()) {
        ++launches;
      } else if (z < seen->second - 0.5f) {
        ++pulledBack;
      }
      lastZ[b] = z;
    }
    mostInFlight = std::max(mostInFlight, InFlight());
  };
  for (int i = 0; i < 4; ++i) {
    Tap();
    watch();
  }
  ASSERT_TRUE(h.RunUntil(
      [&] {
        watch();
        return launches == 3 && InFlight() == 2;
      },
      3.0));
  EXPECT_EQ(thrower.Throws() - throwsBefore, 3);
  EXPECT_EQ(launches, 3);
  EXPECT_EQ(mostInFlight, 3);
  EXPECT_GT(h.Gm().targetScore, 0);

  Tap();
  watch();
  for (int f = 0; f < 30; ++f) {
    h.Frames(1);
    watch();
  }
  EXPECT_EQ(thrower.Throws() - throwsBefore, 4);
  EXPECT_EQ(launches, 4);
  EXPECT_EQ(pulledBack, 0);
}

// A ball thrown in the last moment of the stage close is still in the air
// when the next stage starts; it must not reach that stage's tower or slots.
TEST_F(EndingPlayTest, NoBallOfAnEndedStageActsOnTheNext) {
  PlayToTheWalk();
  const auto cleared = [&] { return h.StageEvents("clear").size() == 1; };
  ASSERT_TRUE(h.RunUntil(cleared, 5.0));
  Tap();
  ASSERT_TRUE(h.RunUntil([&] { return h.StageEvents("start").size() == 2; }, 2.0));
  ASSERT_EQ(h.Gm().Stage, 2);
  const size_t heavyAtStart = Heavy();
  h.Seconds(3);
  EXPECT_EQ(InFlight(), 0);
  EXPECT_EQ(h.Gm().targetScore, 0);
  EXPECT_EQ(h.Gm().rouletteScore, 0);
  EXPECT_EQ(Heavy(), heavyAtStart);
}

// Both throws go through level 1 (SCORE200). The second ball crosses it after
// its pieces were put away: no hit. After the stage close the whole tower
// stands again for the next stage.
TEST_F(EndingPlayTest, APutAwayLevelTakesNoHitAndTheNextEndingHasTheWholeTower) {
  content::BallThrower& thrower = *h.Scene().ballThrower;
  const content::BallThrower::Aim level1 = thrower.aims.at(0);
  ASSERT_NEAR(level1.through.y, h.Scene().towerLevels[1]->Position().y, 1e-4f);
  thrower.aims = {level1};
  PlayToTheWalk();

  Tap();
  ASSERT_TRUE(h.RunUntil([&] { return h.Gm().targetScore == 200; }, 2.0));
  ASSERT_TRUE(h.RunUntil([&] { return !AnyPieceShown(Level(1)); }, 2.0)) << "put away a second later";
  const size_t heavy = Heavy();
  Tap();
  // Until the second ball is inside level 1's place.
  const platform::Vec3 levelCentre = h.Scene().towerLevels[1]->Position();
  const auto crossing = [&] {
    for (SceneObject* b : balls) {
      const platform::Vec3 d = b->Position() - levelCentre;
      if (b->ActiveSelf() && std::abs(d.x) < 3 && std::abs(d.y) < 0.7f && std::abs(d.z) < 0.75f) return true;
    }
    return false;
  };
  const bool crossed = h.RunUntil(crossing, 2.0);
  h.Frames(10);
  ASSERT_TRUE(crossed);
  EXPECT_EQ(h.Gm().targetScore, 200);
  EXPECT_EQ(Heavy(), heavy);
  for (platform::Rigidbody* piece : Level(1).scorePieceList) EXPECT_TRUE(piece->IsKinematic());

  ASSERT_TRUE(h.RunUntil([&] { return h.StageEvents("start").size() == 2; }, 4.0));
  for (size_t i = 0; i < h.Scene().towerLevels.size(); ++i) EXPECT_TRUE(StandsInPlace(Level(i))) << "level " << i;
}

// One throw through level 1 into the x10 slot: the result reads 200, x 10 and
// 2000 during the dance, with a label over each slot on screen in the slots'
// order, and all of it goes away with the stage close.
TEST_F(EndingPlayTest, TheDanceShowsTheTowerPointsTimesTheSlotWithLabelledSlots) {
  PlayToTheWalk();
  GameManager& gm = h.Gm();
  platform::SceneObject& result = *h.Scene().player->endingResult;
  EXPECT_TRUE(result.ActiveInHierarchy());
  EXPECT_EQ(gm.currentScoreText->GetText(), "= 0");
  Tap();
  ASSERT_TRUE(h.RunUntil([&] { return gm.rouletteScore != 0; }, 3.0));
  EXPECT_EQ(gm.targetScoreText->GetText(), "200");
  EXPECT_EQ(gm.rouletteScoreText->GetText(), "x 10");
  EXPECT_EQ(gm.currentScoreText->GetText(), "= 2000");
  EXPECT_EQ(gm.score, h.world.Prefs().GetInt("score", -1)) << "the wall score is not touched";

  std::vector<std::string> labels;
  std::vector<float> xs;
  const platform::Vec2 visible = h.Scene().canvas->VisibleSize();
  for (platform::SceneObject* child : result.Children()) {
    const std::string text = child->GetComponent<platform::Text>()->GetText();
    if (text.empty() || text[0] != 'x' || text.find(' ') != std::string::npos) continue;
    labels.push_back(text);
    const platform::Vec3 at = child->LocalPosition();
    EXPECT_LT(std::abs(at.x), visible.x / 2) << text;
    EXPECT_LT(std::abs(at.y), visible.y / 2) << text;
    xs.push_back(at.x);
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"x10", "x7", "x3", "x2"}));
  EXPECT_TRUE(std::is_sorted(xs.begin(), xs.end())) << "left to right as the slots stand";

  ASSERT_TRUE(h.RunUntil([&] { return h.StageEvents("start").size() == 2; }, 4.0));
  h.Frames(1);
  EXPECT_FALSE(result.ActiveInHierarchy());
}

}  // namespace
