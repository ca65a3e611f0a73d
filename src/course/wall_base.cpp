/*
 * Spends a block's trigger and re-arms it after a game-time wait.
 */
#include "course/wall_base.h"

void WallBase::PassReset() { StartRoutine(isPassReset()); }

platform::Routine WallBase::isPassReset() {
  isPass = true;
  co_await platform::GameSeconds(0.2);
  isPass = false;
}
