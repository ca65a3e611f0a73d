// Colliders and bodies shown and hidden again before the physics world is
// next used. The switch to the game takes up 700 pooled pattern copies, each
// shown (its 48 blocks' bodies and colliders registered) and hidden again at
// once; registering and dropping each block cost more than the rest of the
// switch. So the showing of a component whose object has no entity yet waits
// in a list, as does the hiding of a component shown within that list, and
// the list is carried out in order by the first call of any other kind (a
// change, a velocity, the step). Once every component shown within it has
// been hidden again, the list is dropped without being carried out.
//
// Why it is exact. Carried out later, the held calls do what they would
// have done at once: they only make, fill and drop entities of objects that
// had none, queue them for the step's refresh and hand out serials, never
// reading a shape, a pose or a layer (an entity that was never refreshed
// has no group and no Bullet body to settle), and no other call comes in
// between. Dropped, they would have left everything as it was: each entity
// they made is dropped again when its last component goes; the refresh
// queue gets back the entries it had, in their order, since the held
// entities were its last ones; and the serials not handed out only keep the
// later ones smaller, in the same order, which is all a serial is used for.
// What differs is which spare members and entities are reused, which no
// call or step can tell.
#include <algorithm>

#include "platform/bullet/bullet_backend.h"
#include "platform/scene_object.h"

namespace platform::bullet {
namespace {
// Past this many held calls they are carried out, so that a hiding's search
// for its showing stays short whatever the order.
constexpr size_t kMostHeld = 4096;
}  // namespace

bool BulletPhysics::CanHold(const SceneObject& o) const {
  if (!settings_.holdShowings || held_.size() >= kMostHeld) return false;
  // An object named in the held calls has no entity: none can have been made
  // since they began. A block's collider follows its body so.
  if (!held_.empty() && &held_.back().component->Object() == &o) return true;
  return entities_.find(&o) == entities_.end();
}

void BulletPhysics::Hold(CallIn call, Component& c) {
  held_.push_back({call, true, &c});
  ++heldShown_;
}

bool BulletPhysics::HoldHiding(CallIn call, Component& c) {
  if (heldShown_ == 0) return false;
  // From the last match on, then from the start: one step each when the
  // hidings come in the order of their showings.
  const size_t n = held_.size();
  const auto showing = [&](size_t i) { return held_[i].component == &c && held_[i].shown; };
  size_t found = heldCursor_;
  while (found < n && !showing(found)) ++found;
  if (found == n) {
    found = 0;
    while (found < heldCursor_ && !showing(found)) ++found;
    if (found == heldCursor_) return false;
  }
  held_[found].shown = false;
  heldCursor_ = found + 1 < n ? found + 1 : 0;
  if (--heldShown_ == 0) {
    held_.clear();
    heldCursor_ = 0;
    return true;
  }
  held_.push_back({call, false, &c});
  return true;
}

void BulletPhysics::Flush() {
  if (held_.empty()) return;
  for (const HeldCall& h : held_) {
    switch (h.call) {
      case CallIn::kBodyEnabled: EnableBody(static_cast<Rigidbody&>(*h.component)); break;
      case CallIn::kBodyDisabled: DisableBody(static_cast<Rigidbody&>(*h.component)); break;
      case CallIn::kColliderEnabled: EnableCollider(static_cast<Collider&>(*h.component)); break;
      case CallIn::kColliderDisabled: DisableCollider(static_cast<Collider&>(*h.component)); break;
    }
  }
  held_.clear();
  heldShown_ = 0;
  heldCursor_ = 0;
}

}  // namespace platform::bullet
