/*
 * Takes a wall through record, burst and restore: RecordLayout stores each block's rest pose once,
 * BreakWall frees the bodies and throws them, and WallReset puts them back in that pose and hides
 * the wall. The lists are matched to the children by index, so the children must not be added,
 * removed or reordered after recording.
 */
#include "course/wall_parents.h"

#include "course/wall_base.h"
#include "game/game_manager.h"
#include "platform/world.h"
#include "player/player_control.h"
#include "shell/vibration.h"

void WallParents::Setting() {
  gameManager = GameManager::instance();
  RecordLayout();
}

void WallParents::RecordLayout() {
  // The lists are appended to, so recording again at creation after the pattern builder's call
  // would double them and break the match with the children.
  if (layoutRecorded_) return;
  layoutRecorded_ = true;
  platform::SceneObject& wall = Object();
  // Runs for each of the 700 pooled walls at start-up; one allocation a list.
  WallRigList.reserve(WallRigList.size() + wall.ChildCount());
  WallPosList.reserve(WallPosList.size() + wall.ChildCount());
  WallRotList.reserve(WallRotList.size() + wall.ChildCount());
  WallMeshList.reserve(WallMeshList.size() + wall.ChildCount());
  for (size_t i = 0; i < wall.ChildCount(); ++i) {
    platform::SceneObject& block = *wall.Child(i);
    WallRigList.push_back(block.GetComponent<platform::Rigidbody>());
    WallPosList.push_back(block.LocalPosition());
    WallRotList.push_back(block.LocalEulerAngles());
    WallMeshList.push_back(block.GetComponent<platform::MeshRenderer>());
    // Every child needs a WallBase; its trigger reaches BreakWall through this link.
    block.GetComponent<WallBase>()->wallParent = this;
  }
}

void WallParents::ColorSetting(int color) {
  platform::SceneObject& wall = Object();
  for (size_t i = 0; i < WallMeshList.size(); ++i) {
    const platform::SceneObject& block = *wall.Child(i);
    if (block.CompareTag("WALL")) {
      WallMeshList[i]->SetMaterial(gameManager->ColorList.at(static_cast<size_t>(color)));
    } else if (block.CompareTag("DEATH")) {
      WallMeshList[i]->SetMaterial(DeathColor);
    }
  }
}

void WallParents::BreakWall() {
  // From a death until the stage reset nothing breaks, scores or buzzes: the
  // pulse of the deadly hit can grow a passable neighbour into the character
  // rising on its death jump.
  if (isBroken || gameManager->playerControl->isDying) return;
  isBroken = true;
  gameManager->BlockSoundPlay();
  gameManager->ScoreSetting(true);
  platform::Random& rng = GetWorld().Rng();
  platform::SceneObject& wall = Object();
  for (size_t i = 0; i < WallRigList.size(); ++i) {
    platform::Rigidbody& body = *WallRigList[i];
    const float n = static_cast<float>(rng.Range(20, 30));
    // A kinematic body does not respond to velocity changes, so it is freed before the throw.
    body.SetKinematic(false);
    const platform::Vec3 u = wall.Child(i)->Up();
    platform::Vec3 d(0, 0, 0);
    // Blocks pointing well upwards also get a push sideways, down and back. For u = (0.6, 0.8, 0),
    // d is (4.8, -5, -1); with n = 20 and r = 0 the velocity change is (60, -34, -10). Other
    // blocks keep d at zero and fly along their up axis.
    if (u.y > 0.5f) d = u.x > 0 ? platform::Vec3(6 * u.y, -5, -1) : platform::Vec3(-5 * u.y, -4, -1);
    const float r = rng.Range(0.0f, 0.5f);
    body.AddVelocityChange((u + platform::Vec3(0, 0, r)) * n + d * n * 0.5f);
    const platform::Vec3 spin = rng.InsideUnitSphere();
    body.AddAngularImpulse(spin * rng.Range(3.0f, 5.0f));
  }
  PlayHapticIfAllowed(GetWorld(), gameManager->isFever ? platform::HapticKind::kHeavy : platform::HapticKind::kLight);
  StartRoutine(WallReset());
}

platform::Routine WallParents::WallReset() {
  co_await platform::GameSeconds(0.5);
  platform::SceneObject& wall = Object();
  for (size_t i = 0; i < WallRigList.size(); ++i) {
    platform::Rigidbody& body = *WallRigList[i];
    // Physics lets go of the body before its rest pose is written.
    body.SetKinematic(true);
    body.SetVelocity(platform::Vec3(0));
    wall.Child(i)->SetLocalPosition(WallPosList[i]);
    wall.Child(i)->SetLocalEulerAngles(WallRotList[i]);
  }
  // The wall stays hidden until PatternRotation::Enqueue shows the copy's children again.
  wall.SetActive(false);
  isBroken = false;
}

void WallParents::HandcapEffect() {
  // With isHandicap set, DeathWall::Death knocks the character back instead of killing it, and the
  // wall does not pulse.
  if (gameManager->playerControl->isHandicap) return;
  // Grows for 0.12 s and shrinks for as long. A pulse begun during another could return to a grown
  // scale, so the end writes the rest scale outright.
  GetWorld()
      .Tweens()
      .Scale(Object(), platform::Vec3(1.2f), 0.12)
      .SetEase(platform::Ease::Linear)
      .SetLoops(2, platform::LoopType::Yoyo)
      .OnComplete([this] { Object().SetLocalScale(localScale); });
}

void WallParents::HapticMediumImpact() { PlayHapticIfAllowed(GetWorld(), platform::HapticKind::kMedium); }
