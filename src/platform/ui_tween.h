#pragma once
// Tweens of UI elements: colour, alpha and fill amount, made with the world's
// TweenManager (so they take eases, loops, delays, callbacks and sequences like
// any other tween). The element's object is the tween's target: destroying or
// killing the object ends them. A tween whose element component was destroyed
// on its own stops writing.
//
//   TweenColor(panelImage, Color(0, 0, 0, 1), 1.0).OnComplete(...);
//   TweenAlpha(logo, 1, 1.0);
//   TweenFill(gauge, 0, 0.5).SetEase(Ease::Linear);
#include "platform/math.h"
#include "platform/tween.h"

namespace platform {

class Image;
class UiElement;

Tween TweenColor(UiElement& element, const Color& to, double seconds);
// Only the alpha moves; the colour's other channels are left as they are.
Tween TweenAlpha(UiElement& element, float to, double seconds);
Tween TweenFill(Image& image, float to, double seconds);

}  // namespace platform
