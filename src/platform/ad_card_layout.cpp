#include "platform/ad_card_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/ui_canvas.h"

namespace platform {

namespace {
constexpr float kCloseSide = 130;     // drawn button, canvas units
constexpr float kCloseInset = 40;     // from the window's edges to the button
constexpr float kCloseTouchSlack = 30; // extra touch area on every side
}  // namespace

AdCardLayout LayoutAdCard(Vec2 visibleCanvasSize) {
  // A window smaller than the reference area still gets the reference layout:
  // the canvas rule never shows less than 1080 x 1920.
  const Vec2 visible(std::max(visibleCanvasSize.x, Canvas::kReferenceWidth),
                     std::max(visibleCanvasSize.y, Canvas::kReferenceHeight));
  AdCardLayout l;
  // A margin past the edges, so rounding at the window border leaves no seam.
  l.backdropSize = visible + Vec2(8, 8);
  l.panelSize = Vec2(920, 1280);
  l.titleCentre = Vec2(0, 520);
  l.titleFont = 120;
  l.captionCentre = Vec2(0, 390);
  l.captionFont = 48;
  l.pictureCentre = Vec2(0, -20);
  l.pictureSize = Vec2(820, 620);
  l.statusCentre = Vec2(0, -470);
  l.statusFont = 64;
  l.lineSize = Vec2(860, 130);
  l.closeSize = Vec2(kCloseSide, kCloseSide);
  const float offset = kCloseInset + kCloseSide * 0.5f;
  l.closeCentre = Vec2(visible.x * 0.5f - offset, visible.y * 0.5f - offset);
  return l;
}

bool AdCardCloseHit(Vec2 canvasPoint, Vec2 visibleCanvasSize) {
  const AdCardLayout l = LayoutAdCard(visibleCanvasSize);
  const Vec2 half = l.closeSize * 0.5f + Vec2(kCloseTouchSlack, kCloseTouchSlack);
  const Vec2 d = canvasPoint - l.closeCentre;
  return std::fabs(d.x) <= half.x && std::fabs(d.y) <= half.y;
}

}  // namespace platform
