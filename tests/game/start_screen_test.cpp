// The start screen's five elements (the three settings buttons, the touch
// prompt and the cross-promotion button) through one try and into the next,
// at frame rates either side of 60: placed on the start screen, slid away
// by the first touch and out of view for the whole run, placed again by the
// next stage's reset.
#include <gtest/gtest.h>

#include <string>

#include "game/game_manager.h"
#include "platform/scene_object.h"
#include "support/game_harness.h"

namespace {

using testing_support::GameHarness;

void ExpectStartScreen(GameManager& gm) {
  EXPECT_TRUE(gm.settingPanel->ActiveInHierarchy());
  EXPECT_TRUE(gm.touchToStart->ActiveInHierarchy());
  EXPECT_TRUE(gm.cp->ActiveInHierarchy());
  EXPECT_EQ(gm.soundBtn->LocalPosition(), platform::Vec3(-330, -900, 0));
  EXPECT_EQ(gm.vibrationBtn->LocalPosition(), platform::Vec3(0, -900, 0));
  EXPECT_EQ(gm.snsBtn->LocalPosition(), platform::Vec3(330, -900, 0));
  EXPECT_EQ(gm.touchToStart->LocalPosition(), platform::Vec3(0, -600, 0));
  EXPECT_EQ(gm.cp->LocalPosition(), platform::Vec3(-330, 400, 0));
}

TEST(StartScreen, TheFiveElementsAreWhereTheyBelongAtEveryFrameRate) {
  for (int fps : {30, 45, 59, 60, 61, 90, 120}) {
    SCOPED_TRACE(std::to_string(fps) + " fps");
    GameHarness h;
    h.world.Clock().SetTargetFrameRate(fps);  // every helper's frame is 1 / fps
    GameManager& gm = h.Gm();
    h.Frames(fps / 2);
    ExpectStartScreen(gm);

    h.Press();
    h.Seconds(1.0);
    EXPECT_FALSE(gm.settingPanel->ActiveInHierarchy()) << "the three buttons go with the panel";
    EXPECT_FALSE(gm.touchToStart->ActiveInHierarchy());
    ASSERT_TRUE(gm.cp->ActiveInHierarchy());
    EXPECT_EQ(gm.cp->LocalPosition(), platform::Vec3(-1500, 400, 0)) << "out of view while running";
    for (const platform::SceneObject* button : {gm.soundBtn, gm.vibrationBtn, gm.snsBtn}) {
      EXPECT_EQ(button->LocalPosition().y, -1500) << button->Name();
    }
    // Held on, the try ends (cleared or lost) and the stage is reset; until
    // then the button stays away, over the run, the ending and the death.
    int framesInView = 0;
    ASSERT_TRUE(h.RunUntil(
        [&] {
          if (h.StageEvents("start").size() == 2) return true;
          framesInView += gm.cp->LocalPosition().x != -1500;
          return false;
        },
        30));
    EXPECT_EQ(framesInView, 0);
    ExpectStartScreen(gm);
  }
}

}  // namespace
