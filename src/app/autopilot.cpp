// The autopilot's decisions, frame by frame (autopilot.h says how it plays).
//
// Index:
//   tuning constants and angle helpers (AngleFromUp, Wrap180, SweepCrossesTop)
//   Press, Lift                the finger
//   RecordPoses, AngleOf, SpinAt, AxisOf
//                              what one look records of the patterns
//   WantRun                    hold or lift, in steps: LookAtCharacter,
//                              GatherWalls, NextWall, ChainIsSafe, WallIsSafe,
//                              BlockMeetsLane
//   BeforeFrame                death, the ending walk, stalls, then WantRun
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
  // The same product the world cache makes for the root's turn, and then Up().
  const platform::Quat rotation = pose.hasParent ? pose.parentRotation * pose.localRotation : pose.localRotation;
  const platform::Vec3 up = rotation * platform::Vec3(0, 1, 0);
  return AngleFromUp(up.x, up.y);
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

// Holding on is wanted unless the next wall is near enough to stop for and a
// deadly block would meet the character somewhere in that wall's chain.
bool Autopilot::WantRun(platform::World& world) {
  const std::optional<Look> look = LookAtCharacter(world);
  if (!look) return true;
  GatherWalls(*look, GameManager::Instance()->wallList);
  // Far enough from the next wall to run one more frame and still stop short of it.
  const auto farFromFront = [&](float z) { return z - look->reach - look->at.z > look->advance + 0.05f; };
  const WallCandidate* front = NextWall(*look, farFromFront);
  if (front == nullptr || farFromFront(front->z)) return true;
  return ChainIsSafe(*look, *front);
}

std::optional<Autopilot::Look> Autopilot::LookAtCharacter(const platform::World& world) {
  const PlayerControl& pc = *GameManager::Instance()->playerControl;
  const platform::SceneObject& character = *pc.Player;
  const float speed = pc.Speed;  // units per physics step
  if (speed <= 0) return std::nullopt;
  Look look;
  look.at = character.Position();
  look.scale = character.LossyScale().x;
  const double step = world.Clock().PhysicsStep();
  look.pace = speed / step;
  look.frameDt = world.Clock().FrameDelta();
  if (look.frameDt <= 0) look.frameDt = 1.0 / 60;
  look.advance = static_cast<float>(std::ceil(look.frameDt / step - 1e-9)) * speed;
  const float halfWidth = kCapsuleRadius * look.scale;
  look.reach = halfWidth + kBlockHalfDepth + kZSlack;
  look.laneHalf = std::atan2(halfWidth, kTrackRadius) * kDegreesPerRadian;
  look.chainGap = 2 * look.reach + look.advance + 0.1f;
  // In fever a deadly block bursts with its wall until the gauge runs out.
  if (pc.PlayerAni->GetBool("isFeverRun") && pc.feverGazeFill != nullptr) {
    look.feverLeft = pc.feverGazeFill->FillAmount() / kFeverDrainPerSecond - kFeverReserve;
  }
  return look;
}

void Autopilot::GatherWalls(const Look& look, const std::vector<platform::SceneObject*>& patterns) {
  nearScratch_.clear();
  wallScratch_.clear();
  const platform::Vec3& at = look.at;
  for (size_t i = 0; i < patterns.size(); ++i) {
    const platform::SceneObject* pattern = patterns[i];
    if (!pattern->ActiveInHierarchy()) continue;
    const platform::Vec3 axis = AxisOf(*pattern, i);
    if (axis.z > at.z + kLookAhead || axis.z + 30.0f < at.z - look.reach) continue;
    nearScratch_.push_back({i, axis, at.y - axis.y + kCapsuleHalfHeight * look.scale});
    const float alongScale = pattern->LossyScale().z;
    for (size_t w = 1; w < pattern->ChildCount(); ++w) {
      const platform::SceneObject* wall = pattern->Child(w);
      if (!wall->ActiveInHierarchy()) continue;
      const float guess = axis.z + wall->LocalPosition().z * alongScale;
      if (guess + kGuessError + look.reach < at.z || guess - kGuessError - look.reach > at.z + kLookAhead) continue;
      wallScratch_.push_back({wall, nearScratch_.size() - 1, guess, 0, false, false});
    }
  }
}

// The next wall in reach, nearest first, or null once none is left or the
// nearest left could only be beyond the stop that `beyondStop` tells
// (compared as the wall's z would be). World z is read only for a wall that
// could be the nearest.
template <class BeyondStop>
const Autopilot::WallCandidate* Autopilot::NextWall(const Look& look, BeyondStop beyondStop) {
  for (;;) {
    WallCandidate* nearest = nullptr;
    float nearestLow = 0;
    for (WallCandidate& c : wallScratch_) {
      if (c.taken) continue;
      const float low = c.exact ? c.z : c.guessZ - kGuessError;
      if (nearest == nullptr || low < nearestLow) {
        nearest = &c;
        nearestLow = low;
      }
    }
    if (nearest == nullptr || nearestLow - look.reach > look.at.z + kLookAhead || beyondStop(nearestLow)) return nullptr;
    if (!nearest->exact) {
      nearest->z = nearest->wall->Position().z;
      nearest->exact = true;
      continue;
    }
    nearest->taken = true;
    if (nearest->z + look.reach < look.at.z || nearest->z - look.reach > look.at.z + kLookAhead) continue;
    return nearest;
  }
}

// Whether the whole chain of walls too close to stop between, from `front`
// on, can be run through.
bool Autopilot::ChainIsSafe(const Look& look, const WallCandidate& front) {
  float previous = front.z;
  const auto pastChain = [&](float z) { return z - previous > look.chainGap; };
  for (const WallCandidate* w = &front; w != nullptr; w = NextWall(look, pastChain)) {
    if (pastChain(w->z)) break;
    if (!WallIsSafe(look, *w)) return false;
    previous = w->z;
  }
  return true;
}

// Whether no deadly block stands in the character's lane while it overlaps the wall.
bool Autopilot::WallIsSafe(const Look& look, const WallCandidate& c) const {
  const NearPattern& np = nearScratch_[c.pattern];
  const float z = c.z;
  // When the character would overlap the wall if held from now on.
  const double enter = std::max(0.0, (z - look.reach - look.at.z) / look.pace) - look.frameDt;
  const double leave = (z + look.reach - look.at.z) / look.pace + look.frameDt;
  if (look.feverLeft > leave) return true;
  // Read once, for the first block that needs it.
  std::optional<Spin> spin;
  for (size_t b = 0; b < c.wall->ChildCount(); ++b) {
    const platform::SceneObject& block = *c.wall->Child(b);
    if (!block.ActiveInHierarchy() || !block.CompareTag("DEATH")) continue;
    const platform::Vec3 p = block.Position() - np.axis;
    const float radius = std::hypot(p.x, p.y);
    // A burst wall's blocks fly off the ring; those out of reach are no threat.
    if (std::fabs(block.Position().z - z) > 1.0f || radius < kTrackRadius - 0.5f ||
        radius - kBlockHalfHeight > np.characterTop + 0.2f)
      continue;
    if (!spin) spin = SpinAt(np.index);
    if (!spin->known) return false;
    if (BlockMeetsLane(look, block, p, radius, spin->degreesPerSecond, enter, leave)) return false;
  }
  return true;
}

// Whether a deadly block at `fromAxis` (`radius` from the axis), turning at
// `turn` degrees per game second, comes within the character's lane between
// `enter` and `leave` game seconds from now.
bool Autopilot::BlockMeetsLane(const Look& look, const platform::SceneObject& block, const platform::Vec3& fromAxis,
                               float radius, double turn, double enter, double leave) {
  const float from = AngleFromUp(fromAxis.x, fromAxis.y);
  const float a = from + static_cast<float>(turn * enter);
  const float c2 = from + static_cast<float>(turn * leave);
  const float blockHalf =
      std::atan2(block.LossyScale().x / 2, std::max(radius - kBlockHalfHeight, 1.0f)) * kDegreesPerRadian;
  const float width = blockHalf + look.laneHalf + kAngleSlack + static_cast<float>(std::fabs(turn) * look.frameDt);
  return SweepCrossesTop(std::min(a, c2), std::max(a, c2), width);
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
