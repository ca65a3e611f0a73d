/*
 * Checks the settings panel from the outside: a preference is stored or a seed set, the panel is
 * started, a button method is called, and the sprites, volumes, stored values, haptic results and
 * opened pages are compared. Each test builds its own world through the Panel fixture, so no
 * preference carries over from one test to the next. Whatever should affect the panel's first
 * state has to be put in the world before Start.
 */
#include <gtest/gtest.h>

#include "build_settings.h"
#include "platform/openal/openal_audio.h"
#include "platform/haptics.h"
#include "platform/ui_image.h"
#include "platform/url_opener.h"
#include "platform/world.h"
#include "shell/setting.h"
#include "shell/vibration.h"

namespace {

using platform::Sprite;

// The panel with its three icons, three audio sources and the sprite lists.
struct Panel {
  // Declared first because members are initialised in declaration order and both services below
  // are created from this world.
  platform::World world{7};
  platform::RecordingUrlOpener& urls = world.AddService(std::make_unique<platform::RecordingUrlOpener>(world));
  platform::RecordingHaptics& haptics = world.AddService(std::make_unique<platform::RecordingHaptics>(world.GetTrace()));
  Setting* setting = nullptr;

  Panel() { platform::InstallAudio(world, true); }
  // Kept apart from the constructor so that a test can store preferences or reseed the generator
  // before the Setting component exists.
  void Start() {
    platform::SceneObject& root = world.CreateObject("settingPanel");
    Setting& s = root.AddComponent<Setting>();
    s.soundImg = &world.CreateObject("soundBtn", &root).AddComponent<platform::Image>();
    s.vibrationImg = &world.CreateObject("vibrationBtn", &root).AddComponent<platform::Image>();
    s.snsBtnImage = &world.CreateObject("snsBtn", &root).AddComponent<platform::Image>();
    s.snsImageList = {Sprite{"sns_photo"}, Sprite{"sns_video"}, Sprite{"sns_chat"}};
    // Off comes before on in both lists, so a stored 0 or 1 matches the index of its icon.
    s.soundImageList = {Sprite{"sound_off"}, Sprite{"sound_on"}};
    s.vibrationImageList = {Sprite{"vibration_off"}, Sprite{"vibration_on"}};
    s.sound = &world.CreateObject("bgm", &root).AddComponent<platform::AudioSource>();
    s.sound2 = &world.CreateObject("sfx", &root).AddComponent<platform::AudioSource>();
    s.sound3 = &world.CreateObject("voice", &root).AddComponent<platform::AudioSource>();
    setting = &s;
    world.RunFrame(1.0 / 60);
  }
  // One sum covers all three sources: 3.0 means each is at full volume, 0.0 that none was left
  // playing.
  float Volumes() const { return setting->sound->Volume() + setting->sound2->Volume() + setting->sound3->Volume(); }
};

TEST(Setting, FirstLaunchShowsBothOnAndPlaysAtFullVolume) {
  Panel p;
  p.Start();
  EXPECT_EQ(p.setting->soundImg->GetSprite().name, "sound_on");
  EXPECT_EQ(p.setting->vibrationImg->GetSprite().name, "vibration_on");
  EXPECT_EQ(p.Volumes(), 3.0f);
  EXPECT_TRUE(PlayHapticIfAllowed(p.world, platform::HapticKind::kLight));
}

TEST(Setting, SoundToggleStoresAndMutesAndAnOddStoredValueCountsAsOn) {
  Panel p;
  p.world.Prefs().SetInt("sound", 5);
  p.Start();
  EXPECT_EQ(p.setting->soundImg->GetSprite().name, "sound_on");
  EXPECT_EQ(p.Volumes(), 3.0f);
  // The stored 5 counts as on, so the first press writes 0 and the second writes 1; the 5 does not
  // come back.
  p.setting->SoundBtn();
  EXPECT_EQ(p.world.Prefs().GetInt("sound", -1), 0);
  EXPECT_EQ(p.setting->soundImg->GetSprite().name, "sound_off");
  EXPECT_EQ(p.Volumes(), 0.0f);
  p.setting->SoundBtn();
  EXPECT_EQ(p.world.Prefs().GetInt("sound", -1), 1);
  EXPECT_EQ(p.Volumes(), 3.0f);
}

TEST(Setting, VibrationOffSilencesEveryHapticUntilTheStoreForgetsIt) {
  Panel p;
  p.world.Prefs().SetInt("vibration", 0);
  p.Start();
  EXPECT_EQ(p.setting->vibrationImg->GetSprite().name, "vibration_off");
  EXPECT_FALSE(PlayHapticIfAllowed(p.world, platform::HapticKind::kHeavy));
  EXPECT_TRUE(p.haptics.Played().empty());
  p.world.Prefs().DeleteAll();  // the store cleared while the panel still shows off
  EXPECT_TRUE(PlayHapticIfAllowed(p.world, platform::HapticKind::kHeavy));
  EXPECT_EQ(p.setting->vibrationImg->GetSprite().name, "vibration_off");
  // The press flips what the panel shows, not what the store holds: the key is gone, which counts
  // as on for haptics, yet the result is 1 because the panel was showing off.
  p.setting->VibrationBtn();
  EXPECT_EQ(p.world.Prefs().GetInt("vibration", -1), 1);
  EXPECT_EQ(p.setting->vibrationImg->GetSprite().name, "vibration_on");
  p.world.Prefs().SetInt("vibration", 2);  // only exactly 1 plays
  EXPECT_FALSE(PlayHapticIfAllowed(p.world, platform::HapticKind::kHeavy));
}

TEST(Setting, TheSocialIconAndThePageOpenedBelongToTheSameNetwork) {
  const char* pages[] = {build_settings::kSocialInstagram, build_settings::kSocialYoutube,
                         build_settings::kSocialFacebook};
  const char* icons[] = {"sns_photo", "sns_video", "sns_chat"};
  bool seen[3] = {};
  for (uint64_t seed = 1; seed < 40; ++seed) {
    Panel p;
    // Must precede Start, after which RandomSns is already chosen; seeds 1 to 39 together have to
    // produce all three networks.
    p.world.Rng().Seed(seed);
    p.Start();
    const int n = p.setting->RandomSns;
    // These bounds stop the test before n indexes the three-element arrays below.
    ASSERT_GE(n, 0);
    ASSERT_LT(n, 3);
    seen[n] = true;
    EXPECT_EQ(p.setting->snsBtnImage->GetSprite().name, icons[n]);
    p.setting->SnsBtn();
    ASSERT_EQ(p.urls.Opened().size(), 1u);
    EXPECT_EQ(p.urls.Opened()[0], pages[n]);
  }
  EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}

}  // namespace
