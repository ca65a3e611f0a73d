/*
 * Spends the block through its guard, then breaks the wall it belongs to.
 */
#include "course/wall.h"

#include "course/wall_parents.h"
#include "platform/scene_object.h"

void Wall::OnTriggerContact(platform::SceneObject& other) {
  if (other.CompareTag("Player") && !isPass) {
    PassReset();
    wallParent->BreakWall();
  }
}
