#pragma once
// The game scene, assembled in code: every object and component of the game
// and every reference between them, made in the start-up order the game needs.
//
// Before calling, the world needs its backends: a PhysicsWorld, an AudioSystem,
// an AnalyticsSdk and an AdMediation (haptics and the URL opener are found
// when used). A UiSystem is installed when there is none. A missing backend is
// a programming error: BuildGameScene fails through platform::Fail (fail.h),
// naming the missing service.
//
// Start-up order:
//   1. the service components (AdsManager, TimeInterstitialShower,
//      FacebookManager with its Retention, IAPManager) are created, so their
//      instance() is set;
//   2. the world, the ending area, the cameras and the UI are shown (created);
//   3. the GameManager, made hidden while all its fields were set, is shown
//      last: its creation fills the pattern pool and lays out the first course.
#include <memory>
#include <string>
#include <vector>

#include "build_settings.h"
#include "platform/mesh_renderer.h"

namespace platform {
class AudioSource;
class Canvas;
class SceneObject;
class World;
}  // namespace platform

class AdsManager;
class CameraControl;
class FacebookManager;
class GameManager;
class IAPManager;
class OP;
class Player;
class PlayerControl;
class Retention;
class Setting;
class TimeInterstitialShower;

namespace content {

struct PatternTemplates;
class BallThrower;

// Sound files; a file that cannot be read gives a silent (null) clip and one
// log line from the loader.
struct GameSceneSounds {
  std::string wallBreak = "assets/sounds/break.wav";
  std::string stageClear = "assets/sounds/success.wav";
  std::string scoreTower = "assets/sounds/score.wav";
  std::string fever = "assets/sounds/fever.wav";
  std::string music = "assets/sounds/music.ogg";

  // The same clips in `folder` (the assets' sounds/ folder).
  static GameSceneSounds In(const std::string& folder) {
    return {folder + "/break.wav", folder + "/success.wav", folder + "/score.wav", folder + "/fever.wav",
            folder + "/music.ogg"};
  }
};

struct GameSceneOptions {
  // The 70 pattern templates; the scene keeps them alive.
  std::shared_ptr<const PatternTemplates> patterns;
  GameSceneSounds sounds;
  // Where the promoted games' clips are (1.mp4, 2.mp4, ...).
  std::string videoFolder = "assets/videos";
  std::string interstitialAdUnitId = build_settings::kAdInterstitialUnit;
  std::string rewardedAdUnitId = build_settings::kAdRewardedUnit;
  std::string bannerAdUnitId = build_settings::kAdBannerUnit;
  // Real seconds between full-screen ads; the first may come only after this
  // much play. 30 s keeps ads to about one per two or three short tries.
  float interstitialInterval = 30;
  // Camera blend until the first ending sets its own (real seconds): the same
  // 0.4 s the game keeps after every ending, so a death before the first
  // clear of a launch shows the splash and the sharks as soon as a later one
  // does (at 1 s they came into view only as the fade darkened).
  double initialBlendSeconds = 0.4;
  // Starts the looping music source at once.
  bool playMusic = true;
};

// What the scene is made of, for the app and the tests. The world owns every
// object; this keeps what the objects share and must outlive them.
struct GameScene {
  GameManager* gameManager = nullptr;
  PlayerControl* playerControl = nullptr;
  CameraControl* cameraControl = nullptr;
  Player* player = nullptr;
  OP* pool = nullptr;
  Setting* setting = nullptr;
  BallThrower* ballThrower = nullptr;
  AdsManager* ads = nullptr;
  TimeInterstitialShower* interstitialShower = nullptr;
  FacebookManager* facebook = nullptr;
  Retention* retention = nullptr;
  IAPManager* iap = nullptr;

  platform::SceneObject* character = nullptr;
  // The ending's balls, all parked (hidden) outside a throw.
  std::vector<platform::SceneObject*> balls;
  platform::SceneObject* walkLine = nullptr;
  platform::SceneObject* endLine = nullptr;
  // SCORE100 (bottom) to SCORE500 (top).
  std::vector<platform::SceneObject*> towerLevels;
  // X10, X7, X3, X2.
  std::vector<platform::SceneObject*> slots;
  platform::Canvas* canvas = nullptr;
  platform::AudioSource* music = nullptr;

  std::shared_ptr<const PatternTemplates> patterns;
  std::vector<std::shared_ptr<const platform::Material>> materials;
};

// The course's wall colours: bright, clearly apart from each other and from the
// deadly blocks' striped red.
std::vector<std::shared_ptr<const platform::Material>> WallPalette();

GameScene BuildGameScene(platform::World& world, const GameSceneOptions& options);

}  // namespace content
