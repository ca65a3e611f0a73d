#pragma once
// Something of the platform's own drawn over every canvas, in canvas units: on
// the desktop, the simulated ad network's full-screen card. The UI renderer
// asks the world for one each frame, so it needs to know nothing of ads.
#include "platform/math.h"
#include "platform/ui_draw_list.h"

namespace platform {

class UiOverlay {
 public:
  virtual ~UiOverlay() = default;
  // Appends what shows now, laid out for a screen `visibleCanvasSize` canvas
  // units large; nothing when nothing shows.
  virtual void AppendOverlay(Vec2 visibleCanvasSize, UiDrawList& out) const = 0;
};

}  // namespace platform
