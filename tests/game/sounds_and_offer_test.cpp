// The run's sounds, the fever offer's countdown and button, and the start
// screen's slide-out, on the game scene.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/game_manager.h"
#include "platform/audio.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "player/player_control.h"
#include "support/game_harness.h"

namespace {

using testing_support::GameHarness;
using testing_support::HarnessOptions;

// A short silent clip, so that plays show up in the trace under its name.
std::shared_ptr<platform::AudioClip> Clip(const std::string& name) {
  auto clip = std::make_shared<platform::AudioClip>();
  clip->name = name;
  clip->sampleRate = 44100;
  clip->channels = 1;
  clip->samples.assign(4410, 0);
  return clip;
}

// Shared scene for the sound tests. The wall patterns are hidden so that breaks come from the
// tests' own BlockSoundPlay calls, and the clips get names so that Plays can tell one sound from
// another in the trace.
class SoundsTest : public ::testing::Test {
 protected:
  SoundsTest() {
    h.Frames(2);
    for (platform::SceneObject* pattern : h.Gm().wallList) pattern->SetActive(false);
    h.Gm().blockClip = Clip("break");
    h.Gm().successClip = Clip("success");
  }
  // Counts over the whole trace since the harness was built, so a test that triggers the same clip
  // several times has to compare against an earlier count.
  int Plays(const std::string& clip) {
    int n = 0;
    for (const auto& e : h.Events("sound")) n += e["clip"] == clip;
    return n;
  }
  float Pitch() { return h.Gm().blockSound->Pitch(); }

  GameHarness h;
};

TEST_F(SoundsTest, BreakSoundOnEverySecondBreakAndEveryFourthInFever) {
  struct Case {
    bool fever;
    int breaks;
    int sounds;
  };
  // Outside fever five breaks sound at the second and the fourth; in fever eight breaks sound at
  // the fourth and the eighth.
  for (const Case c : {Case{false, 1, 0}, Case{false, 2, 1}, Case{false, 5, 2}, Case{true, 3, 0}, Case{true, 4, 1},
                       Case{true, 8, 2}}) {
    h.Gm().isFever = c.fever;
    // Each case starts its count from nothing; the odd break left over from five would otherwise
    // bring the next sound forward.
    h.Gm().soundCount = 0;
    const int before = Plays("break");
    for (int i = 0; i < c.breaks; ++i) h.Gm().BlockSoundPlay();
    EXPECT_EQ(Plays("break") - before, c.sounds) << (c.fever ? "fever, " : "") << c.breaks << " breaks";
  }
  // Back to the normal step of two before the priming check: a count of 1 needs just one more
  // break here, but three more in fever.
  h.Gm().isFever = false;

  // Lifting the finger primes the counter: the first break after it sounds.
  h.Press();
  h.Lift();
  EXPECT_EQ(h.Gm().soundCount, 1);
  const int before = Plays("break");
  h.Gm().BlockSoundPlay();
  EXPECT_EQ(Plays("break") - before, 1);
  const auto last = h.Events("sound").back();
  EXPECT_EQ(last["oneshot"], true);
}

TEST_F(SoundsTest, PitchClimbsFromPointFourAndStopsJustPastOnePointFive) {
  ASSERT_FLOAT_EQ(Pitch(), 0.4f);
  // Each break adds 0.004, so ten give 0.4 + 0.04 = 0.44.
  for (int i = 0; i < 10; ++i) h.Gm().BlockSoundPlay();
  EXPECT_NEAR(Pitch(), 0.44f, 1e-4f);
  // 276 breaks in all: 0.4 + 276 * 0.004 = 1.504. The tolerance is far below one step, so stopping
  // a break early or late would show.
  for (int i = 10; i < 276; ++i) h.Gm().BlockSoundPlay();
  EXPECT_NEAR(Pitch(), 1.504f, 5e-4f);
  for (int i = 0; i < 50; ++i) h.Gm().BlockSoundPlay();
  EXPECT_NEAR(Pitch(), 1.504f, 5e-4f) << "no climb past the first step beyond 1.5";
}

TEST_F(SoundsTest, PitchFallsBackAfterOneAndAHalfRealSecondsWithTheFingerUp) {
  h.Press();
  h.Lift();
  // Set by hand so that the fall back to 0.4 can be seen.
  h.Gm().blockSound->SetPitch(1.0f);
  // Slow motion must not stretch the wait.
  h.world.Clock().SetScale(0.2);
  // The two waits bracket the limit: 1.4 s is short of it and 1.55 s is past it. At scale 0.2 only
  // 0.31 s of game time go by, so a wait on the game clock would still be pending.
  h.Seconds(1.4);
  EXPECT_FLOAT_EQ(Pitch(), 1.0f);
  h.Seconds(0.15);
  EXPECT_FLOAT_EQ(Pitch(), 0.4f);
  h.world.Clock().SetScale(1);

  // A press within the 1.5 s keeps the climbed pitch.
  h.Press();
  h.Lift();
  h.Gm().blockSound->SetPitch(1.0f);
  h.Seconds(1.0);
  // This press comes 1 s after the release. The next check is 2 s after it, when an uncancelled
  // wait would already have reset the pitch.
  h.Press();
  h.Seconds(1.0);
  EXPECT_FLOAT_EQ(Pitch(), 1.0f);
}

TEST_F(SoundsTest, SuccessAndScoreTowerSounds) {
  // Starts away from 1.0, so that the pitch checked below must come from SuccessSoundPlay itself.
  h.Gm().blockSound->SetPitch(1.3f);
  h.Gm().score = 7;
  h.Gm().SuccessSoundPlay();
  EXPECT_FLOAT_EQ(Pitch(), 1.0f);
  EXPECT_EQ(Plays("success"), 1);
  EXPECT_EQ(h.Events("sound").back()["pitch"], 1);
  EXPECT_EQ(h.world.Prefs().GetInt("score", 0), 7);

  h.Gm().scoreSound->SetClip(Clip("score"));
  h.Gm().ScoreSoundPlay();
  h.Gm().ScoreSoundPlay();
  EXPECT_EQ(Plays("score"), 2) << "each hit restarts it";
  EXPECT_EQ(h.Events("sound").back()["oneshot"], false);
}

// The countdown starts inside the scene's build; one tick per frame.
TEST(FeverOffer, CountdownTextsRunOneTickPerFrameWithoutLeadingZeros) {
  HarnessOptions o;
  o.prefs = {{"stage", 5}};
  GameHarness h(o);
  GameManager& gm = h.Gm();
  // Read before any frame runs, since the first tick already replaces the start text.
  std::vector<std::string> texts = {gm.feverCount->GetText()};
  for (int frame = 0; frame < 200; ++frame) {
    h.Frames(1);
    // Only changes are kept, so the frames left after the last tick add no entries.
    if (gm.feverCount->GetText() != texts.back()) texts.push_back(gm.feverCount->GetText());
  }
  ASSERT_EQ(texts.size(), 181u) << "the start text and 180 ticks";
  EXPECT_EQ(texts[0], "3 : 00");
  EXPECT_EQ(texts[1], "2 : 59");
  // Entry n shows 180 - n seconds: entry 50 is 130 s, or 2 : 10, and entry 51 is 129 s, whose
  // seconds are written as a bare 9.
  EXPECT_EQ(texts[50], "2 : 10");
  EXPECT_EQ(texts[51], "2 : 9");
  EXPECT_EQ(texts[60], "2 : 0");
  EXPECT_EQ(texts[61], "1 : 59");
  EXPECT_EQ(texts[180], "0 : 0");
  EXPECT_NEAR(gm.feverRVGaze->FillAmount(), 0.01f, 1e-3f);

  // Then the button shrinks away in half a second.
  EXPECT_LT(gm.feverRvBtn->LocalScale().x, 1.0f);
  h.Seconds(0.5);
  EXPECT_FLOAT_EQ(gm.feverRvBtn->LocalScale().x, 0);
}

TEST(FeverOffer, TapGrantsNothingUntilTheRewardArrives) {
  HarnessOptions o;
  o.prefs = {{"stage", 5}};
  GameHarness h(o);
  // Set before any frame runs, so that no video is ready by the time of the tap.
  h.Ads().loadsSucceed = false;
  // 2.5 s is about 150 frames of the 180 ticks, so the countdown is still running and the button
  // can be tapped.
  h.Seconds(2.5);
  GameManager& gm = h.Gm();
  ASSERT_TRUE(gm.feverRvBtn->ActiveInHierarchy());
  const platform::Button& button = *gm.feverRvBtn->GetComponent<platform::Button>();

  // No video loaded: the flag stays up and nothing else happens.
  h.Tap(button);
  h.Frames(5);
  EXPECT_TRUE(gm.isStartFever);
  EXPECT_FALSE(gm.isFever);
  EXPECT_TRUE(gm.settingPanel->ActiveSelf());
  EXPECT_FALSE(gm.isStart) << "the tap belongs to the button, not the touch surface";
}

TEST(FeverOffer, TapWithAVideoLoadedStartsTheRewardedFever) {
  HarnessOptions o;
  o.prefs = {{"stage", 5}};
  GameHarness h(o);
  h.Seconds(2.5);
  GameManager& gm = h.Gm();
  // A score other than zero, so that a reward that cleared or replaced it would show.
  gm.score = 3;
  h.Tap(*gm.feverRvBtn->GetComponent<platform::Button>());
  // The fever begins some frames after the tap, once the video has paid out its reward, so the
  // test waits for the flag.
  ASSERT_TRUE(h.RunUntil([&] { return gm.isFever; }, 1.0));
  h.Frames(2);
  EXPECT_FALSE(gm.isStartFever);
  EXPECT_FALSE(gm.settingPanel->ActiveSelf());
  EXPECT_FLOAT_EQ(h.Pc().Speed, 1.2f);
  EXPECT_EQ(gm.score, 3) << "a fever reward restores no score";
}

TEST_F(SoundsTest, FirstTouchSlidesTheStartScreenAwayAndTheNextResetPlacesItAgain) {
  GameManager& gm = h.Gm();
  h.Press();
  EXPECT_FALSE(gm.feverRvBtn->ActiveSelf());
  // Caught in the middle of the slide: each element only has to have left its start position in
  // the right direction.
  h.Seconds(0.3);
  EXPECT_LT(gm.soundBtn->LocalPosition().y, -900);
  EXPECT_LT(gm.cp->LocalPosition().x, -330);
  EXPECT_GT(gm.touchToStart->LocalPosition().x, 0);
  EXPECT_LT(gm.vibrationBtn->LocalPosition().y, -900);
  EXPECT_TRUE(gm.settingPanel->ActiveSelf());

  // 0.55 s after the press the panel is already hidden, although some of its buttons have not
  // reached their targets yet.
  h.Seconds(0.25);
  EXPECT_FALSE(gm.settingPanel->ActiveSelf());
  EXPECT_FALSE(gm.touchToStart->ActiveSelf());
  // The later slides were still running when the panel was put back: they
  // finish at their targets.
  h.Seconds(0.5);
  EXPECT_FLOAT_EQ(gm.vibrationBtn->LocalPosition().x, 0);
  EXPECT_FLOAT_EQ(gm.vibrationBtn->LocalPosition().y, -1500);
  EXPECT_FLOAT_EQ(gm.snsBtn->LocalPosition().x, 330);
  EXPECT_FLOAT_EQ(gm.snsBtn->LocalPosition().y, -1500);

  h.Lift();
  gm.Reset();
  h.Frames(3);
  EXPECT_TRUE(gm.settingPanel->ActiveSelf());
  EXPECT_TRUE(gm.touchToStart->ActiveSelf());
  // The start layout. The vibration button, for example, has to come back from -1500 to -900,
  // which shows that the reset undoes the finished slides.
  const struct {
    platform::SceneObject* element;
    float x, y;
  } starts[] = {{gm.soundBtn, -330, -900},
                {gm.vibrationBtn, 0, -900},
                {gm.snsBtn, 330, -900},
                {gm.touchToStart, 0, -600},
                {gm.cp, -330, 400}};
  for (const auto& s : starts) {
    EXPECT_FLOAT_EQ(s.element->LocalPosition().x, s.x) << s.element->Name();
    EXPECT_FLOAT_EQ(s.element->LocalPosition().y, s.y) << s.element->Name();
  }
}

}  // namespace
