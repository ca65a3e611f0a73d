#include "platform/gl/ui_batcher.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/gl/font_atlas.h"
#include "platform/ui_canvas.h"

namespace platform {

namespace {

// A held button is drawn this much smaller and darker.
constexpr float kPressedScale = 0.94f;
constexpr float kPressedShade = 0.78f;
// The halo behind each glyph: black at this share of the text's alpha.
constexpr float kHaloAlpha = 0.6f;
// Texts darker than this (luminance, 0..1) get no halo.
constexpr float kDarkText = 0.35f;

constexpr float kTurn = 6.28318530718f;

}  // namespace

void UiBatcher::Begin(Vec2 targetPixels, const FontAtlas* font, uint32_t fontTexture, uint32_t plain,
                      Vec2 plainUv) {
  target_ = Vec2(std::max(targetPixels.x, 1.0f), std::max(targetPixels.y, 1.0f));
  const float scale =
      std::min(target_.x / Canvas::kReferenceWidth, target_.y / Canvas::kReferenceHeight);
  unitsToClip_ = Vec2(2 * scale / target_.x, 2 * scale / target_.y);
  font_ = font && font->Loaded() ? font : nullptr;
  fontTexture_ = fontTexture;
  plain_ = plain;
  plainUv_ = plainUv;
  vertices_.clear();
  batches_.clear();
}

Mat4 UiBatcher::ToClip(const UiDrawElement& e) const {
  Vec2 k = unitsToClip_;
  if (e.canvas) {
    // The canvas's own screen size: the app keeps it equal to the drawable.
    const float s = e.canvas->Scale();
    k = Vec2(2 * s / static_cast<float>(std::max(e.canvas->ScreenWidth(), 1)),
             2 * s / static_cast<float>(std::max(e.canvas->ScreenHeight(), 1)));
  }
  Mat4 m = glm::scale(Mat4(1.0f), Vec3(k, 1)) * e.toCanvas;
  if (e.pressed) m = glm::scale(m, Vec3(kPressedScale, kPressedScale, 1));
  return m;
}

void UiBatcher::Add(const UiDrawList& list, UiTextureSource& textures) {
  for (const UiDrawElement& e : list.elements) {
    Color c = e.color;
    if (c.a <= 0) continue;
    if (e.pressed) {
      c.r *= kPressedShade;
      c.g *= kPressedShade;
      c.b *= kPressedShade;
    }
    const Mat4 m = ToClip(e);
    switch (e.kind) {
      case UiDrawKind::Image:
        AddImage(e, m, c, textures);
        break;
      case UiDrawKind::Text:
        AddText(e, m, c);
        break;
      case UiDrawKind::RawImage: {
        if (!e.texture.Valid() || e.size.x <= 0 || e.size.y <= 0) break;
        const uint32_t t = textures.VideoTexture(e.texture);
        if (t == 0) break;
        Use(t);
        Quad(m, -e.size * 0.5f, e.size * 0.5f, Vec2(0, 0), Vec2(1, 1), c);
        break;
      }
    }
  }
}

void UiBatcher::AddImage(const UiDrawElement& e, const Mat4& m, Color c, UiTextureSource& textures) {
  if (e.size.x <= 0 || e.size.y <= 0) return;
  if (e.fill != FillMethod::None && e.fillAmount <= 0) return;
  uint32_t texture = e.sprite.empty() ? 0 : textures.SpriteTexture(e.sprite);
  Vec2 uv0(0, 0), uv1(1, 1);
  if (texture == 0) {
    texture = plain_;
    uv0 = uv1 = plainUv_;
  }
  Use(texture);
  const Vec2 h = e.size * 0.5f;
  const float amount = e.fill == FillMethod::None ? 1.0f : e.fillAmount;
  if (amount >= 1) {
    Quad(m, -h, h, uv0, uv1, c);
    return;
  }
  if (e.fill == FillMethod::Horizontal) {
    Quad(m, -h, Vec2(-h.x + 2 * h.x * amount, h.y), uv0, Vec2(uv0.x + (uv1.x - uv0.x) * amount, uv1.y), c);
    return;
  }
  // Radial: a fan from the centre over the outline, from the top edge's middle
  // clockwise to the end angle. Angles run clockwise from +y, so a direction is
  // (sin a, cos a); the corners are met in the order TR, BR, BL, TL.
  auto uvAt = [&](Vec2 p) {
    return Vec2(uv0.x + (uv1.x - uv0.x) * (p.x / (2 * h.x) + 0.5f),
                uv0.y + (uv1.y - uv0.y) * (0.5f - p.y / (2 * h.y)));
  };
  auto edgeAt = [&](float a) {
    const Vec2 d(std::sin(a), std::cos(a));
    const float tx = std::fabs(d.x) > 1e-6f ? h.x / std::fabs(d.x) : 1e30f;
    const float ty = std::fabs(d.y) > 1e-6f ? h.y / std::fabs(d.y) : 1e30f;
    return d * std::min(tx, ty);
  };
  const float end = amount * kTurn;
  const float corner = std::atan2(h.x, h.y);
  const float cornerAngles[4] = {corner, kTurn / 2 - corner, kTurn / 2 + corner, kTurn - corner};
  const Vec2 corners[4] = {Vec2(h.x, h.y), Vec2(h.x, -h.y), Vec2(-h.x, -h.y), Vec2(-h.x, h.y)};
  Vec2 outline[6];
  int n = 0;
  outline[n++] = Vec2(0, h.y);
  for (int i = 0; i < 4 && cornerAngles[i] < end; ++i) outline[n++] = corners[i];
  outline[n++] = edgeAt(end);
  for (int i = 0; i + 1 < n; ++i) {
    Vertex(m, Vec2(0, 0), uvAt(Vec2(0, 0)), c);
    Vertex(m, outline[i], uvAt(outline[i]), c);
    Vertex(m, outline[i + 1], uvAt(outline[i + 1]), c);
  }
}

void UiBatcher::AddText(const UiDrawElement& e, const Mat4& m, Color c) {
  if (!font_ || e.text.empty() || e.fontSize <= 0) return;
  Use(fontTexture_);
  const float s = e.fontSize / FontAtlas::kBakedLineHeight;
  int lines = 1;
  for (char ch : e.text) lines += ch == '\n';
  const Color halo(0, 0, 0, c.a * kHaloAlpha);
  // A dark halo is there to lift light text off the scene; behind dark text
  // it would only blur it.
  const bool withHalo = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b > kDarkText;
  // Halos first, all of them, so no halo darkens a neighbouring glyph.
  for (int pass = withHalo ? 0 : 1; pass < 2; ++pass) {
    float top = static_cast<float>(lines) * e.fontSize * 0.5f;
    size_t start = 0;
    while (start <= e.text.size()) {
      size_t stop = e.text.find('\n', start);
      if (stop == std::string_view::npos) stop = e.text.size();
      const std::string_view line = e.text.substr(start, stop - start);
      const float width = font_->LineWidth(line) * s;
      float x = e.align == TextAlign::Left    ? -e.size.x * 0.5f
                : e.align == TextAlign::Right ? e.size.x * 0.5f - width
                                              : -width * 0.5f;
      const float baseline = top - font_->Ascent() * s;
      for (size_t i = 0; i < line.size(); ++i) {
        const auto ch = static_cast<unsigned char>(line[i]);
        const BakedGlyph& g = font_->Glyph(ch);
        if (ch != ' ') {
          const Vec2 topLeft(x + g.offset.x * s, baseline + g.offset.y * s);
          const Vec2 p0(topLeft.x, topLeft.y - g.size.y * s);
          const Vec2 p1(topLeft.x + g.size.x * s, topLeft.y);
          const AtlasRect& r = pass == 0 ? g.halo : g.core;
          Quad(m, p0, p1, r.uv0, r.uv1, pass == 0 ? halo : c);
        }
        x += g.advance * s;
        if (i + 1 < line.size()) x += font_->Kerning(ch, static_cast<unsigned char>(line[i + 1])) * s;
      }
      top -= e.fontSize;
      start = stop + 1;
    }
  }
}

void UiBatcher::Quad(const Mat4& m, Vec2 p0, Vec2 p1, Vec2 uv0, Vec2 uv1, Color c) {
  const Vec2 tl(p0.x, p1.y), tr(p1.x, p1.y), br(p1.x, p0.y), bl(p0.x, p0.y);
  const Vec2 uvTl(uv0.x, uv0.y), uvTr(uv1.x, uv0.y), uvBr(uv1.x, uv1.y), uvBl(uv0.x, uv1.y);
  Vertex(m, tl, uvTl, c);
  Vertex(m, tr, uvTr, c);
  Vertex(m, br, uvBr, c);
  Vertex(m, tl, uvTl, c);
  Vertex(m, br, uvBr, c);
  Vertex(m, bl, uvBl, c);
}

void UiBatcher::Vertex(const Mat4& m, Vec2 local, Vec2 uv, Color c) {
  const Vec4 p = m * Vec4(local, 0, 1);
  vertices_.push_back(UiVertex{p.x, p.y, uv.x, uv.y, c.r, c.g, c.b, c.a});
  ++batches_.back().count;
}

void UiBatcher::Use(uint32_t texture) {
  // An element that ended up drawing nothing (a text of spaces) leaves no
  // empty batch behind to split its neighbours.
  if (!batches_.empty() && batches_.back().count == 0) batches_.pop_back();
  if (batches_.empty() || batches_.back().texture != texture) {
    batches_.push_back(UiBatch{texture, static_cast<uint32_t>(vertices_.size()), 0});
  }
}

}  // namespace platform
