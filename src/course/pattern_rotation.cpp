/*
 * Fans a pattern copy's children by a fixed step each and hands the copy back to the queue that
 * the course layout gave it.
 */
#include "course/pattern_rotation.h"

#include "course/op.h"
#include "game/game_manager.h"
#include "platform/world.h"

void PatternRotation::Setting(std::shared_ptr<PatternQueue> thisQueue) { queue = std::move(thisQueue); }

void PatternRotation::OnFirstFrame() {
  // 400/151, 450/151 and 300/151 degrees, in single precision.
  switch (Rotate) {
    case 0: rotate = 2.6490066f; break;
    case 1: rotate = 2.9801323f; break;
    case 2: rotate = 1.9867549f; break;
    default: break;
  }
  platform::SceneObject& root = Object();
  // Child 0 keeps its own angles. With Rotate 0, child 3 turns to about -7.95 degrees.
  for (size_t i = 1; i < root.ChildCount(); ++i) {
    root.Child(i)->SetEulerAngles(platform::Vec3(0, 0, -rotate * static_cast<float>(i)));
  }
}

void PatternRotation::Enqueue() {
  platform::SceneObject& root = Object();
  // Broken walls have hidden themselves; without this the copy would return with gaps.
  for (size_t i = 0; i < root.ChildCount(); ++i) root.Child(i)->SetActive(true);
  queue->push_back(&root);
  root.SetActive(false);
  root.SetParent(GameManager::instance()->oP->OpParents, true);
}
