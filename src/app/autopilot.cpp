#include "app/autopilot.h"

#include <algorithm>
#include <cmath>

#include "content/pattern_templates.h"
#include "game/game_manager.h"
#include "platform/animator.h"
#include "platform/input.h"
#include "platform/scene_object.h"
#include "platform/ui_image.h"
#include "platform/world.h"
#include "player/player_control.h"

namespace app {

namespace {

constexpr float kDegreesPerRadian = 57.2957795f;
// The character's capsule before its scale (0.3 running, 0.5 or 1.0 in fever):
// radius 0.75 across and along the track, 3 tall, centred on its pivot.
constexpr float kCapsuleRadius = 0.75f;
constexpr float kCapsuleHalfHeight = 1.5f;
using content::kTrackRadius;
// Blocks as the pattern templates make them, the depth under the wall's z
// scale of 0.5.
constexpr float kBlockHalfDepth = content::kBlockDepth * 0.5f * 0.5f;
constexpr float kBlockHalfHeight = content::kBlockHeight * 0.5f;
// Slack on top of the exact overlap: the character moves in whole physics
// steps and the spin advances once a frame, so neither is where a smooth
// model puts it.
constexpr float kZSlack = 0.3f;
constexpr float kAngleSlack = 4.0f;  // degrees
// Walls further than this ahead cannot matter before the next look.
constexpr float kLookAhead = 40.0f;
// How far a wall's world z may be from the pattern's z plus the wall's offset
// along the axis: float rounding only, as patterns turn about the axis itself.
constexpr float kGuessError = 0.05f;
// The fever gauge drains 0.3 of its length a game second; deadly blocks are
// planned for again this long before it is empty.
constexpr float kFeverDrainPerSecond = 0.3f;
constexpr double kFeverReserve = 0.2;
// Anything turning faster than this between two looks was re-placed, not spun.
constexpr double kMaxSpin = 300;  // degrees per game second
// After a stall lift, the knock-back (0.15 s) plays out before the next press.
constexpr int kRestFrames = 15;
// Every lift lasts at least this long (real seconds): a lift may have come
// just after a deadly block stopped the character, and pressing again inside
// its 0.1 s grace would be a death.
constexpr double kShortestLift = 0.12;
// Taps during the walk: a press every this many frames, lifted at the next.
constexpr int kThrowEvery = 20;

// Degrees from straight up, turning about +z, of a point at (x, y) from the axis.
float AngleFromUp(float x, float y) { return std::atan2(-x, y) * kDegreesPerRadian; }

float Wrap180(float degrees) {
  degrees = std::fmod(degrees + 180.0f, 360.0f);
  if (degrees < 0) degrees += 360.0f;
  return degrees - 180.0f;
}

// Whether an angle sweeping from `lo` to `hi` (degrees, lo <= hi) comes
// within `halfWidth` of straight up at any point.
bool SweepCrossesTop(float lo, float hi, float halfWidth) {
  if (hi - lo >= 360.0f) return true;
  const float shift = std::floor((lo + 180.0f) / 360.0f) * 360.0f;
  lo -= shift;
  hi -= shift;
  for (int k = -1; k <= 1; ++k) {
    const float centre = 360.0f * static_cast<float>(k);
    if (lo <= centre + halfWidth && hi >= centre - halfWidth) return true;
  }
  return false;
}

}  // namespace

void Autopilot::Press(platform::World& world) {
  if (holding_ || world.Clock().RealTime() - liftedAt_ < kShortestLift) return;
  platform::InputEvent e;
  e.kind = platform::InputKind::PointerDown;
  e.pointerId = kPointerId;
  world.GetInput().Queue(std::move(e));
  holding_ = true;
  stillFrames_ = 0;
}

void Autopilot::Lift(platform::World& world) {
  if (!holding_) return;
  platform::InputEvent e;
  e.kind = platform::InputKind::PointerUp;
  e.pointerId = kPointerId;
  world.GetInput().Queue(std::move(e));
  holding_ = false;
  liftedAt_ = world.Clock().RealTime();
}

void Autopilot::RecordPoses(const std::vector<platform::SceneObject*>& patterns) {
  // The two buffers swap so a steady run allocates nothing.
  lastPoses_.swap(poses_);
  poses_.clear();
  const platform::SceneObject* parent = nullptr;
  platform::Quat parentRotation{1, 0, 0, 0};
  for (const platform::SceneObject* root : patterns) {
    PatternPose pose;
    pose.root = root;
    pose.localRotation = root->LocalRotation();
    if (root->Parent() != nullptr) {
      // The course's patterns share one parent: its turn is read once.
      if (root->Parent() != parent) {
        parent = root->Parent();
        parentRotation = parent->Rotation();
      }
      pose.hasParent = true;
      pose.parentRotation = parentRotation;
    }
    poses_.push_back(pose);
  }
}

float Autopilot::AngleOf(const PatternPose& pose) {
  if (!pose.angleKnown) {
    // The same product the world cache makes for the root's turn, and then Up().
    const platform::Quat rotation = pose.hasParent ? pose.parentRotation * pose.localRotation : pose.localRotation;
    const platform::Vec3 up = rotation * platform::Vec3(0, 1, 0);
    pose.angle = AngleFromUp(up.x, up.y);
    pose.angleKnown = true;
  }
  return pose.angle;
}

Autopilot::Spin Autopilot::SpinAt(size_t index) const {
  const PatternPose& now = poses_[index];
  // Where the root stood in the list at the last look: the list rarely
  // changes, so that is nearly always the same place. A root listed twice has
  // the same pose in both places, so any match will do.
  const PatternPose* before = nullptr;
  if (index < lastPoses_.size() && lastPoses_[index].root == now.root) {
    before = &lastPoses_[index];
  } else {
    for (const PatternPose& p : lastPoses_) {
      if (p.root == now.root) {
        before = &p;
        break;
      }
    }
  }
  Spin spin;
  if (before != nullptr && lookDt_ > 0) {
    const double speed = Wrap180(AngleOf(now) - AngleOf(*before)) / lookDt_;
    spin.known = std::fabs(speed) < kMaxSpin;
    spin.degreesPerSecond = spin.known ? speed : 0;
  }
  return spin;
}

const platform::Vec3& Autopilot::AxisOf(const platform::SceneObject& root, size_t index) {
  if (axes_.size() <= index) axes_.resize(index + 1);
  AxisCache& c = axes_[index];
  const platform::SceneObject* parent = root.Parent();
  const uint64_t parentVersion = parent != nullptr ? parent->TransformVersion() : 0;
  if (c.root != &root || c.parent != parent || c.parentVersion != parentVersion ||
      c.localPosition != root.LocalPosition()) {
    c.root = &root;
    c.parent = parent;
    c.parentVersion = parentVersion;
    c.localPosition = root.LocalPosition();
    c.axis = root.Position();
  }
  return c.axis;
}

bool Autopilot::WantRun(platform::World& world) {
  GameManager& gm = *GameManager::Instance();
  const PlayerControl& pc = *gm.playerControl;
  const platform::SceneObject& character = *pc.Player;
  const platform::Vec3 at = character.Position();
  const float scale = character.LossyScale().x;
  const double step = world.Clock().PhysicsStep();
  const float speed = pc.Speed;  // units per physics step
  if (speed <= 0) return true;
  const double pace = speed / step;  // units per game second
  double frameDt = world.Clock().FrameDelta();
  if (frameDt <= 0) frameDt = 1.0 / 60;
  // The most one frame can carry the character while held.
  const float advance = static_cast<float>(std::ceil(frameDt / step - 1e-9)) * speed;

  const float halfWidth = kCapsuleRadius * scale;
  const float reach = halfWidth + kBlockHalfDepth + kZSlack;
  // The lane's half angle changes only with the character's size.
  if (halfWidth != laneHalfFor_) {
    laneHalfFor_ = halfWidth;
    laneHalf_ = std::atan2(halfWidth, kTrackRadius) * kDegreesPerRadian;
  }
  const float laneHalf = laneHalf_;
  // Walls closer together than this form one chain.
  const float chainGap = 2 * reach + advance + 0.1f;

  // In fever a deadly block bursts with its wall until the gauge runs out.
  double feverLeft = -1;
  if (pc.PlayerAni->GetBool("isFeverRun") && pc.feverGazeFill != nullptr) {
    feverLeft = pc.feverGazeFill->FillAmount() / kFeverDrainPerSecond - kFeverReserve;
  }

  // The walls that may be in reach, with their z guessed.
  std::vector<NearPattern>& near = nearScratch_;
  std::vector<WallCandidate>& candidates = wallScratch_;
  near.clear();
  candidates.clear();
  for (size_t i = 0; i < gm.wallList.size(); ++i) {
    const platform::SceneObject* pattern = gm.wallList[i];
    if (!pattern->ActiveInHierarchy()) continue;
    const platform::Vec3 axis = AxisOf(*pattern, i);
    if (axis.z > at.z + kLookAhead || axis.z + 30.0f < at.z - reach) continue;
    near.push_back({i, axis, at.y - axis.y + kCapsuleHalfHeight * scale});
    const float alongScale = pattern->LossyScale().z;
    for (size_t w = 1; w < pattern->ChildCount(); ++w) {
      const platform::SceneObject* wall = pattern->Child(w);
      if (!wall->ActiveInHierarchy()) continue;
      const float guess = axis.z + wall->LocalPosition().z * alongScale;
      if (guess + kGuessError + reach < at.z || guess - kGuessError - reach > at.z + kLookAhead) continue;
      candidates.push_back({wall, near.size() - 1, guess, 0, false, false});
    }
  }

  // The next wall in reach, nearest first, or null once none is left or the
  // nearest left could only be beyond `stop` (compared as the wall's z would
  // be). World z is read only for a wall that could be the nearest.
  auto next = [&](auto beyondStop) -> const WallCandidate* {
    for (;;) {
      WallCandidate* nearest = nullptr;
      float nearestLow = 0;
      for (WallCandidate& c : candidates) {
        if (c.taken) continue;
        const float low = c.exact ? c.z : c.guessZ - kGuessError;
        if (nearest == nullptr || low < nearestLow) {
          nearest = &c;
          nearestLow = low;
        }
      }
      if (nearest == nullptr || nearestLow - reach > at.z + kLookAhead || beyondStop(nearestLow)) return nullptr;
      if (!nearest->exact) {
        nearest->z = nearest->wall->Position().z;
        nearest->exact = true;
        continue;
      }
      nearest->taken = true;
      if (nearest->z + reach < at.z || nearest->z - reach > at.z + kLookAhead) continue;
      return nearest;
    }
  };

  // Whether no deadly block stands in the character's lane while it overlaps the wall.
  auto safe = [&](const WallCandidate& c) {
    const NearPattern& np = near[c.pattern];
    const platform::SceneObject& wall = *c.wall;
    const float z = c.z;
    // When the character would overlap the wall if held from now on.
    const double enter = std::max(0.0, (z - reach - at.z) / pace) - frameDt;
    const double leave = (z + reach - at.z) / pace + frameDt;
    if (feverLeft > leave) return true;
    bool spinRead = false;
    Spin spin;
    for (size_t b = 0; b < wall.ChildCount(); ++b) {
      const platform::SceneObject& block = *wall.Child(b);
      if (!block.ActiveInHierarchy() || !block.CompareTag("DEATH")) continue;
      const platform::Vec3 p = block.Position() - np.axis;
      const float radius = std::hypot(p.x, p.y);
      // A burst wall's blocks fly off the ring; those out of reach are no threat.
      if (std::fabs(block.Position().z - z) > 1.0f || radius < kTrackRadius - 0.5f ||
          radius - kBlockHalfHeight > np.characterTop + 0.2f)
        continue;
      if (!spinRead) {
        spin = SpinAt(np.index);
        spinRead = true;
      }
      if (!spin.known) return false;
      const double turn = spin.degreesPerSecond;
      const float from = AngleFromUp(p.x, p.y);
      const float a = from + static_cast<float>(turn * enter);
      const float c2 = from + static_cast<float>(turn * leave);
      const float blockHalf =
          std::atan2(block.LossyScale().x / 2, std::max(radius - kBlockHalfHeight, 1.0f)) * kDegreesPerRadian;
      const float width = blockHalf + laneHalf + kAngleSlack + static_cast<float>(std::fabs(turn) * frameDt);
      if (SweepCrossesTop(std::min(a, c2), std::max(a, c2), width)) return false;
    }
    return true;
  };

  // Far enough from the next wall to run one more frame and still stop short of it.
  const auto farFromFront = [&](float z) { return z - reach - at.z > advance + 0.05f; };
  const WallCandidate* front = next(farFromFront);
  if (front == nullptr || farFromFront(front->z)) return true;
  // Otherwise the whole chain of walls too close to stop between must be clear.
  float previous = front->z;
  const auto pastChain = [&](float z) { return z - previous > chainGap; };
  for (const WallCandidate* w = front; w != nullptr; w = next(pastChain)) {
    if (pastChain(w->z)) break;
    if (!safe(*w)) return false;
    previous = w->z;
  }
  return true;
}

void Autopilot::BeforeFrame(platform::World& world) {
  GameManager* gm = GameManager::Instance();
  if (gm == nullptr || gm->playerControl == nullptr) return;
  lookDt_ = world.Clock().FrameDelta();
  RecordPoses(gm->wallList);
  const PlayerControl& pc = *gm->playerControl;
  const platform::SceneObject& character = *pc.Player;
  const float z = character.Position().z;
  const bool moved = z != lastZ_;
  lastZ_ = z;

  // Dead, or the overlay of a death: nothing to do until the course is back.
  if (!character.ActiveInHierarchy() || pc.PlayerAni->GetBool("isDeath") ||
      (gm->gameoverPanel != nullptr && gm->gameoverPanel->ActiveInHierarchy())) {
    Lift(world);
    walkFrames_ = 0;
    return;
  }

  // The ending walk: the character walks on by itself; taps throw the ball
  // until it reaches the end line.
  if (pc.PlayerAni->GetBool("isWalk")) {
    if (holding_) {
      Lift(world);
    } else if (gm->endLine != nullptr && gm->endLine->ActiveInHierarchy() && walkFrames_ % kThrowEvery == 0) {
      Press(world);
    }
    ++walkFrames_;
    return;
  }
  walkFrames_ = 0;

  if (restFrames_ > 0) {
    --restFrames_;
    return;
  }
  // Held, yet standing still for two looks: it ran into a deadly block, and
  // lifting now, inside the grace, takes a knock-back instead of a death.
  stillFrames_ = holding_ && !moved && pc.Speed > 0 ? stillFrames_ + 1 : 0;
  if (stillFrames_ >= 2) {
    Lift(world);
    restFrames_ = kRestFrames;
    stillFrames_ = 0;
    return;
  }

  if (WantRun(world)) {
    Press(world);
  } else {
    Lift(world);
  }
}

}  // namespace app
