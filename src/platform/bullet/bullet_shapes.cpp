// Collider shapes as Bullet shapes, at the object's world scale. A shape is
// made once per member and again only when that scale changes, so these run
// when a collider is shown, changed or rescaled, never every step.
//
// Why the shapes meet where the colliders stand: a shape carries size alone,
// its place and turn go in the carrier's child transform, so one shape serves
// a group's compound and a body of its own alike; and a box keeps Bullet's
// collision margin inside its faces, under half its thinnest side.
#include <algorithm>
#include <cmath>

#include "platform/bullet/bullet_parts.h"

namespace platform::bullet {

std::unique_ptr<btCollisionShape> MakeShape(const Collider& c, const Vec3& scale) {
  const Vec3 s = glm::abs(scale);
  switch (c.GetShape()) {
    case Collider::Shape::Sphere:
      return std::make_unique<btSphereShape>(c.Radius() * std::max({s.x, s.y, s.z}));
    case Collider::Shape::Capsule: {
      const int axis = static_cast<int>(c.CapsuleAxis());
      const float along = s[axis];
      const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
      const float r = c.Radius() * across;
      const float h = std::max(0.0f, c.Height() * along - 2 * r);
      if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, h);
      if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
      return std::make_unique<btCapsuleShape>(r, h);
    }
    case Collider::Shape::Box:
      break;
  }
  const Vec3 half = c.Size() * s * 0.5f;
  auto box = std::make_unique<btBoxShape>(ToBt(half));
  // The margin lies inside the box; keep it smaller than thin boxes.
  const float smallest = std::min({half.x, half.y, half.z});
  box->setMargin(std::min(0.04f, smallest * 0.5f));
  return box;
}

bool IsIdentity(const btTransform& t) {
  return t.getOrigin().length2() < 1e-12f && std::fabs(std::fabs(t.getRotation().w()) - 1) < 1e-6f;
}

}  // namespace platform::bullet
