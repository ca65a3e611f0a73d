#pragma once
// Texts: one string drawn in the element's rectangle with the UI font.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui_element.h"

namespace platform {

// Horizontal placement inside the rectangle; lines are centred vertically.
enum class TextAlign : uint8_t { Left, Center, Right };

class Text : public UiElement {
 public:
  Text() = default;
  explicit Text(std::string_view text, float fontSize = 60, Vec2 size = Vec2(0, 0))
      : UiElement(size), text_(text), fontSize_(fontSize) {}

  const std::string& GetText() const { return text_; }
  void SetText(std::string_view text) { text_ = text; }
  // Line height in canvas units; labels are typically 50 to 120.
  float FontSize() const { return fontSize_; }
  TextAlign Alignment() const { return align_; }
  void SetAlignment(TextAlign align) { align_ = align; }

 private:
  std::string text_;
  float fontSize_ = 60;
  TextAlign align_ = TextAlign::Center;
};

}  // namespace platform
