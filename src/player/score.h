#pragma once
// One level of the score tower: bursts when the ball hits it, shows its points
// and puts its pieces back (hidden) a second later.
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/physics.h"
#include "platform/routine.h"
#include "platform/ui_text.h"

class Score : public platform::Component {
 public:
  std::vector<platform::Rigidbody*> scorePieceList;
  std::vector<platform::Vec3> PosList;
  std::vector<platform::Vec3> RotList;
  platform::Text* scoreEffectText = nullptr;

  void OnFirstFrame() override;
  void OnTriggerContact(platform::SceneObject& other) override;
  platform::Routine Slow();
  // Started by name "PieceReset", one run per piece, all in step.
  platform::Routine PieceReset();
  // Stands the level up again: every piece shown, at rest in its recorded
  // pose, and any pending put-away dropped. The stage close calls it for the
  // next stage's tower.
  void ScoreSetting();
  // False once a hit's put-away has hidden every piece; such a level takes no hit.
  bool IsStanding() const;
};
