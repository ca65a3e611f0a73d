/*
 * Builds the whole game scene in a headless world and checks that it is wired up and answers
 * input. SceneFixture registers recording services, runs the start-up hook, then builds the scene;
 * the tests read the game manager's fields, tap through the UI system and look at what the
 * services recorded. Two probes, one for ads and one for analytics, note during the build whether
 * services and game manager came up in the right order. The last tests check the ball's launch
 * arithmetic alone, then whole throws with their scores.
 */
#include "content/game_scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "build_settings.h"
#include "content/ball_thrower.h"
#include "content/pattern_templates.h"
#include "course/op.h"
#include "game/game_manager.h"
#include "platform/analytics.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/camera_brain.h"
#include "platform/openal/openal_audio.h"
#include "platform/device.h"
#include "platform/haptics.h"
#include "platform/http_client.h"
#include "platform/locale.h"
#include "platform/physics.h"
#include "platform/ui_button.h"
#include "platform/ui_pointer_surface.h"
#include "platform/ui_system.h"
#include "platform/url_opener.h"
#include "platform/virtual_camera.h"
#include "player/camera_control.h"
#include "player/player_control.h"
#include "services/cp_button.h"
#include "services/ads_manager.h"
#include "services/facebook_manager.h"
#include "services/iap_manager.h"
#include "services/reporting/tallybeat.h"
#include "services/time_interstitial_shower.h"
#include "shell/setting.h"
#include "support/test_ad_mediation.h"

namespace {

using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;

std::shared_ptr<const content::PatternTemplates> Templates() {
  // A local static, so the pattern files are read once and all fixtures share the same templates.
  static const std::shared_ptr<const content::PatternTemplates> templates = [] {
    content::PatternSetLoadResult loaded = content::LoadPatternSet(std::string(BURSTRUN_SOURCE_DIR) + "/assets/patterns");
    EXPECT_TRUE(loaded.Ok()) << loaded.error;
    return std::make_shared<const content::PatternTemplates>(content::MakePatternTemplates(loaded.set));
  }();
  return templates;
}

// What the game manager's creation found: it sends the first-launch "clear"
// event, so that event tells which services were registered at that moment.
struct StartupProbe {
  bool sdkStartedBeforeGameManager = false;
  bool servicesSeenByGameManager = false;
};

// Looks for the game manager at the moment the ads start up, then lets the test mediation carry on
// as usual.
class ProbeAds : public testing_support::TestAdMediation {
 public:
  ProbeAds(platform::World& world, StartupProbe& probe) : TestAdMediation(world), probe_(probe) {}
  void Initialize() override {
    // Read before the base class runs, so nothing that its start-up sets off can change the
    // answer.
    probe_.sdkStartedBeforeGameManager = GameManager::instance() == nullptr;
    TestAdMediation::Initialize();
  }

 private:
  StartupProbe& probe_;
};

class ProbeAnalytics : public platform::RecordingAnalytics {
 public:
  ProbeAnalytics(platform::World& world, StartupProbe& probe) : RecordingAnalytics(world), probe_(probe) {}

 protected:
  void SendEvent(const std::string& name, float value, const platform::AnalyticsParams& params) override {
    // Other events, and a "clear" sent while there is no game manager, leave the flag alone. It
    // therefore stays false if the expected event never comes, and the test fails.
    if (name == "clear" && GameManager::instance() != nullptr) {
      probe_.servicesSeenByGameManager = AdsManager::instance() && TimeInterstitialShower::instance() &&
                                         FacebookManager::instance() && IAPManager::instance();
    }
    // The event is passed on whatever its name, so the recording stays complete.
    RecordingAnalytics::SendEvent(name, value, params);
  }

 private:
  StartupProbe& probe_;
};

// A headless world with recording services, and the scene built in it.
struct SceneFixture {
  // Must stay the first member: both probe services keep a reference to it, and the world that
  // owns them is destroyed before it.
  StartupProbe probe;
  platform::World world{11};
  // Member initialisers run in declaration order and before the constructor body, so ads and
  // analytics are registered by the time the scene is built.
  ProbeAds& ads = world.AddService(std::make_unique<ProbeAds>(world, probe));
  ProbeAnalytics& analytics = world.AddService(std::make_unique<ProbeAnalytics>(world, probe));
  content::GameScene scene;

  SceneFixture() {
    world.AddService(std::make_unique<platform::RecordingHaptics>(world.GetTrace()));
    world.AddService(std::make_unique<platform::RecordingUrlOpener>(world));
    world.AddService(std::make_unique<platform::FakeDevice>());
    world.AddService(std::make_unique<platform::FixedLocale>("US"));
    world.AddService(std::make_unique<platform::RecordingHttpClient>(world));
    // The app's start-up hook, which runs before any scene.
    Quillon::Tallybeat::AfterSceneLoad(world);
    platform::InstallAudio(world, true);
    platform::InstallPhysics(world);
    content::GameSceneOptions options;
    options.patterns = Templates();
    // Comes last, because building the scene creates the game manager, which already needs the
    // services added above.
    scene = content::BuildGameScene(world, options);
  }
  GameManager& gm() const { return *scene.gameManager; }
  platform::UiSystem& ui() const { return *world.Service<platform::UiSystem>(); }
  // Presses and lifts at the element's own position through the UI system instead of calling its
  // handler. A button that is hidden or covered by another would not get the tap, so this also
  // tests the layout. No frame runs between press and lift.
  void Tap(const SceneObject& element) {
    const Vec3 p = element.Position();
    platform::PointerEvent e;
    e.position = Vec2(p.x, p.y);
    ui().PointerDown(e);
    ui().PointerUp(e);
  }
};

bool Inside(const SceneObject* object, const SceneObject* ancestor) {
  // The walk starts at the object itself, so an object counts as inside itself; a null object is
  // inside nothing.
  for (const SceneObject* o = object; o; o = o->Parent())
    if (o == ancestor) return true;
  return false;
}

TEST(GameScene, EveryReferenceIsSetAndTheFirstCourseStands) {
  SceneFixture f;
  GameManager& gm = f.gm();

  // Pairs of a name and a pointer to member let one loop check the fields and name the one that is
  // null. A reference added to the game manager has to be added here too.
  const std::pair<const char*, SceneObject* GameManager::*> objects[] = {
      {"WallParents", &GameManager::WallParents},
      {"defaultSmoke", &GameManager::defaultSmoke},
      {"SmokeParticle", &GameManager::SmokeParticle},
      {"FlameParticle", &GameManager::FlameParticle},
      {"GainParticle", &GameManager::GainParticle},
      {"feverWindParticle", &GameManager::feverWindParticle},
      {"endLine", &GameManager::endLine},
      {"Roulette", &GameManager::Roulette},
      {"bonusRoulette", &GameManager::bonusRoulette},
      {"nomalEnding", &GameManager::nomalEnding},
      {"bonusEnding", &GameManager::bonusEnding},
      {"SharkParents", &GameManager::SharkParents},
      {"WaterParticle", &GameManager::WaterParticle},
      {"startFloor", &GameManager::startFloor},
      {"celebrationParticle", &GameManager::celebrationParticle},
      {"gameoverPanel", &GameManager::gameoverPanel},
      {"changeBallPanel", &GameManager::changeBallPanel},
      {"settingPanel", &GameManager::settingPanel},
      {"cp", &GameManager::cp},
      {"startCelebrationParticle", &GameManager::startCelebrationParticle},
      {"soundBtn", &GameManager::soundBtn},
      {"vibrationBtn", &GameManager::vibrationBtn},
      {"snsBtn", &GameManager::snsBtn},
      {"touchToStart", &GameManager::touchToStart},
      {"feverRvBtn", &GameManager::feverRvBtn},
      {"KeepScoreParent", &GameManager::KeepScoreParent},
      {"keepGuardImg", &GameManager::keepGuardImg},
  };
  for (const auto& [name, field] : objects) EXPECT_NE(gm.*field, nullptr) << name;
  const std::pair<const char*, platform::Text* GameManager::*> texts[] = {
      {"scoreText", &GameManager::scoreText},
      {"CurrentStageText", &GameManager::CurrentStageText},
      {"NextStageText", &GameManager::NextStageText},
      {"currentScoreText", &GameManager::currentScoreText},
      {"bestScoreText", &GameManager::bestScoreText},
      {"targetScoreText", &GameManager::targetScoreText},
      {"rouletteScoreText", &GameManager::rouletteScoreText},
      {"TargetScoreEffectText", &GameManager::TargetScoreEffectText},
      {"feverCount", &GameManager::feverCount},
      {"keepScoreText", &GameManager::keepScoreText},
  };
  for (const auto& [name, field] : texts) EXPECT_NE(gm.*field, nullptr) << name;
  EXPECT_TRUE(gm.cameraControl && gm.playerControl && gm.player && gm.oP && gm.progressBar && gm.blockSound &&
              gm.scoreSound && gm.feverRVGaze && gm.keepScoreCountImage);
  EXPECT_EQ(gm.lightList.size(), 4u);
  EXPECT_GE(gm.ColorList.size(), 6u);
  EXPECT_LE(gm.ColorList.size(), 8u);
  for (const auto& colour : gm.ColorList) EXPECT_FALSE(colour->striped);
  // An ASSERT, since the lines below index the list and must not run on a shorter one.
  ASSERT_EQ(gm.keepScoreCountList.size(), 3u);
  EXPECT_EQ(gm.keepScoreCountList[2].name, "count_3");
  EXPECT_EQ(gm.keepScoreCountList[0].name, "count_1");
  // Hiding the overlay must hide the offer and its countdown with it.
  EXPECT_TRUE(Inside(gm.KeepScoreParent, gm.gameoverPanel));
  EXPECT_TRUE(Inside(&gm.keepScoreCountImage->Object(), gm.gameoverPanel));
  for (const auto field : OP::TemplateFields()) EXPECT_NE(gm.oP->*field, nullptr);

  PlayerControl& pc = *gm.playerControl;
  EXPECT_EQ(pc.Player, f.scene.character);
  EXPECT_TRUE(pc.PlayerAni && pc.cameraControl && pc.feverSound && pc.feverGaze && pc.feverGazeFill &&
              pc.warningImage);
  EXPECT_FALSE(pc.defaultGazeImage.Empty());
  EXPECT_FALSE(pc.defaultFeverImage.Empty());
  EXPECT_EQ(pc.Player->LocalScale(), Vec3(0.3f));
  EXPECT_TRUE(pc.Player->CompareTag("Player"));

  // The first course (stage 1: three patterns ending at z = 270) stands.
  ASSERT_EQ(gm.wallList.size(), 3u);
  EXPECT_FLOAT_EQ(gm.wallList.back()->Position().z, 270);
  // The character starts 60 before the last pattern's z of 270.
  EXPECT_FLOAT_EQ(pc.Player->Position().z, 210);
  EXPECT_EQ(gm.CurrentStageText->GetText(), "1");

  // The checks above hold as soon as the scene is built; the live camera is read after one frame
  // has run.
  f.world.RunFrame(1.0 / 60);
  CameraControl& cc = *gm.cameraControl;
  // Entries 1, 5 and 6 are used below, so a wrong count has to stop the test here.
  ASSERT_EQ(cc.CinemaCamList.size(), 7u);
  for (platform::VirtualCamera* cam : cc.CinemaCamList) EXPECT_NE(cam, nullptr);
  ASSERT_NE(cc.ctr, nullptr);
  ASSERT_NE(cc.Cam, nullptr);
  EXPECT_EQ(cc.Cam->LiveCamera(), cc.CinemaCamList[6]);
  EXPECT_EQ(cc.CinemaCamList[1]->FollowTarget(), f.scene.character);
  EXPECT_EQ(cc.CinemaCamList[5]->FollowTarget(), f.scene.character);
}

TEST(GameScene, ServicesAreCreatedBeforeTheGameManager) {
  SceneFixture f;
  EXPECT_TRUE(f.probe.sdkStartedBeforeGameManager);
  EXPECT_TRUE(f.probe.servicesSeenByGameManager);
  EXPECT_EQ(TimeInterstitialShower::instance()->interval, 30.0f);
  EXPECT_EQ(f.scene.facebook->Retention, f.scene.retention);
}

TEST(GameScene, PressesReachButtonsAndOtherwiseTheTouchSurface) {
  SceneFixture f;
  GameManager& gm = f.gm();
  f.world.RunFrames(2);
  auto pointAt = [](const SceneObject* o) { return Vec2(o->Position().x, o->Position().y); };
  EXPECT_EQ(f.ui().ElementAt(pointAt(gm.soundBtn)), gm.soundBtn->GetComponent<platform::Button>());
  // The cast gives null both for another kind of element and for no element, so this proves that
  // the touch surface takes the press.
  EXPECT_NE(dynamic_cast<platform::PointerSurface*>(f.ui().ElementAt(Vec2(0, 0))), nullptr);
  EXPECT_NE(dynamic_cast<platform::PointerSurface*>(f.ui().ElementAt(Vec2(300, -300))), nullptr);

  f.Tap(*gm.soundBtn);
  // The default of -1 tells a stored 0, sound off, from a setting that was never written.
  EXPECT_EQ(f.world.Prefs().GetInt("sound", -1), 0);
  EXPECT_EQ(f.scene.music->Volume(), 0.0f);
  // The music falls silent within the tap itself, while the fever sound is checked after the next
  // frame.
  f.world.RunFrame(1.0 / 60);
  EXPECT_EQ(gm.playerControl->feverSound->Volume(), 0.0f);
  f.Tap(*gm.vibrationBtn);
  EXPECT_EQ(f.world.Prefs().GetInt("vibration", -1), 0);
  // Neither tap on a button may also count as the touch that starts the run.
  EXPECT_FALSE(gm.isStart);

  // The fever offer's reward arrives through the ads and starts the rewarded fever.
  // Tapped within its three-second countdown, once the first rewarded video
  // (asked for a second after start-up) has loaded.
  gm.feverRvBtn->SetActive(true);
  f.world.RunSeconds(1.5);
  ASSERT_TRUE(f.ads.IsRewardedReady(f.scene.ads->rewardedAdUnitId));
  f.Tap(*gm.feverRvBtn);
  // The flag is up straight after the tap and down again within ten frames, once the reward has
  // come through.
  EXPECT_TRUE(gm.isStartFever);
  f.world.RunFrames(10);
  EXPECT_FALSE(gm.isStartFever);
  EXPECT_FALSE(gm.settingPanel->ActiveSelf());
  EXPECT_FLOAT_EQ(gm.playerControl->Speed, 1.2f);
}

TEST(GameScene, TheCrossPromotionButtonOpensTheShownGamesStorePage) {
  SceneFixture f;
  f.world.RunFrames(2);
  auto* button = f.gm().cp->GetComponent<Quillon::CPButton>();
  ASSERT_NE(button, nullptr);
  // The scene's clip folder, set before the button's creation picked a game.
  ASSERT_NE(button->_videoList, nullptr);
  EXPECT_EQ(button->_videoList->list.at(0).videoClip.path, "assets/videos/1.mp4");
  f.Tap(*f.gm().cp);
  const auto& opened = f.world.Service<platform::RecordingUrlOpener>()->Opened();
  ASSERT_EQ(opened.size(), 1u);
  // The fake device is a phone of the Android kind: the Android link of the drawn game.
  EXPECT_EQ(opened[0], build_settings::kPromotedGames[button->_mediaIndex].androidUrl);
}

// The arc reaches its aim at its top when the aim is higher, on a short hop
// of the least flight time otherwise.
TEST(BallThrow, LaunchVelocityReachesTheAim) {
  // The expected flight is the time to fall the height difference, sqrt(2h / g), unless that is
  // under the least time. The first aim is 6.9 - 0.7 = 6.2 higher, giving about 1.12 s, and the
  // second 2.0 higher, giving 0.64 s. The third is only 0.6 higher, which would take 0.35 s, so
  // the minimum of 0.55 s applies and the ball is no longer at its top there.
  struct Case {
    Vec3 from, to;
    float flight;     // seconds to the aim
    bool atTheTop;    // no vertical speed left there
  };
  const float g = 9.81f;
  const Case cases[] = {
      {{0.3f, 0.7f, 302}, {-2.25f, 6.9f, 311.4f}, std::sqrt(2 * 6.2f / g), true},
      {{0.3f, 0.7f, 302}, {0.75f, 2.7f, 311.4f}, std::sqrt(2 * 2.0f / g), true},
      {{0.3f, 0.7f, 302}, {2.25f, 1.3f, 311.4f}, 0.55f, false},
  };
  for (const Case& c : cases) {
    const Vec3 v = content::LaunchVelocity(c.from, c.to, g, 0.55f);
    const float t = c.flight;
    // Position after t seconds under constant gravity, worked out here independently of the
    // function under test.
    const Vec3 at = c.from + v * t - Vec3(0, 0.5f * g * t * t, 0);
    EXPECT_NEAR(glm::distance(at, c.to), 0, 1e-3f) << c.to.y;
    if (c.atTheTop) {
      // Vertical speed left at the aim. For the first case v.y is about 11.03, and 9.81 * 1.124
      // takes all of it away.
      EXPECT_NEAR(v.y - g * t, 0, 1e-3f) << c.to.y;
    }
  }
}

// Throws five balls one after another from the same spot and checks the level and slot each one
// scores. The first goes through the animator, which covers the path from the throw animation's
// release to the ball; the rest call the thrower directly.
TEST(BallThrow, EachReleaseSmashesTheAimedLevelAndDropsIntoTheAimedSlot) {
  SceneFixture f;
  GameManager& gm = f.gm();
  content::BallThrower& thrower = *f.scene.ballThrower;
  f.world.RunFrames(2);
  // Between the two lines, as during the ending walk.
  f.scene.character->SetPosition(Vec3(0, 0.45f, 302));
  // In the walk, as throws are, but standing still where the throws start.
  gm.playerControl->PlayerAni->SetBool("isWalk", true);
  gm.playerControl->Speed = 0;
  f.world.RunFrames(2);
  ASSERT_EQ(thrower.BallsInFlight(), 0);

  const int points[5] = {200, 400, 100, 500, 300};  // the aims' level order
  // One shorter than the list of points, so the two cycles drift apart: the fifth throw scores 300
  // with 4 % 4 = 0, the multiplier 10 again.
  const int multipliers[4] = {10, 7, 3, 2};
  for (int i = 0; i < 5; ++i) {
    // Both scores are cleared before each throw, so a ball that misses shows 0 and not the result
    // of the one before.
    gm.targetScore = 0;
    gm.rouletteScore = 0;
    if (i == 0) {
      gm.playerControl->PlayerAni->SetBool("isThrow", true);
    } else {
      thrower.Throw();
    }
    // Long enough for the release, the flight and the drop into the slot, so that each ball is
    // done before the next is thrown.
    f.world.RunSeconds(6);
    // An exact count also shows that the animation, whose flag the test leaves set after the first
    // throw, adds no throws of its own.
    EXPECT_EQ(thrower.Throws(), i + 1);
    EXPECT_EQ(gm.targetScore, points[i]) << "throw " << i;
    EXPECT_EQ(gm.rouletteScore, multipliers[i % 4]) << "throw " << i;
    EXPECT_EQ(thrower.BallsInFlight(), 0) << "parked after landing";
  }
}

}  // namespace
