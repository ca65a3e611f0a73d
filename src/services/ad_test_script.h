#pragma once
// A small test panel for the ads: loads everything when shown, and two
// buttons that ask for an interstitial and a rewarded video.
#include "platform/component.h"

class AdTestScript : public platform::Component {
 public:
  void OnEnable() override;
  void OnClickIS();
  void OnClickRV();
};
