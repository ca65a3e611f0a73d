#pragma once
// Keeps its scene object alive when another scene is switched on. Only root
// objects are spared by a switch; a kept child goes with its parent.
#include "platform/component.h"

class DonDestroyObj : public platform::Component {
 public:
  void OnCreate() override;
};
