#pragma once
// Turns a UI draw list into triangles for one dynamic vertex buffer, split
// into batches that each use one texture. CPU only; the GL renderer uploads
// the vertices and issues one draw per batch.
//
// Plain colour rectangles and texts share the font atlas (it holds a white
// texel), so a run of them is a single batch; each change of sprite or video
// texture starts a new one. Sprites each have their own texture, so the number
// of draws grows with how often the sprite changes along the draw order, not
// with the number of elements.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/ui_draw_list.h"

namespace platform {

class FontAtlas;

// Position in clip space (-1..1, y up), texture coordinate, straight RGBA.
struct UiVertex {
  float x, y;
  float u, v;
  float r, g, b, a;
};

struct UiBatch {
  uint32_t texture;  // the renderer's texture name
  uint32_t first;    // first vertex
  uint32_t count;    // vertices, three per triangle
};

// Where the batcher gets the textures of sprites and videos.
class UiTextureSource {
 public:
  virtual ~UiTextureSource() = default;
  // 0 when the sprite cannot be loaded: the element is drawn as its colour.
  virtual uint32_t SpriteTexture(std::string_view name) = 0;
  // 0 when there is no frame to show: nothing is drawn.
  virtual uint32_t VideoTexture(TextureHandle handle) = 0;
};

class UiBatcher {
 public:
  // `font` may be null (no usable font): texts are then left out. `plain` is
  // the texture for plain colour (the atlas, or a white texel when there is no
  // font; or 0, batches of plain colour alone that a renderer may draw without
  // a texture) and `plainUv` a white point in it.
  void Begin(Vec2 targetPixels, const FontAtlas* font, uint32_t fontTexture, uint32_t plain, Vec2 plainUv);
  void Add(const UiDrawList& list, UiTextureSource& textures);

  const std::vector<UiVertex>& Vertices() const { return vertices_; }
  const std::vector<UiBatch>& Batches() const { return batches_; }

 private:
  // From the element's own frame to clip space.
  Mat4 ToClip(const UiDrawElement& e) const;
  void AddImage(const UiDrawElement& e, const Mat4& m, Color c, UiTextureSource& textures);
  void AddText(const UiDrawElement& e, const Mat4& m, Color c);
  // A quad given by its local corners (x0, y0) bottom-left to (x1, y1) and its
  // texture corners (u0, v0) at the top-left to (u1, v1).
  void Quad(const Mat4& m, Vec2 p0, Vec2 p1, Vec2 uv0, Vec2 uv1, Color c);
  void Vertex(const Mat4& m, Vec2 local, Vec2 uv, Color c);
  void Use(uint32_t texture);

  Vec2 target_{1, 1};
  Vec2 unitsToClip_{1, 1};
  const FontAtlas* font_ = nullptr;
  uint32_t fontTexture_ = 0;
  uint32_t plain_ = 0;
  Vec2 plainUv_{0, 0};
  std::vector<UiVertex> vertices_;
  std::vector<UiBatch> batches_;
};

}  // namespace platform
