#pragma once
// The game's central component: the state of the current try, the stored
// progress, the references to the scene's objects and UI, and the stage flow.
//
// Its operations live in four files, one per duty:
//   game_manager.cpp    creation, stage initialisation, reset, labels, lights
//   course_layout.cpp   laying out a course from the pattern pool
//   death.cpp           score bookkeeping, the death sequence, keep-score offer
//   fever_offer.cpp     the fever offer's countdown, the run's sounds, the
//                       start screen's slide-out
#include <memory>
#include <vector>

#include "course/pattern_queue.h"
#include "platform/audio.h"
#include "platform/component.h"
#include "platform/instance.h"
#include "platform/math.h"
#include "platform/mesh_renderer.h"
#include "platform/routine.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"

class CameraControl;
class PlayerControl;
class Player;
class OP;

class GameManager : public platform::Component, public platform::ClassInstance<GameManager> {
 public:
  static GameManager* Instance() { return instance(); }

  // Parent of the patterns of the current course (scene).
  platform::SceneObject* WallParents = nullptr;
  bool isShake = false;
  bool isFever = false;
  bool isThrow = false;
  bool isBonus = false;
  bool isStart = false;
  bool isWalk = false;
  bool isStartFever = false;
  // Index into ColorList, drawn for each course.
  int Color = 0;
  // Current stage, 1-based.
  int Stage = 1;
  // Distance along the track from the character's start to the progress goal.
  float currentProgressPoint = 0;
  // The character's start z.
  float startPos = 0;
  // Highest pattern index of the course: it has wallCount + 1 patterns.
  int wallCount = 3;
  CameraControl* cameraControl = nullptr;
  PlayerControl* playerControl = nullptr;
  Player* player = nullptr;
  OP* oP = nullptr;
  platform::Text* scoreText = nullptr;
  platform::SceneObject* defaultSmoke = nullptr;
  platform::SceneObject* SmokeParticle = nullptr;
  platform::SceneObject* FlameParticle = nullptr;
  platform::SceneObject* GainParticle = nullptr;
  platform::SceneObject* feverWindParticle = nullptr;
  platform::SceneObject* endLine = nullptr;
  std::vector<platform::SceneObject*> PatternList;
  std::vector<platform::SceneObject*> ScorePiecekList;
  platform::SceneObject* Roulette = nullptr;
  std::vector<platform::SceneObject*> bonusScorePiecekList;
  platform::SceneObject* bonusRoulette = nullptr;
  platform::SceneObject* nomalEnding = nullptr;
  platform::SceneObject* bonusEnding = nullptr;
  platform::Image* progressBar = nullptr;
  platform::Text* CurrentStageText = nullptr;
  platform::Text* NextStageText = nullptr;
  platform::AudioSource* blockSound = nullptr;
  platform::AudioSource* scoreSound = nullptr;
  std::shared_ptr<platform::AudioClip> blockClip;
  std::shared_ptr<platform::AudioClip> successClip;
  // Breaks since the break sound last played.
  int soundCount = 0;
  platform::SceneObject* SharkParents = nullptr;
  platform::SceneObject* WaterParticle = nullptr;
  platform::SceneObject* startFloor = nullptr;
  platform::SceneObject* celebrationParticle = nullptr;
  // Black overlay of the death sequence; carries a UI image.
  platform::SceneObject* gameoverPanel = nullptr;
  platform::SceneObject* changeBallPanel = nullptr;
  platform::SceneObject* settingPanel = nullptr;
  // The cross-promotion button.
  platform::SceneObject* cp = nullptr;
  // Cycles 1, 2, 3 from one cleared stage to the next.
  int stageType = 1;
  platform::SceneObject* startCelebrationParticle = nullptr;
  // One point per broken wall; kept from stage to stage, cleared by a death.
  int score = 0;
  int targetScore = 0;
  int rouletteScore = 0;
  platform::Text* currentScoreText = nullptr;
  platform::Text* bestScoreText = nullptr;
  platform::Text* targetScoreText = nullptr;
  platform::Text* rouletteScoreText = nullptr;
  platform::Text* TargetScoreEffectText = nullptr;
  platform::SceneObject* soundBtn = nullptr;
  platform::SceneObject* vibrationBtn = nullptr;
  platform::SceneObject* snsBtn = nullptr;
  platform::SceneObject* touchToStart = nullptr;
  // Palette of wall colours; the course paints passable blocks with entry Color.
  std::vector<std::shared_ptr<const platform::Material>> ColorList;
  platform::SceneObject* feverRvBtn = nullptr;
  platform::Image* feverRVGaze = nullptr;
  platform::Text* feverCount = nullptr;
  int feverCount_s = 3;
  // Ticks left in the current second, one per frame at 60 fps.
  int feverCount_ms = 0;
  platform::SceneObject* KeepScoreParent = nullptr;
  std::vector<platform::Sprite> keepScoreCountList;
  platform::Image* keepScoreCountImage = nullptr;
  platform::SceneObject* keepGuardImg = nullptr;
  platform::Text* keepScoreText = nullptr;
  int keepScoreCount = 3;
  // At least four lights, swung by LightMove.
  std::vector<platform::SceneObject*> lightList;
  // The patterns placed for the current course, in course order.
  std::vector<platform::SceneObject*> wallList;
  int randomWall_0 = 0, randomWall_1 = 0, randomWall_2 = 0, randomWall_3 = 0, randomWall_4 = 0;
  int randomWall_5 = 0, randomWall_6 = 0, randomWall_7 = 0, randomWall_8 = 0, randomWall_9 = 0;
  // Test hook: with both set (0..6 and 0..9), every course is laid out from
  // this one pattern at every place, spinning at its group's pace. The random
  // draws of the layout still happen, so the rest of the game is unchanged.
  int forcedGroup = -1;
  int forcedPattern = -1;

  // --- Stage flow -------------------------------------------------------------
  void OnCreate() override;
  void OnApplicationQuit() override;
  void Initialize();
  void StartStage(int stage);
  void Reset();
  void NextStageBtn();
  void StageReset();
  void WallEnqueue();
  void SettingReset();
  void CurrentProgress();
  void LightMove();

  // --- Course layout ------------------------------------------------------------
  platform::Routine DequeueWall(int w0, int w1, int w2, int w3, int w4, int w5, int w6, int w7, int w8, int w9,
                                int wallType, bool isRandom);
  std::shared_ptr<PatternQueue> WallQueue(int w0, int w1, int w2, int w3, int w4, int w5, int w6, int w7, int w8,
                                          int w9, int WallNum, int Type);
  platform::Vec3 wallPos(int value);

  // --- Death and keep-score -------------------------------------------------------
  void ScoreSetting(bool isCombo);
  // "bestscore" follows the highest score reached: stored, and the best-score
  // label set, the moment the score passes it.
  void KeepBestScore();
  void KeepScoreBtn();
  void KeepScore();
  platform::Routine ActiveShark();
  platform::Routine KeepScoreCount();

  // --- Fever offer, sounds, start screen -------------------------------------------
  platform::Routine RVFeverCount();
  void StartFeverBtn();
  void StartFeverReward();
  void BlockSoundPlay();
  void SuccessSoundPlay();
  void ScoreSoundPlay();
  platform::Routine SettingHide();
};
