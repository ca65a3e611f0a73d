/*
 * Converts points between window pixels, canvas units and an object's own frame, and tells the
 * world's UiSystem when the canvas is shown or hidden. The window conversions share Scale() and
 * are inverses of each other. The object conversions share one parent chain, top first: ToCanvas
 * multiplies its transforms, CanvasToLocal undoes them in the same order.
 */
#include "platform/ui_canvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/scene_object.h"
#include "platform/ui_system.h"
#include "platform/world.h"

namespace platform {

void Canvas::SetScreenSize(int width, int height) {
  screenWidth_ = width;
  screenHeight_ = height;
}

float Canvas::Scale() const {
  return std::min(static_cast<float>(screenWidth_) / kReferenceWidth,
                  static_cast<float>(screenHeight_) / kReferenceHeight);
}

Vec2 Canvas::VisibleSize() const {
  const float s = Scale();
  return Vec2(static_cast<float>(screenWidth_) / s, static_cast<float>(screenHeight_) / s);
}

// In a 540 x 960 window the scale is 0.5, so the top-right pixel (540, 0) becomes (540, 960).
Vec2 Canvas::WindowToCanvas(Vec2 pixels) const {
  const float s = Scale();
  return Vec2((pixels.x - static_cast<float>(screenWidth_) * 0.5f) / s,
              (static_cast<float>(screenHeight_) * 0.5f - pixels.y) / s);
}

Vec2 Canvas::CanvasToWindow(Vec2 canvas) const {
  const float s = Scale();
  return Vec2(canvas.x * s + static_cast<float>(screenWidth_) * 0.5f,
              static_cast<float>(screenHeight_) * 0.5f - canvas.y * s);
}

namespace {

// The objects from just below the canvas object down to `object`, top first.
void ChainBelow(const SceneObject& canvasObject, const SceneObject& object,
                std::vector<const SceneObject*>& chain) {
  for (const SceneObject* o = &object; o && o != &canvasObject; o = o->Parent()) chain.push_back(o);
  std::reverse(chain.begin(), chain.end());
}

}  // namespace

Mat4 Canvas::ToCanvas(const SceneObject& object) const {
  std::vector<const SceneObject*> chain;
  ChainBelow(Object(), object, chain);
  Mat4 m(1.0f);
  for (const SceneObject* o : chain) {
    Mat4 local = glm::mat4_cast(o->LocalRotation());
    local[3] = Vec4(o->LocalPosition(), 1);
    const Vec3& s = o->LocalScale();
    // Scaling the rotation's columns applies scale first, then rotation, then the offset.
    // CanvasToLocal must undo exactly this order.
    local[0] *= s.x;
    local[1] *= s.y;
    local[2] *= s.z;
    m = m * local;
  }
  return m;
}

bool Canvas::CanvasToLocal(const SceneObject& object, Vec2 canvasPoint, Vec2& local) const {
  std::vector<const SceneObject*> chain;
  ChainBelow(Object(), object, chain);
  // Undo each level on a point of the canvas plane and on the viewing
  // direction, then meet the element's own plane (local z = 0).
  Vec3 p(canvasPoint, 0);
  Vec3 d(0, 0, 1);
  for (const SceneObject* o : chain) {
    Vec3 s = o->LocalScale();
    if (s.x == 0 || s.y == 0) return false;
    // A flat z scale leaves the element's plane where it is.
    if (s.z == 0) s.z = 1;
    // The conjugate is the inverse only for a unit quaternion, so rotations must be normalised.
    const Quat inv = glm::conjugate(o->LocalRotation());
    p = (inv * (p - o->LocalPosition())) / s;
    // A direction has no position, so the offset is left out.
    d = (inv * d) / s;
  }
  // The view runs along the element's plane, and the division below would blow up.
  if (std::fabs(d.z) < 1e-6f) return false;
  const float t = -p.z / d.z;
  local = Vec2(p.x + t * d.x, p.y + t * d.y);
  return true;
}

void Canvas::OnEnable() {
  if (UiSystem* ui = GetWorld().Service<UiSystem>()) ui->CanvasShown(*this);
}

void Canvas::OnDisable() {
  if (UiSystem* ui = GetWorld().Service<UiSystem>()) ui->CanvasHidden(*this);
}

}  // namespace platform
