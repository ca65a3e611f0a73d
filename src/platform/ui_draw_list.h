#pragma once
// The UI as a renderer sees it: a flat list of what to draw, bottom first,
// gathered once a frame from the world's canvases.
//
// Order and visibility are the UiSystem's (ui_system.h): canvases by sort
// order, then each canvas's tree depth first, parents before children; only
// enabled elements on objects active in the hierarchy. Buttons draw nothing of
// their own: the image on a button's object is marked `pressed` while the
// button is held, and the renderer shows it darker and slightly smaller.
//
// Texts and sprite names are views into the elements (or into the list's own
// store for synthetic entries): a list is valid until the scene changes, so
// gather, draw, and gather again next frame.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/ui_image.h"
#include "platform/ui_raw_image.h"
#include "platform/ui_system.h"
#include "platform/ui_text.h"

namespace platform {

class Canvas;
class World;

enum class UiDrawKind : uint8_t { Image, Text, RawImage };

struct UiDrawElement {
  UiDrawKind kind = UiDrawKind::Image;
  // Maps canvas units to the window; null for entries drawn over every canvas
  // (the ad card), which use the draw target's own size with the same rule.
  const Canvas* canvas = nullptr;
  // From the element's own frame (origin at its centre, canvas units) to the
  // canvas (origin at the window centre, y up).
  Mat4 toCanvas{1.0f};
  Vec2 size{0, 0};
  Color color;
  bool pressed = false;

  // Images.
  std::string_view sprite;  // empty: the plain colour
  FillMethod fill = FillMethod::None;
  float fillAmount = 1;

  // Texts.
  std::string_view text;
  float fontSize = 0;
  TextAlign align = TextAlign::Center;

  // Raw images.
  TextureHandle texture;
};

struct UiDrawList {
  std::vector<UiDrawElement> elements;
  // Backing for texts made by the renderer itself (countdowns); deque so that
  // views into it stay valid as it grows.
  std::deque<std::string> ownedText;
  // The UiSystem's listing, kept to reuse its storage from frame to frame.
  std::vector<UiDrawItem> order;

  void Clear() {
    elements.clear();
    ownedText.clear();
  }
  // Keeps `text` alive for the list's lifetime and returns a view of it.
  std::string_view Own(std::string text) { return ownedText.emplace_back(std::move(text)); }
};

// Replaces `out` with the world's visible UI in draw order; empty when the
// world has no UiSystem.
void GatherUiDrawList(const World& world, UiDrawList& out);

}  // namespace platform
