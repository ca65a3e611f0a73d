// The game scene: the checks on the world, the roots in start-up order and
// the parts made in turn. Index:
//   WallPalette, ConfettiColours   the course's colours
//   BuildServices                  ads, interstitial timing, analytics, IAP
//   BuildAudio                     music and the effect sources
//   BuildGameScene                 the parts in order, then start-up
// The other parts have files of their own: game_scene_course.cpp (track,
// character, sea, lights), game_scene_ending.cpp, game_scene_cameras.cpp,
// game_scene_ui.cpp; game_scene_parts.h holds the world's layout.
#include "content/game_scene.h"


#include "content/game_scene_parts.h"
#include "content/physics_layers.h"
#include "content/volume_link.h"
#include "game/game_manager.h"
#include "platform/ad_mediation.h"
#include "platform/analytics.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/ui_system.h"
#include "platform/fail.h"
#include "platform/world.h"
#include "services/ads_manager.h"
#include "services/facebook_manager.h"
#include "services/iap_manager.h"
#include "services/retention.h"
#include "services/time_interstitial_shower.h"
#include "shell/quit.h"

namespace content {

using platform::Color;
using scene_parts::MaterialPtr;

namespace scene_parts {

namespace {

SharedLooks MakeSharedLooks(std::vector<MaterialPtr>& keep) {
  SharedLooks looks;
  looks.floor = Look(keep, "Floor", Color(0.55f, 0.6f, 0.68f));
  looks.water = Look(keep, "Water", Color(0.1f, 0.45f, 0.8f, 0.85f), false, true);
  looks.shark = Look(keep, "Shark", Color(0.35f, 0.4f, 0.48f));
  looks.character = Look(keep, "Character", Color(0.98f, 0.98f, 1.0f));
  looks.ball = Look(keep, "Ball", Color(1.0f, 1.0f, 1.0f));
  looks.line = Look(keep, "Line", Color(1.0f, 1.0f, 1.0f));
  return looks;
}

}  // namespace

std::vector<Color> ConfettiColours() {
  std::vector<Color> colours;
  for (const MaterialPtr& m : WallPalette()) colours.push_back(m->color);
  return colours;
}

void BuildServices(SceneBuild& b) {
  World& world = b.world;
  SceneObject& services = b.services;
  AdsManager& ads = Make(world, "AdsManager", &services).AddComponent<AdsManager>();
  ads.interstitialAdUnitId = b.options.interstitialAdUnitId;
  ads.rewardedAdUnitId = b.options.rewardedAdUnitId;
  ads.bannerAdUnitId = b.options.bannerAdUnitId;
  TimeInterstitialShower& shower =
      Make(world, "TimeInterstitialShower", &services).AddComponent<TimeInterstitialShower>();
  shower.interval = b.options.interstitialInterval;
  // The back key (Escape, or a phone's back button) quits, no confirmation.
  Make(world, "BackKey", &services).AddComponent<Quit>();
  SceneObject& analytics = Make(world, "FacebookManager", &services);
  // Retention first: its creation stamps the install day that every event reads.
  Retention& retention = analytics.AddComponent<Retention>();
  FacebookManager& facebook = analytics.AddComponent<FacebookManager>();
  facebook.Retention = &retention;
  IAPManager& iap = Make(world, "IAPManager", &services).AddComponent<IAPManager>();
  b.scene.ads = &ads;
  b.scene.interstitialShower = &shower;
  b.scene.facebook = &facebook;
  b.scene.retention = &retention;
  b.scene.iap = &iap;
}

Speakers BuildAudio(SceneBuild& b) {
  World& world = b.world;
  GameManager& gm = b.gm;
  const GameSceneSounds& sounds = b.options.sounds;
  platform::AudioSystem& audio = world.Require<platform::AudioSystem>("BuildGameScene");
  SceneObject& speakers = Make(world, "Audio", &b.stage);
  platform::AudioSource& music =
      Make(world, "Music", &speakers).AddComponent<platform::AudioSource>(audio.LoadClip(sounds.music));
  music.SetLoop(true);
  music.SetVolume(0.6f);
  platform::AudioSource& blockSound = Make(world, "BlockSound", &speakers).AddComponent<platform::AudioSource>();
  gm.blockClip = audio.LoadClip(sounds.wallBreak);
  gm.successClip = audio.LoadClip(sounds.stageClear);
  platform::AudioSource& scoreSound =
      Make(world, "ScoreSound", &speakers).AddComponent<platform::AudioSource>(audio.LoadClip(sounds.scoreTower));
  platform::AudioSource& feverSound =
      Make(world, "FeverSound", &speakers).AddComponent<platform::AudioSource>(audio.LoadClip(sounds.fever));
  // A single cue at fever start, as loud as the wall breaks it comes among.
  feverSound.Object().AddComponent<VolumeLink>().leader = &blockSound;
  gm.blockSound = &blockSound;
  gm.scoreSound = &scoreSound;
  b.scene.music = &music;
  return {music, blockSound, scoreSound, feverSound};
}

}  // namespace scene_parts

std::vector<MaterialPtr> WallPalette() {
  // No reds or oranges: those are the deadly blocks' colour, which also carry
  // a darker stripe for players who cannot tell the hues apart.
  const std::pair<const char*, Color> colours[] = {
      {"WallYellow", Color(1.0f, 0.86f, 0.1f)},  {"WallCyan", Color(0.1f, 0.88f, 1.0f)},
      {"WallLime", Color(0.55f, 0.95f, 0.2f)},   {"WallSky", Color(0.35f, 0.55f, 1.0f)},
      {"WallViolet", Color(0.7f, 0.45f, 1.0f)},  {"WallPink", Color(1.0f, 0.5f, 0.9f)},
      {"WallMint", Color(0.35f, 1.0f, 0.75f)},
  };
  std::vector<MaterialPtr> out;
  for (const auto& [name, colour] : colours) out.push_back(std::make_shared<const platform::Material>(platform::Material{name, colour}));
  return out;
}

GameScene BuildGameScene(platform::World& world, const GameSceneOptions& options) {
  using namespace scene_parts;
  platform::PhysicsWorld& physics = world.Require<platform::PhysicsWorld>("BuildGameScene");
  ApplyLayerRules(physics);
  // Nothing anything can meet lies under the water (the character's feet
  // never go below the track, the ending's floor is above it): blocks flying
  // off a burst wall and falling through it stop costing collision work.
  physics.SetOutOfReachBelow(kWaterY);
  world.Require<platform::AudioSystem>("BuildGameScene");
  world.Require<platform::AnalyticsSdk>("BuildGameScene");
  world.Require<platform::AdMediation>("BuildGameScene");
  platform::Require(options.patterns != nullptr, "BuildGameScene", "no pattern templates given");
  if (!world.Service<platform::UiSystem>()) platform::InstallUi(world);

  GameScene scene;
  scene.patterns = options.patterns;
  const SharedLooks looks = MakeSharedLooks(scene.materials);

  // Every root is made hidden and shown at the end in start-up order, so no
  // component is created before the references it reads are set.
  SceneObject& services = Hidden(Make(world, "Services", nullptr));
  SceneObject& stage = Hidden(Make(world, "Stage", nullptr));
  SceneObject& gmObject = Hidden(Make(world, "GameManager", nullptr));
  GameManager& gm = gmObject.AddComponent<GameManager>();
  scene.gameManager = &gm;
  SceneBuild b{world, options, scene, gm, services, stage, looks};

  BuildServices(b);
  BuildTrack(b);
  const CharacterParts character = BuildCharacter(b);
  BuildSeaAndSharks(b);
  BuildCelebrations(b);
  BuildLights(b);
  BuildEndingArea(b, character);
  platform::CameraBrain& brain = BuildCameras(b, character.object);
  const Speakers speakers = BuildAudio(b);
  BuildUi(b, character, brain, speakers);

  gm.ColorList = WallPalette();
  for (const MaterialPtr& m : gm.ColorList) scene.materials.push_back(m);

  services.SetActive(true);
  stage.SetActive(true);
  if (options.playMusic) speakers.music.Play();
  gmObject.SetActive(true);
  return scene;
}

}  // namespace content
