/*
 * Turns a TrueType file into one texture plus the numbers needed to lay out text from it. Load
 * measures every character first and packs the cells, because the texture's height is known only
 * after packing; then it rasterises each glyph and derives its halo from that bitmap. Glyph,
 * Kerning and LineWidth afterwards answer from the stored tables, with Index mapping any byte to a
 * valid slot. They need a successful Load first.
 */
#include "platform/gl/font_atlas.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace platform {

namespace {

// Must exceed the halo's reach, kHaloGrow plus two blurs of kHaloBlur: 3 + 2 + 2 = 7, which leaves
// a clear ring one pixel wide. Raise it along with those two, or halos are cut off at the cell's
// edge.
constexpr int kPad = 8;         // baked pixels around each glyph, room for the halo
constexpr int kHaloGrow = 3;    // how far the halo reaches past the glyph's edge
constexpr int kHaloBlur = 2;    // box radius of each of the two blur passes
constexpr int kAtlasWidth = 1024;

// Each pixel takes the largest value within `radius` (a disc).
std::vector<uint8_t> Dilate(const std::vector<uint8_t>& src, int w, int h, int radius) {
  std::vector<uint8_t> out(src.size(), 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t best = 0;
      for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
          const int sx = x + dx, sy = y + dy;
          if (dx * dx + dy * dy > radius * radius || sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
          best = std::max(best, src[static_cast<size_t>(sy * w + sx)]);
        }
      }
      out[static_cast<size_t>(y * w + x)] = best;
    }
  }
  return out;
}

// Mean over a square window. Pixels beyond the border count as 0 because the divisor stays n (25
// for radius 2), so values fade towards the border.
std::vector<uint8_t> BoxBlur(const std::vector<uint8_t>& src, int w, int h, int radius) {
  std::vector<uint8_t> out(src.size(), 0);
  const int n = (2 * radius + 1) * (2 * radius + 1);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int sum = 0;
      for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
          const int sx = x + dx, sy = y + dy;
          if (sx >= 0 && sy >= 0 && sx < w && sy < h) sum += src[static_cast<size_t>(sy * w + sx)];
        }
      }
      out[static_cast<size_t>(y * w + x)] = static_cast<uint8_t>(sum / n);
    }
  }
  return out;
}

// A rectangle in atlas texels, padding included; PackShelves fills in x and y.
struct Cell {
  int x = 0, y = 0, w = 0, h = 0;
};

// Left-to-right shelves of the atlas's width; returns the height used.
int PackShelves(std::vector<Cell>& cells, int startX) {
  // startX indents the first shelf only, to keep clear of the white block; later shelves start at
  // x = 0, below it.
  int x = startX, y = 0, shelf = 0;
  for (Cell& c : cells) {
    if (x + c.w > kAtlasWidth) {
      x = 0;
      y += shelf + 1;
      shelf = 0;
    }
    c.x = x;
    c.y = y;
    // The spare texel keeps linear filtering at a cell's edge from picking up its neighbour.
    x += c.w + 1;
    shelf = std::max(shelf, c.h);
  }
  return y + shelf;
}

}  // namespace

// 'A' gives 65 - 32 = 33. Each byte of a multi-byte UTF-8 character falls outside the range and
// becomes its own '?', slot 31.
int FontAtlas::Index(unsigned char c) {
  return (c < kFirstChar || c > kLastChar) ? '?' - kFirstChar : c - kFirstChar;
}

const BakedGlyph& FontAtlas::Glyph(unsigned char c) const { return glyphs_[static_cast<size_t>(Index(c))]; }

float FontAtlas::Kerning(unsigned char left, unsigned char right) const {
  const size_t n = glyphs_.size();
  return kerning_[static_cast<size_t>(Index(left)) * n + static_cast<size_t>(Index(right))];
}

// Kerning is added between neighbours only, so the last character brings just its advance. A line
// break is not special: it is measured as '?'.
float FontAtlas::LineWidth(std::string_view line) const {
  float w = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    const auto c = static_cast<unsigned char>(line[i]);
    w += Glyph(c).advance;
    if (i + 1 < line.size()) w += Kerning(c, static_cast<unsigned char>(line[i + 1]));
  }
  return w;
}

bool FontAtlas::Load(const std::string& path, std::string& error) {
  pixels_.clear();
  loaded_ = false;
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) data.clear();
  if (data.empty()) {
    error = "cannot read font " + path;
    return false;
  }
  stbtt_fontinfo info;
  const int offset = data.size() < 12 ? -1 : stbtt_GetFontOffsetForIndex(data.data(), 0);
  // Glyph index 0 means the font has no such character, so a font without a Latin 'A' is refused
  // too.
  if (offset < 0 || !stbtt_InitFont(&info, data.data(), offset) ||
      stbtt_FindGlyphIndex(&info, 'A') == 0) {
    error = "not a usable font: " + path;
    return false;
  }
  // With an ascent of 1900 and a descent of -500 font units, the scale is 64 / 2400 and ascent_
  // becomes about 50.7 pixels.
  const float scale = stbtt_ScaleForPixelHeight(&info, kBakedLineHeight);
  int ascent = 0;
  stbtt_GetFontVMetrics(&info, &ascent, nullptr, nullptr);
  ascent_ = static_cast<float>(ascent) * scale;

  // Two cells per glyph (core, then halo) after a small white block.
  const size_t count = glyphs_.size();
  std::vector<Cell> cells(count * 2);
  std::vector<int> boxes(count * 4);
  for (size_t i = 0; i < count; ++i) {
    const int c = kFirstChar + static_cast<int>(i);
    int* b = &boxes[i * 4];
    stbtt_GetCodepointBitmapBox(&info, c, scale, scale, &b[0], &b[1], &b[2], &b[3]);
    // A space has an empty box and gets a cell of padding alone, 16 x 16. A box over 256 pixels is
    // cropped.
    const int w = std::clamp(b[2] - b[0], 0, 256) + 2 * kPad;
    const int h = std::clamp(b[3] - b[1], 0, 256) + 2 * kPad;
    cells[i * 2] = cells[i * 2 + 1] = Cell{0, 0, w, h};
  }
  constexpr int kWhite = 4;
  const int used = std::max(PackShelves(cells, kWhite + 1), kWhite);
  // As tall as the shelves need, not the next power of two: the GL versions
  // the renderer targets all take any texture height, and rounding 616 rows
  // up to 1024 cost 1.6 MB of texture for nothing.
  width_ = kAtlasWidth;
  // Rounded up to a multiple of 4: 613 becomes 616.
  height_ = (used + 3) / 4 * 4;
  pixels_.assign(static_cast<size_t>(width_ * height_ * 4), 0);
  // Transparent texels are white as well, so filtering at a glyph's edge blends in no dark colour.
  for (size_t p = 0; p < pixels_.size(); p += 4) pixels_[p] = pixels_[p + 1] = pixels_[p + 2] = 255;
  auto put = [this](const Cell& cell, const std::vector<uint8_t>& alpha) {
    for (int y = 0; y < cell.h; ++y) {
      for (int x = 0; x < cell.w; ++x) {
        pixels_[static_cast<size_t>(((cell.y + y) * width_ + cell.x + x) * 4 + 3)] =
            alpha[static_cast<size_t>(y * cell.w + x)];
      }
    }
  };
  put(Cell{0, 0, kWhite, kWhite}, std::vector<uint8_t>(kWhite * kWhite, 255));
  // The middle of the block, 2 texels in, so even a filtered sample reads only white.
  whiteUv_ = Vec2(kWhite * 0.5f / static_cast<float>(width_), kWhite * 0.5f / static_cast<float>(height_));

  const float fw = static_cast<float>(width_), fh = static_cast<float>(height_);
  auto rectOf = [fw, fh](const Cell& c) {
    return AtlasRect{Vec2(static_cast<float>(c.x) / fw, static_cast<float>(c.y) / fh),
                     Vec2(static_cast<float>(c.x + c.w) / fw, static_cast<float>(c.y + c.h) / fh)};
  };
  for (size_t i = 0; i < count; ++i) {
    const int c = kFirstChar + static_cast<int>(i);
    const int* b = &boxes[i * 4];
    const Cell& core = cells[i * 2];
    std::vector<uint8_t> alpha(static_cast<size_t>(core.w * core.h), 0);
    const int gw = core.w - 2 * kPad, gh = core.h - 2 * kPad;
    if (gw > 0 && gh > 0) {
      // Starts kPad rows down and kPad pixels in, with the cell's width as stride, which centres
      // the glyph in its padding.
      stbtt_MakeCodepointBitmap(&info, &alpha[static_cast<size_t>(kPad * core.w + kPad)], gw, gh, core.w, scale,
                                scale, c);
    }
    put(core, alpha);
    std::vector<uint8_t> halo = Dilate(alpha, core.w, core.h, kHaloGrow);
    halo = BoxBlur(BoxBlur(halo, core.w, core.h, kHaloBlur), core.w, core.h, kHaloBlur);
    put(cells[i * 2 + 1], halo);

    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&info, c, &advance, &bearing);
    BakedGlyph& g = glyphs_[i];
    // The box has y down from the baseline, the offset y up. A box starting at (2, -45) gives (2 -
    // 8, 45 + 8) = (-6, 53).
    g.offset = Vec2(static_cast<float>(b[0] - kPad), static_cast<float>(-(b[1] - kPad)));
    g.size = Vec2(static_cast<float>(core.w), static_cast<float>(core.h));
    g.advance = static_cast<float>(advance) * scale;
    g.core = rectOf(core);
    g.halo = rectOf(cells[i * 2 + 1]);
  }
  // Every pair is looked up now, since the font data is gone once Load returns. Rows are the left
  // character, columns the right.
  kerning_.assign(count * count, 0);
  for (size_t a = 0; a < count; ++a) {
    for (size_t b = 0; b < count; ++b) {
      kerning_[a * count + b] =
          static_cast<float>(stbtt_GetCodepointKernAdvance(&info, kFirstChar + static_cast<int>(a),
                                                           kFirstChar + static_cast<int>(b))) * scale;
    }
  }
  loaded_ = true;
  return true;
}

void FontAtlas::ReleasePixels() {
  // clear() alone would keep the capacity; shrink_to_fit() asks for the memory back. Only another
  // Load refills the pixels.
  pixels_.clear();
  pixels_.shrink_to_fit();
}

}  // namespace platform
