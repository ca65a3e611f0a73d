/*
 * Turns the state of a simulated ad into a flat run of rectangles and text lines. LayoutAdCard
 * supplies the positions, sizes and most font sizes, while wording and colours are chosen here.
 * Entries are appended from the backdrop up to the close button, so list order runs back to front.
 */
#include "platform/desktop/ad_card_elements.h"

#include <cmath>
#include <string>
#include <utility>

#include "platform/ad_card_layout.h"

namespace platform {

namespace {

UiDrawElement Rect(Vec2 centre, Vec2 size, Color color) {
  UiDrawElement e;
  e.kind = UiDrawKind::Image;
  // Only the translation column is set; the rest of the matrix keeps its default.
  e.toCanvas[3] = Vec4(centre, 0, 1);
  e.size = size;
  e.color = color;
  return e;
}

UiDrawElement Line(Vec2 centre, Vec2 size, std::string_view text, float fontSize, Color color) {
  UiDrawElement e = Rect(centre, size, color);
  e.kind = UiDrawKind::Text;
  e.text = text;
  e.fontSize = fontSize;
  return e;
}

}  // namespace

void AppendAdCard(const AdCardState& card, Vec2 visibleCanvasSize, UiDrawList& out) {
  if (!card.visible) return;
  const AdCardLayout l = LayoutAdCard(visibleCanvasSize);
  const Color white(1, 1, 1, 1);
  auto& el = out.elements;
  el.push_back(Rect(Vec2(0, 0), l.backdropSize, Color(0.02f, 0.02f, 0.04f, 0.92f)));
  el.push_back(Rect(l.panelCentre, l.panelSize, Color(0.13f, 0.14f, 0.19f, 1)));
  el.push_back(Rect(l.pictureCentre, l.pictureSize, Color(0.22f, 0.24f, 0.32f, 1)));
  const std::string_view title = out.Own(card.title.empty() ? "Ad" : card.title);
  el.push_back(Line(l.titleCentre, l.lineSize, title, l.titleFont, white));
  const bool rewarded = card.format == AdFormat::Rewarded;
  // The flag counts only for rewarded ads; on another format it is ignored.
  const bool earned = rewarded && card.rewardEarned;
  // The network's caption turns to "Reward earned" too; the status line says it.
  if (!card.caption.empty() && !(earned && card.caption == "Reward earned")) {
    el.push_back(Line(l.captionCentre, l.lineSize, out.Own(card.caption), l.captionFont, Color(0.8f, 0.82f, 0.9f, 1)));
  }
  // An earned reward takes precedence over any remaining countdown; with neither, no status line
  // is added.
  if (earned) {
    el.push_back(Line(l.statusCentre, l.lineSize, "Reward earned", l.statusFont, Color(0.45f, 1.0f, 0.5f, 1)));
  } else if (card.secondsLeft > 0) {
    // Whole seconds rounded up: "... in 1" shows until the countdown is over.
    // A rewarded ad can be closed at once; its countdown is to the reward.
    const int seconds = static_cast<int>(std::ceil(card.secondsLeft));
    const std::string what = rewarded ? "Reward in " : "Close in ";
    // The joined string is a temporary, so it goes through Own, unlike the literals. With 4.2
    // seconds left it reads "Reward in 5" or "Close in 5".
    el.push_back(Line(l.statusCentre, l.lineSize, out.Own(what + std::to_string(seconds)), l.statusFont,
                      Color(1, 0.85f, 0.3f, 1)));
  }
  if (card.closeAvailable) {
    el.push_back(Rect(l.closeCentre, l.closeSize, Color(0.92f, 0.92f, 0.95f, 1)));
    // The glyph scales with the button: a height of 40 gives a font size of 28.
    el.push_back(Line(l.closeCentre, l.closeSize, "X", l.closeSize.y * 0.7f, Color(0.1f, 0.1f, 0.14f, 1)));
  }
}

}  // namespace platform
