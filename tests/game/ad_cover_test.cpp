// Full-screen ads over the whole game, played with real presses: while an ad
// covers the game no game time passes (the fever offer, the death sequence,
// the keep-score countdown and the course stand still) and the game goes on
// where it was once the ad closes; a reward granted under the video is not
// lost to the reset; and the ad's card takes a script's taps as it takes the
// mouse's.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/input_script.h"
#include "build_settings.h"
#include "game/game_manager.h"
#include "platform/ad_card_layout.h"
#include "platform/desktop/simulated_ad_network.h"
#include "platform/ui_button.h"
#include "platform/ui_canvas.h"
#include "platform/ui_image.h"
#include "platform/ui_system.h"
#include "platform/ui_text.h"
#include "player/player_control.h"
#include "services/ads_manager.h"
#include "support/game_harness.h"

namespace {

using testing_support::GameHarness;
using testing_support::HarnessOptions;

HarnessOptions AtStage(int stage, int score = 0) {
  HarnessOptions o;
  o.prefs = {{"clear", 1}, {"stage", stage}, {"score", score}};
  return o;
}

// Holds the finger down until the character dies, then lifts it.
void RunIntoDeath(GameHarness& h) {
  ASSERT_TRUE(h.HoldUntil([&] { return !h.StageEvents("death").empty(); }, 30.0)) << "no death";
  h.Lift();
}

platform::Quat FirstPatternRotation(GameHarness& h) { return h.Gm().wallList.at(0)->Rotation(); }

// After a death from stage 5 on, the reset's interstitial covers the game's
// new start screen: the fever offer's countdown waits for the player. Stage 6,
// because a finger held from the start dies on its course (stage 5's clears).
TEST(AdCover, FeverOfferAndCourseStandStillUnderAnInterstitial) {
  GameHarness h(AtStage(6));
  GameManager& gm = h.Gm();
  h.Ads().closesItself = false;
  h.Seconds(31);  // past the pacing's 30 s interval
  RunIntoDeath(h);
  ASSERT_TRUE(h.RunUntil([&] { return h.Ads().IsCovering(); }, 3.0)) << "no interstitial after the reset";
  ASSERT_TRUE(gm.feverRvBtn->ActiveInHierarchy());

  const std::string text = gm.feverCount->GetText();
  const double gameTime = h.world.Clock().GameTime();
  const platform::Quat turn = FirstPatternRotation(h);
  h.Seconds(5);  // the close button came after 3 s; the player took longer
  EXPECT_EQ(gm.feverCount->GetText(), text);
  EXPECT_EQ(h.world.Clock().GameTime(), gameTime);
  EXPECT_EQ(FirstPatternRotation(h), turn) << "the course turned under the ad";
  EXPECT_FLOAT_EQ(gm.feverRvBtn->LocalScale().x, 1.0f);

  // Closed: the countdown runs its 180 ticks from where it stood, so the
  // offer is still there to take.
  ASSERT_TRUE(h.Ads().Close());
  ASSERT_TRUE(h.RunUntil([&] { return !h.Ads().IsCovering(); }, 1.0));
  EXPECT_TRUE(gm.feverRvBtn->ActiveInHierarchy());
  EXPECT_FLOAT_EQ(gm.feverRvBtn->LocalScale().x, 1.0f);
  std::vector<std::string> texts = {gm.feverCount->GetText()};
  for (int frame = 0; frame < 200; ++frame) {
    h.Frames(1);
    if (gm.feverCount->GetText() != texts.back()) texts.push_back(gm.feverCount->GetText());
  }
  EXPECT_EQ(texts.front(), text);
  EXPECT_EQ(texts.size(), 181u) << texts.back();
  EXPECT_EQ(texts.back(), "0 : 0");
  EXPECT_NE(FirstPatternRotation(h), turn) << "the course turns again";
}

// The keep-score video is watched during the death sequence: the sequence
// waits under it, the reward arrives before the reset, and the reset keeps
// the score the reward brought back.
TEST(AdCover, DeathSequenceWaitsUnderTheKeepScoreVideoAndTheKeptScoreSurvivesTheReset) {
  GameHarness h(AtStage(6, 50001));
  GameManager& gm = h.Gm();
  ASSERT_TRUE(h.RunUntil([&] { return h.Ads().IsRewardedReady(""); }, 5.0));
  h.Ads().closesItself = false;
  RunIntoDeath(h);
  const double deathAt = h.StageEvents("death").front()["t"];
  const int kept = h.world.Prefs().GetInt("keepscore", 0);
  ASSERT_GT(kept, 50000);
  ASSERT_TRUE(h.RunUntil([&] { return gm.KeepScoreParent->ActiveInHierarchy(); }, 1.0)) << "no offer";

  const size_t starts = h.StageEvents("start").size();
  h.Tap(*h.world.Find("KeepScoreBtn")->GetComponent<platform::Button>());
  ASSERT_TRUE(h.RunUntil([&] { return h.Ads().IsCovering() && gm.score == kept; }, 1.0))
      << "the reward did not arrive under the video";
  const std::string sprite = gm.keepScoreCountImage->GetSprite().name;
  const double gameTime = h.world.Clock().GameTime();
  h.Seconds(5);
  EXPECT_EQ(h.StageEvents("start").size(), starts) << "the stage restarted under the video";
  EXPECT_TRUE(gm.gameoverPanel->ActiveSelf());
  EXPECT_EQ(gm.keepScoreCountImage->GetSprite().name, sprite);
  EXPECT_EQ(h.world.Clock().GameTime(), gameTime);

  // Closed: the rest of the sequence runs on game time as if no time had
  // passed, and the reset reloads the score the reward restored.
  ASSERT_TRUE(h.Ads().Close());
  ASSERT_TRUE(h.RunUntil([&] { return h.StageEvents("start").size() > starts; }, 3.0));
  const auto restart = h.StageEvents("start").back();
  EXPECT_NEAR(restart["t"].get<double>() - deathAt, 1.4, 0.05);
  EXPECT_EQ(restart["score"], kept);
  EXPECT_EQ(gm.score, kept);
  EXPECT_EQ(h.world.Prefs().GetInt("score", 0), kept);
}

// The desktop's simulated card, closed by a script's tap as by the mouse:
// both reach it through the world's input. Presses under the card never
// reach the game.
TEST(AdCover, ScriptTapsReachTheAdCardAndNeverTheGame) {
  platform::SimulatedAdNetwork* network = nullptr;
  HarnessOptions o = AtStage(1);
  o.installAds = [&network](platform::World& world) -> platform::AdMediation& {
    network = &world.AddService(std::make_unique<platform::SimulatedAdNetwork>(world));
    return *network;
  };
  GameHarness h(o);
  ASSERT_TRUE(h.RunUntil([&] { return network->IsInterstitialReady(build_settings::kAdInterstitialUnit); }, 5.0));
  AdsManager::instance()->ShowInterstitial();
  ASSERT_TRUE(h.RunUntil([&] { return network->IsCovering(); }, 1.0));

  const platform::UiSystem& ui = *h.world.Service<platform::UiSystem>();
  const platform::Vec2 pixels(static_cast<float>(ui.ScreenWidth()), static_cast<float>(ui.ScreenHeight()));
  const float scale = std::min(pixels.x / platform::Canvas::kReferenceWidth, pixels.y / platform::Canvas::kReferenceHeight);
  const platform::Vec2 close = platform::LayoutAdCard(pixels / scale).closeCentre;
  // At 1 s the close button is not there yet; the centre press is on the
  // card, not on the game's touch surface; at 3.5 s the tap closes it.
  const double shownAt = h.world.Clock().RealTime();
  const std::string tapClose = "tap " + std::to_string(close.x) + " " + std::to_string(close.y) + "\n";
  const app::InputScript script = app::ParseInputScript(std::to_string(shownAt + 1) + " " + tapClose +
                                                        std::to_string(shownAt + 1.5) + " down\n" +
                                                        std::to_string(shownAt + 2) + " up\n" +
                                                        std::to_string(shownAt + 3.5) + " " + tapClose);
  ASSERT_TRUE(script.Ok()) << script.error;
  app::ScriptPlayer player(script.events);
  auto hiddenEvents = [&] {
    int n = 0;
    for (const auto& e : h.Events("ad")) n += e["op"] == "hidden" ? 1 : 0;
    return n;
  };
  double hiddenAt = -1;
  while (!player.Done() || h.world.GetInput().HasQueued()) {
    for (platform::InputEvent& e : player.TakeFrame(h.world.Clock().RealTime() + 1.0 / 60))
      h.world.GetInput().Queue(std::move(e));
    h.Frames(1);
    if (hiddenAt < 0 && hiddenEvents() > 0) hiddenAt = h.world.Clock().RealTime() - shownAt;
    EXPECT_FALSE(h.Gm().isStart) << "a press under the card reached the game";
  }
  h.Frames(2);
  EXPECT_EQ(hiddenEvents(), 1);
  EXPECT_NEAR(hiddenAt, 3.5, 0.05) << "the card closed at the wrong tap, or by itself";
  EXPECT_FALSE(network->IsCovering());
}

}  // namespace
