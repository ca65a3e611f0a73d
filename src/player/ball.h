#pragma once
// On the thrown ball: records the multiplier slot it drops into.
#include "platform/component.h"

class Ball : public platform::Component {
 public:
  void OnTriggerContact(platform::SceneObject& other) override;
};
