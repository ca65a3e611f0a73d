#pragma once
// Where the parts of the full-screen ad card sit, in canvas units (origin at
// the window centre, y up), for a window that shows `visibleCanvasSize` units
// (Canvas::VisibleSize(): at least 1080 x 1920).
//
// The card is a dark backdrop over the whole window with a panel in the
// middle: the "Ad" title, a caption, a placeholder for the ad's picture and a
// status line (the countdown, or the earned reward). The close button sits in
// the window's top-right corner, where players look for it, so it moves with
// the window's shape while the panel stays centred.
#include "platform/math.h"

namespace platform {

struct AdCardLayout {
  Vec2 backdropSize;
  Vec2 panelCentre{0, 0};
  Vec2 panelSize;
  Vec2 pictureCentre;
  Vec2 pictureSize;
  Vec2 titleCentre;
  Vec2 captionCentre;
  Vec2 statusCentre;
  Vec2 lineSize;  // the rectangle of each text line
  float titleFont = 0;
  float captionFont = 0;
  float statusFont = 0;
  Vec2 closeCentre;
  Vec2 closeSize;
};

AdCardLayout LayoutAdCard(Vec2 visibleCanvasSize);

// Whether a press at `canvasPoint` lands on the close button. The touch area
// is a little larger than the drawn button. It says nothing of whether the
// button is showing yet: the ad network's PressClose() decides that.
bool AdCardCloseHit(Vec2 canvasPoint, Vec2 visibleCanvasSize);

}  // namespace platform
