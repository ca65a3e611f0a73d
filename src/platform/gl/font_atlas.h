#pragma once
// The UI font: printable ASCII baked once from a TrueType file into an RGBA
// atlas (white, coverage in alpha), with a soft dark halo for each glyph that
// keeps texts readable over the 3D scene. CPU only: the renderer uploads
// Pixels() as one texture, then releases them (the metrics stay).
//
// Glyphs are baked 64 pixels from descender to ascender and scaled to the
// text's font size (the line height, in canvas units), so a 120-unit score on
// a 1080-wide window is drawn at about twice the baked size.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace platform {

struct AtlasRect {
  Vec2 uv0;  // top-left texel corner, 0..1
  Vec2 uv1;  // bottom-right
};

struct BakedGlyph {
  // Offset of the cell's top-left corner from the pen on the baseline, and its
  // size, in baked pixels (x right, y up). Core and halo share the cell.
  Vec2 offset;
  Vec2 size;
  float advance = 0;  // baked pixels
  AtlasRect core;
  AtlasRect halo;
};

class FontAtlas {
 public:
  static constexpr int kFirstChar = 32;
  static constexpr int kLastChar = 126;
  static constexpr float kBakedLineHeight = 64;

  // False with a one-line reason when the file is missing or not a font.
  bool Load(const std::string& path, std::string& error);
  bool Loaded() const { return loaded_; }

  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::vector<uint8_t>& Pixels() const { return pixels_; }  // RGBA rows, top first
  // Frees the pixels once they are uploaded (4 bytes a texel, some 2.5 MB);
  // the glyphs' places and metrics stay usable.
  void ReleasePixels();

  // Characters outside printable ASCII are drawn as '?'.
  const BakedGlyph& Glyph(unsigned char c) const;
  // Extra advance between two characters, in baked pixels (usually negative).
  float Kerning(unsigned char left, unsigned char right) const;
  // Above the baseline, baked pixels.
  float Ascent() const { return ascent_; }
  // Width of one line in baked pixels.
  float LineWidth(std::string_view line) const;
  // A fully white texel, for plain colour rectangles drawn from this atlas.
  Vec2 WhiteUv() const { return whiteUv_; }

 private:
  static int Index(unsigned char c);

  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
  std::array<BakedGlyph, kLastChar - kFirstChar + 1> glyphs_{};
  std::vector<float> kerning_;  // glyph count squared
  float ascent_ = 0;
  Vec2 whiteUv_{0, 0};
  bool loaded_ = false;
};

}  // namespace platform
