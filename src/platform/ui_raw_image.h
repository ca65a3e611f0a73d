#pragma once
// Raw images: a texture drawn as it is (a video player's frame surface).
// Whether it shows is the component's enabled flag (and its object's active
// flag); a raw image without a valid texture draws nothing.
#include <cstdint>

#include "platform/ui_element.h"

namespace platform {

// A texture owned by the renderer or the video player; 0 is none.
struct TextureHandle {
  uint32_t id = 0;
  bool Valid() const { return id != 0; }
  bool operator==(const TextureHandle&) const = default;
};

class RawImage : public UiElement {
 public:
  explicit RawImage(Vec2 size = Vec2(0, 0)) : UiElement(size) {}

  TextureHandle Texture() const { return texture_; }
  void SetTexture(TextureHandle texture) { texture_ = texture; }

 private:
  TextureHandle texture_;
};

}  // namespace platform
