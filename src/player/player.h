#pragma once
// On the character: reacts to the ending's "WALK" and "END" lines, picks the
// dance and closes the stage.
#include <vector>

#include "platform/component.h"
#include "platform/routine.h"

class Score;

class Player : public platform::Component {
 public:
  platform::SceneObject* endingCelebration = nullptr;
  // The score tower's levels, stood up again when the stage closes so that
  // every ending starts with the whole tower.
  std::vector<Score*> towerLevels;
  // The ending's result on screen (the game manager's targetScoreText,
  // rouletteScoreText and currentScoreText, and the slots' labels): shown
  // from the walk line until the stage closes.
  platform::SceneObject* endingResult = nullptr;

  void OnTriggerContact(platform::SceneObject& other) override;
  void EndingDance(int value);
  // Writes the ending's result: the tower points, the multiplier of the slot
  // entered last, and their product (the points alone before any slot).
  // Called at the walk line and whenever a level is hit or a slot entered.
  void ShowEndingResult();
  platform::Routine ActiveEndPanel();
};
