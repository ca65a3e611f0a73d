#pragma once
// A UI text that, each time it is shown, drifts up and fades out, then hides
// itself: the score tower's "+ N". Whoever shows it sets its place, colour and
// words right after showing it, so the start place and colour are read on the
// first frame after it appears rather than when it is shown.
//
// Runs on real time: a tower hit drops the time scale to 0.2, and a text that
// stalled for that moment would hang over the next hit.
#include "platform/component.h"
#include "platform/math.h"

namespace content {

class RisingText : public platform::Component {
 public:
  float riseUnits = 160;   // canvas units up over the whole show
  float seconds = 0.9f;    // real seconds from shown to hidden
  float holdShare = 0.4f;  // share of the show at full opacity before the fade

  void OnEnable() override;
  void OnFrame() override;

 private:
  bool started_ = false;
  double elapsed_ = 0;
  platform::Vec3 from_{0, 0, 0};
  platform::Color colour_{1, 1, 1, 1};
};

}  // namespace content
