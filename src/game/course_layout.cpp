/*
 * Builds the course of a stage: DequeueWall sets the colour and length, places the start, takes
 * one copy per position from the pool's queues, then paints the copies and sets them turning. The
 * copies are gathered in wallList, which must be empty beforehand because painting reads it from
 * index 0; WallEnqueue later returns them from there. wallCount is set before any position is
 * worked out, since the start and wallPos both depend on it.
 */
#include "game/game_manager.h"

#include "course/op.h"
#include "course/pattern_rotation.h"
#include "course/wall_parents.h"
#include "platform/world.h"
#include "player/player_control.h"

namespace {

// The course has wallCount + 1 patterns; longer courses for later stages.
int WallCountFor(int stage) {
  if (stage <= 2) return 2;
  if (stage <= 5) return 3;
  if (stage <= 9) return 4;
  if (stage <= 14) return 5;
  if (stage <= 24) return 6;
  if (stage <= 29) return 7;
  return 8;
}

// Seconds per full turn of a pattern of each group.
double TurnPeriod(int wallType) {
  static const double kPeriods[7] = {5.42, 4.8, 4.8, 4.83, 7.15, 7.16, 4.8};
  return (wallType >= 0 && wallType <= 6) ? kPeriods[wallType] : 5.0;
}

void PaintCourse(GameManager& gm) {
  for (int a = 0; a <= gm.wallCount; ++a) {
    platform::SceneObject& pattern = *gm.wallList.at(static_cast<size_t>(a));
    // Child 0 is skipped, as in the fan of PatternRotation, so it needs no WallParents.
    for (size_t b = 1; b < pattern.ChildCount(); ++b) pattern.Child(b)->GetComponent<WallParents>()->ColorSetting(gm.Color);
  }
}

}  // namespace

platform::Vec3 GameManager::wallPos(int value) {
  // The last pattern stands at z = 270 whatever the length, and longer courses grow towards the
  // start: wallCount 3 gives 180, 210, 240 and 270.
  return platform::Vec3(0, -2.5f, static_cast<float>((value - wallCount) * 30 + 270));
}

std::shared_ptr<PatternQueue> GameManager::WallQueue(int w0, int w1, int w2, int w3, int w4, int w5, int w6, int w7,
                                                     int w8, int w9, int WallNum, int Type) {
  const int choices[10] = {w0, w1, w2, w3, w4, w5, w6, w7, w8, w9};
  // WallNum is the position along the course, not a pattern number. DequeueWall uses the result
  // without a null test and relies on wallCount being at most 8.
  if (WallNum < 0 || WallNum > 9) return nullptr;
  return oP->PatternParentsList.at(static_cast<size_t>(Type)).at(static_cast<size_t>(choices[WallNum]));
}

platform::Routine GameManager::DequeueWall(int w0, int w1, int w2, int w3, int w4, int w5, int w6, int w7, int w8,
                                           int w9, int wallType, bool isRandom) {
  platform::Random& rng = GetWorld().Rng();
  Color = rng.Range(0, static_cast<int>(ColorList.size()));
  int* const randoms[10] = {&randomWall_0, &randomWall_1, &randomWall_2, &randomWall_3, &randomWall_4,
                            &randomWall_5, &randomWall_6, &randomWall_7, &randomWall_8, &randomWall_9};
  for (int* r : randoms) *r = rng.Range(0, 10);
  wallCount = WallCountFor(Stage);

  // Both values must be set. The forced pattern then fills every position and overrides the fixed
  // and random choices alike.
  const bool forced = forcedGroup >= 0 && forcedPattern >= 0;
  if (forced) wallType = forcedGroup;

  // The same z as pattern 0: wallCount 3 gives 180 for both.
  const float startZ = static_cast<float>((9 - wallCount) * 30);
  startFloor->SetPosition(platform::Vec3(0, -2.5f, startZ));
  playerControl->Player->SetPosition(platform::Vec3(0, 0.45f, startZ));
  isBonus = stageType == 3;
  const float z = playerControl->Player->Position().z;
  // The divisor of CurrentProgress: a start at z = 180 leaves 123 to run.
  currentProgressPoint = 303 - z;
  startPos = z;

  for (int i = 0; i <= wallCount; ++i) {
    std::shared_ptr<PatternQueue> q;
    if (forced) {
      q = oP->PatternParentsList.at(static_cast<size_t>(wallType)).at(static_cast<size_t>(forcedPattern));
    } else if (isRandom) {
      q = WallQueue(randomWall_0, randomWall_1, randomWall_2, randomWall_3, randomWall_4, randomWall_5, randomWall_6,
                    randomWall_7, randomWall_8, randomWall_9, i, wallType);
    } else {
      q = WallQueue(w0, w1, w2, w3, w4, w5, w6, w7, w8, w9, i, wallType);
    }
    // The queue must still hold a copy. One course can draw on the same queue repeatedly, up to
    // nine times when a pattern is forced.
    platform::SceneObject* copy = q->front();
    q->pop_front();
    copy->GetComponent<PatternRotation>()->queue = q;
    copy->SetParent(WallParents, true);
    copy->SetPosition(wallPos(i));
    copy->SetEulerAngles(platform::Vec3(0, 0, 0));
    copy->SetActive(true);
    wallList.push_back(copy);
  }
  PaintCourse(*this);

  // One period serves the whole course, so the patterns turn in step.
  const double period = TurnPeriod(wallType);
  for (platform::SceneObject* pattern : wallList) {
    GetWorld()
        .Tweens()
        .Rotate(*pattern, platform::Vec3(0, 0, 360), period, platform::RotateMode::FullTurn)
        .SetEase(platform::Ease::Linear)
        .SetLoops(-1, platform::LoopType::Restart);
  }
  co_await platform::GameSeconds(0.1);
  // ColorSetting walks the recorded mesh list, so a wall with nothing recorded at the first pass
  // stays unpainted; this pass reaches it if it has been recorded since.
  PaintCourse(*this);
}
