#include "content/character_figure.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/scene_object.h"

// Index
//   [SECTION] Joints and building the figure from them
//   [SECTION] Poses: stand, ready, runs, walk, throw, death
//   [SECTION] The fourteen dances
//   [SECTION] The component

namespace content {
namespace {

using platform::AnimatorPose;
using platform::Color;
using platform::Mat4;
using platform::MeshKind;
using platform::Quat;
using platform::QuatFromEuler;
using platform::Vec3;

constexpr float kPi = 3.14159265f;
constexpr float kTau = 2 * kPi;

// ---------------------------------------------------------------------------
// [SECTION] Joints and building the figure from them
// ---------------------------------------------------------------------------

// Sizes in the figure's unscaled units (3 tall). The head is big on purpose:
// seen from 5-9 units behind at a scale of 0.3, a child-like head reads as cute.
constexpr float kWaistY = -0.35f;
constexpr float kHipY = -0.42f;
constexpr float kHipX = 0.2f;
constexpr float kShoulderY = 0.75f;  // above the waist, as the neck below
constexpr float kShoulderX = 0.48f;
constexpr float kNeckY = 0.95f;  // above the waist
constexpr float kUpperArm = 0.45f;
constexpr float kForearm = 0.42f;
constexpr float kArmRadius = 0.12f;
constexpr float kThigh = 0.52f;
constexpr float kShin = 0.52f;
constexpr float kLegRadius = 0.15f;
const Vec3 kShoeSize(0.26f, 0.14f, 0.4f);
const Vec3 kShoeOffset(0, -0.04f, 0.07f);  // from the ankle, in the shin's frame

// Angles in degrees. `forward` swings the limb from hanging straight down
// towards +z (180 is straight up); `out` lifts it sideways away from the body;
// `bend` is the elbow (forearm folds forward) or knee (shin folds back).
struct Limb {
  float forward = 0;
  float out = 0;
  float bend = 0;
};

struct Joints {
  Vec3 offset{0};  // whole figure shift in its frame (sways)
  float lift = 0;  // soles above the ground (hops, flight phases of a run)
  bool grounded = true;  // false: no sole placement (the tumble of a death)
  Vec3 turn{0};    // whole figure Euler, about the body centre (spins, tumbles)
  Vec3 upper{0};   // upper body Euler about the waist: x leans forward, y twists
  Vec3 head{0};    // head Euler about the neck
  Limb armLeft, armRight, legLeft, legRight;
};

Limb Mix(const Limb& a, const Limb& b, float w) {
  return {a.forward + (b.forward - a.forward) * w, a.out + (b.out - a.out) * w, a.bend + (b.bend - a.bend) * w};
}

Joints Mix(const Joints& a, const Joints& b, float w) {
  Joints j = a;
  j.offset = a.offset + (b.offset - a.offset) * w;
  j.lift = a.lift + (b.lift - a.lift) * w;
  j.turn = a.turn + (b.turn - a.turn) * w;
  j.upper = a.upper + (b.upper - a.upper) * w;
  j.head = a.head + (b.head - a.head) * w;
  j.armLeft = Mix(a.armLeft, b.armLeft, w);
  j.armRight = Mix(a.armRight, b.armRight, w);
  j.legLeft = Mix(a.legLeft, b.legLeft, w);
  j.legRight = Mix(a.legRight, b.legRight, w);
  return j;
}

float Smooth(float w) {
  w = std::clamp(w, 0.0f, 1.0f);
  return w * w * (3 - 2 * w);
}

// A knee bent so that the foot stays under the hip: the body lowers by itself
// once the soles are put back on the ground.
Limb Squat(float degrees, float out = 0) { return {degrees, out, 2 * degrees}; }

// Rotation of a limb hanging along -y; `side` is +1 for the right limbs
// (+x), -1 for the left.
Quat LimbRotation(const Limb& limb, float side) { return QuatFromEuler(Vec3(-limb.forward, 0, side * limb.out)); }

Mat4 Rotate(const Quat& q) { return glm::mat4_cast(q); }

// A capsule or box segment from `joint` along the rotated -y by `length`.
Mat4 Segment(const Mat4& frame, const Vec3& joint, const Quat& rotation, float length, float radius) {
  Mat4 m = glm::translate(frame, joint) * Rotate(rotation);
  m = glm::translate(m, Vec3(0, -length / 2, 0));
  return glm::scale(m, Vec3(2 * radius, length / 2, 2 * radius));
}

Vec3 Point(const Mat4& m, const Vec3& p) { return Vec3(m * platform::Vec4(p, 1)); }

struct LimbBuilt {
  Mat4 upper, lower, end;
  Vec3 endPoint;
};

// Two segments and an end piece (hand or shoe) for one limb.
LimbBuilt BuildArm(const Mat4& body, const Vec3& shoulder, const Limb& limb, float side) {
  const Quat upperRot = LimbRotation(limb, side);
  const Quat foreRot = upperRot * QuatFromEuler(Vec3(-limb.bend, 0, 0));
  const Vec3 elbow = shoulder + upperRot * Vec3(0, -kUpperArm, 0);
  const Vec3 wrist = elbow + foreRot * Vec3(0, -kForearm, 0);
  LimbBuilt b;
  b.upper = Segment(body, shoulder, upperRot, kUpperArm, kArmRadius);
  b.lower = Segment(body, elbow, foreRot, kForearm, kArmRadius * 0.9f);
  b.end = glm::scale(glm::translate(body, wrist), Vec3(0.24f));
  b.endPoint = Point(body, wrist);
  return b;
}

LimbBuilt BuildLeg(const Mat4& body, const Vec3& hip, const Limb& limb, float side) {
  const Quat thighRot = LimbRotation(limb, side);
  const Quat shinRot = thighRot * QuatFromEuler(Vec3(limb.bend, 0, 0));
  const Vec3 knee = hip + thighRot * Vec3(0, -kThigh, 0);
  const Vec3 ankle = knee + shinRot * Vec3(0, -kShin, 0);
  LimbBuilt b;
  b.upper = Segment(body, hip, thighRot, kThigh, kLegRadius);
  b.lower = Segment(body, knee, shinRot, kShin, kLegRadius * 0.9f);
  b.end = glm::translate(glm::translate(body, ankle) * Rotate(shinRot), kShoeOffset);
  b.end = glm::scale(b.end, kShoeSize);
  b.endPoint = Point(body, ankle);
  return b;
}

// The lowest corner of a unit box placed by `m`.
float LowestCorner(const Mat4& m) {
  float lowest = 1e9f;
  for (int i = 0; i < 8; ++i) {
    const Vec3 c((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
    lowest = std::min(lowest, Point(m, c).y);
  }
  return lowest;
}

// Angles that point a hanging limb along `dir` (unit, in the limb's parent
// frame): the inverse of LimbRotation for the right side.
Limb PointRightArm(const Vec3& dir) {
  Limb limb;
  limb.out = std::asin(std::clamp(dir.x, -1.0f, 1.0f)) * 180 / kPi;
  limb.forward = std::atan2(dir.z, -dir.y) * 180 / kPi;
  return limb;
}

struct Frames {
  Mat4 body;   // pelvis and legs
  Mat4 upper;  // torso, head and arms, about the waist
  float sole;  // lowest shoe corner
};

// Legs first: where they put the soles fixes the body's height.
Frames Place(const Joints& j) {
  Mat4 body = glm::translate(Mat4(1.0f), j.offset) * Rotate(QuatFromEuler(j.turn));
  const LimbBuilt legL = BuildLeg(body, Vec3(-kHipX, kHipY, 0), j.legLeft, -1);
  const LimbBuilt legR = BuildLeg(body, Vec3(kHipX, kHipY, 0), j.legRight, 1);
  float sole = std::min(LowestCorner(legL.end), LowestCorner(legR.end));
  if (j.grounded) {
    const float shift = kFigureFeetY + j.lift - sole;
    body = glm::translate(Mat4(1.0f), Vec3(0, shift, 0)) * body;
    sole += shift;
  }
  const Mat4 upper = glm::translate(body, Vec3(0, kWaistY, 0)) * Rotate(QuatFromEuler(j.upper));
  return {body, upper, sole};
}

const Vec3 kShoulderRight(kShoulderX, kShoulderY, 0);

// The right arm reaching from its shoulder to `target` (figure frame): the
// elbow bends just enough for the wrist to land there, or the arm stretches
// towards it when it is out of reach.
Limb AimRightArm(const Joints& j, const Vec3& target) {
  const Vec3 local = Vec3(glm::inverse(Place(j).upper) * platform::Vec4(target, 1));
  const Vec3 d = local - kShoulderRight;
  const float length = glm::length(d);
  if (length < 1e-4f) return j.armRight;
  const Vec3 dir = d / length;
  const float reach = std::min(length, kUpperArm + kForearm);
  const float cosBend =
      (reach * reach - kUpperArm * kUpperArm - kForearm * kForearm) / (2 * kUpperArm * kForearm);
  const float bend = std::acos(std::clamp(cosBend, -1.0f, 1.0f)) * 180 / kPi;
  // A bent elbow puts the wrist off the upper arm's line; nudge the aim until
  // the wrist's direction matches (a few rounds settle it well under a mm).
  Vec3 aim = dir;
  Limb limb;
  for (int round = 0; round < 8; ++round) {
    limb = PointRightArm(aim);
    limb.bend = bend;
    const Quat upperRot = LimbRotation(limb, 1);
    const Vec3 wrist = upperRot * (Vec3(0, -kUpperArm, 0) + QuatFromEuler(Vec3(-bend, 0, 0)) * Vec3(0, -kForearm, 0));
    aim = glm::normalize(aim + dir - glm::normalize(wrist));
  }
  return limb;
}

FigurePose Build(const Joints& j) {
  const Frames f = Place(j);
  const Mat4& body = f.body;
  const Mat4& upper = f.upper;
  const Vec3 shoulderR = kShoulderRight;

  FigurePose pose;
  const LimbBuilt armL = BuildArm(upper, Vec3(-kShoulderX, kShoulderY, 0), j.armLeft, -1);
  const LimbBuilt armR = BuildArm(upper, shoulderR, j.armRight, 1);
  const LimbBuilt legL = BuildLeg(body, Vec3(-kHipX, kHipY, 0), j.legLeft, -1);
  const LimbBuilt legR = BuildLeg(body, Vec3(kHipX, kHipY, 0), j.legRight, 1);

  auto& p = pose.parts;
  p[kFigurePelvis] = glm::scale(glm::translate(body, Vec3(0, kHipY + 0.02f, 0)), Vec3(0.7f, 0.3f, 0.5f));
  p[kFigureTorso] = glm::scale(glm::translate(upper, Vec3(0, 0.4f, 0)), Vec3(0.8f, 0.47f, 0.6f));
  const Mat4 head = glm::translate(upper, Vec3(0, kNeckY, 0)) * Rotate(QuatFromEuler(j.head));
  p[kFigureHead] = glm::scale(glm::translate(head, Vec3(0, 0.42f, 0)), Vec3(0.88f));
  p[kFigureCap] = glm::scale(glm::translate(head, Vec3(0, 0.74f, -0.02f)), Vec3(0.8f, 0.16f, 0.8f));
  p[kFigureBrim] = glm::scale(glm::translate(head, Vec3(0, 0.68f, 0.4f)), Vec3(0.56f, 0.05f, 0.32f));
  p[kFigureEyeLeft] = glm::scale(glm::translate(head, Vec3(-0.16f, 0.45f, 0.39f)), Vec3(0.11f, 0.15f, 0.08f));
  p[kFigureEyeRight] = glm::scale(glm::translate(head, Vec3(0.16f, 0.45f, 0.39f)), Vec3(0.11f, 0.15f, 0.08f));
  p[kFigureUpperArmLeft] = armL.upper;
  p[kFigureForearmLeft] = armL.lower;
  p[kFigureHandLeft] = armL.end;
  p[kFigureUpperArmRight] = armR.upper;
  p[kFigureForearmRight] = armR.lower;
  p[kFigureHandRight] = armR.end;
  p[kFigureThighLeft] = legL.upper;
  p[kFigureShinLeft] = legL.lower;
  p[kFigureShoeLeft] = legL.end;
  p[kFigureThighRight] = legR.upper;
  p[kFigureShinRight] = legR.lower;
  p[kFigureShoeRight] = legR.end;
  pose.rightShoulder = Point(upper, shoulderR);
  pose.rightHand = armR.endPoint;
  pose.soleY = f.sole;
  return pose;
}

// ---------------------------------------------------------------------------
// [SECTION] Poses: stand, ready, runs, walk, throw, death
// ---------------------------------------------------------------------------

Joints Stand(float t) {
  const float breath = std::sin(t * 2.2f);
  Joints j;
  j.armLeft = {3 * breath, 8, 10};
  j.armRight = {3 * breath, 8, 10};
  j.legLeft = {0, 3, 0};
  j.legRight = {0, 3, 0};
  j.head = Vec3(2 * breath, 0, 0);
  return j;
}

Joints Ready(float t) {
  const float bounce = std::sin(t * 8);
  Joints j;
  j.upper = Vec3(12, 0, 0);
  j.head = Vec3(-8, 0, 0);
  j.legLeft = Squat(24 + 10 * bounce, 4);
  j.legRight = Squat(24 + 10 * bounce, 4);
  j.armLeft = {35 + 12 * bounce, 12, 45};
  j.armRight = {35 + 12 * bounce, 12, 45};
  return j;
}

// One stride cycle: legs and arms swing in opposition, the trailing knee
// folds, and the figure floats a little at each push-off.
Joints RunCycle(float t, float hz, float legSwing, float kneeFold, float lean, float flight) {
  const float p = kTau * hz * t;
  const float s = std::sin(p);
  Joints j;
  j.upper = Vec3(lean, 6 * s, 0);
  j.head = Vec3(-lean * 0.5f, 0, 0);
  j.legRight = {legSwing * s, 2, 15 + kneeFold * std::max(0.0f, -s)};
  j.legLeft = {-legSwing * s, 2, 15 + kneeFold * std::max(0.0f, s)};
  j.armRight = {-40 * s, 10, 75};
  j.armLeft = {40 * s, 10, 75};
  j.lift = flight * std::max(0.0f, std::sin(2 * p));
  return j;
}

Joints Run(float t) { return RunCycle(t, 2.6f, 35, 55, 12, 0.08f); }

// Faster, longer strides, leaning hard, arms streaming back.
Joints FeverRun(float t) {
  Joints j = RunCycle(t, 3.8f, 50, 75, 28, 0.12f);
  const float s = std::sin(kTau * 3.8f * t);
  j.armRight = {-60 + 8 * s, 22, 10};
  j.armLeft = {-60 - 8 * s, 22, 10};
  j.turn = Vec3(6, 0, 0);
  return j;
}

Joints Walk(float t) {
  const float s = std::sin(kTau * 1.6f * t);
  Joints j;
  j.upper = Vec3(2, 4 * s, 0);
  j.legRight = {22 * s, 2, 5 + 25 * std::max(0.0f, -s)};
  j.legLeft = {-22 * s, 2, 5 + 25 * std::max(0.0f, s)};
  j.armRight = {-20 * s, 6, 15};
  j.armLeft = {20 * s, 6, 15};
  return j;
}

// Rest, wind-up (right arm cocked behind the head, shoulders turned back),
// release (arm stretched at the launch point), follow-through, rest.
Joints Throw(float t, const FigureTiming& timing) {
  const float release = static_cast<float>(timing.releaseSeconds);
  const float total = std::max(static_cast<float>(timing.throwSeconds), release + 1e-3f);
  Joints rest = Stand(0);
  rest.legLeft = {18, 3, 10};
  rest.legRight = {-12, 3, 10};
  Joints windUp = rest;
  windUp.upper = Vec3(-8, 28, 0);
  windUp.armRight = {-60, 55, 25};
  windUp.armLeft = {70, 10, 10};
  Joints released = rest;
  released.upper = Vec3(6, 0, 0);
  released.armLeft = {20, 25, 30};
  released.armRight = AimRightArm(released, timing.handTarget);
  Joints follow = rest;
  follow.upper = Vec3(18, -22, 0);
  follow.armRight = {40, 15, 20};
  follow.armLeft = {-20, 20, 30};

  const float windUpAt = release * 0.6f;
  const float followAt = release + (total - release) * 0.35f;
  if (t < windUpAt) return Mix(rest, windUp, Smooth(t / std::max(windUpAt, 1e-4f)));
  if (t < release) return Mix(windUp, released, Smooth((t - windUpAt) / std::max(release - windUpAt, 1e-4f)));
  if (t < followAt) return Mix(released, follow, Smooth((t - release) / (followAt - release)));
  return Mix(follow, rest, Smooth((t - followAt) / (total - followAt)));
}

// Thrown backwards off the track: a backward tumble about the body centre,
// limbs flailing. The game hides the character about 0.4 s in.
Joints Death(float t) {
  Joints j;
  j.grounded = false;
  j.turn = Vec3(-420 * t, 0, 20 * std::sin(t * 9));
  const float flail = std::sin(t * 20);
  j.armRight = {150 + 25 * flail, 50, 20};
  j.armLeft = {150 - 25 * flail, 50, 20};
  j.legRight = {30 * std::sin(t * 18), 10, 40};
  j.legLeft = {-30 * std::sin(t * 18), 10, 40};
  j.head = Vec3(-20, 0, 0);
  return j;
}

// ---------------------------------------------------------------------------
// [SECTION] The fourteen dances
// ---------------------------------------------------------------------------
// Each loops on its own beat; at 0 s each already stands in its own shape.

float Wave(float t, float hz, float phase = 0) { return std::sin(kTau * hz * t + phase); }
float Pulse(float t, float hz) { return std::fabs(std::sin(kPi * hz * t)); }

Joints DanceArmWave(float t) {
  const float k = Wave(t, 1);
  Joints j;
  j.armRight = {165, 20 + 25 * k, 10};
  j.armLeft = {165, 20 - 25 * k, 10};
  j.offset = Vec3(0.12f * k, 0, 0);
  j.turn = Vec3(0, 0, -6 * k);
  j.legLeft = {0, 4, 0};
  j.legRight = {0, 4, 0};
  return j;
}

Joints DanceJumpingJacks(float t) {
  const float open = 0.5f - 0.5f * std::cos(kTau * 1.5f * t);
  Joints j;
  j.armRight = {0, 15 + 150 * open, 5};
  j.armLeft = {0, 15 + 150 * open, 5};
  j.legRight = {0, 3 + 15 * open, 0};
  j.legLeft = {0, 3 + 15 * open, 0};
  j.lift = 0.3f * Pulse(t, 3);
  return j;
}

Joints DanceSpin(float t) {
  Joints j;
  j.turn = Vec3(0, 300 * t, 0);
  j.armRight = {0, 85, 0};
  j.armLeft = {0, 85, 0};
  j.legRight = {0, 5, 0};
  j.legLeft = {0, 5, 0};
  j.head = Vec3(-10, 0, 0);
  return j;
}

Joints DanceSquats(float t) {
  const float depth = 30 + 28 * Wave(t, 1);
  Joints j;
  j.legRight = Squat(depth, 6);
  j.legLeft = Squat(depth, 6);
  j.upper = Vec3(depth * 0.5f, 0, 0);
  j.armRight = {90, 5, 0};
  j.armLeft = {90, 5, 0};
  return j;
}

// Right arm stabs from low across the body to high up the diagonal, the
// left hand on the hip, hips swaying with the point.
Joints DanceDisco(float t) {
  const float k = Wave(t, 1);
  Joints j;
  j.armRight = {95 + 55 * k, 5 + 30 * k, 0};
  j.armLeft = {-15, 45, 100};
  j.offset = Vec3(0.1f * k, 0, 0);
  j.upper = Vec3(0, -15 * k, 8 * k);
  j.legRight = {10 + 10 * k, 3, 15};
  j.legLeft = {0, 3, 15};
  return j;
}

// Snaps between four stiff shapes on the beat.
Joints DanceRobot(float t) {
  const int beat = static_cast<int>(std::floor(t * 2)) % 4;
  static constexpr float kHead[4] = {40, 0, -40, 0};
  static constexpr float kTwist[4] = {20, 0, -20, 0};
  Joints j;
  j.head = Vec3(0, kHead[beat], 0);
  j.upper = Vec3(0, kTwist[beat], 0);
  j.armRight = {beat % 2 == 0 ? 90.0f : 0.0f, 80, 90};
  j.armLeft = {beat % 2 == 1 ? 90.0f : 0.0f, 80, 90};
  j.legRight = {0, 6, 0};
  j.legLeft = {0, 6, 0};
  return j;
}

Joints DanceHighKnees(float t) {
  const float s = Wave(t, 2);
  Joints j;
  j.legRight = {80 * std::max(0.0f, s), 3, 90 * std::max(0.0f, s)};
  j.legLeft = {80 * std::max(0.0f, -s), 3, 90 * std::max(0.0f, -s)};
  j.armRight = {-30 + 90 * std::max(0.0f, -s), 10, 90};
  j.armLeft = {-30 + 90 * std::max(0.0f, s), 10, 90};
  j.lift = 0.1f * std::fabs(s);
  return j;
}

Joints DanceClapOverhead(float t) {
  const float open = 0.5f + 0.5f * std::cos(kTau * 2 * t);
  Joints j;
  j.armRight = {170, -8 + 55 * open, 10};
  j.armLeft = {170, -8 + 55 * open, 10};
  j.legRight = Squat(10 + 10 * open, 4);
  j.legLeft = Squat(10 + 10 * open, 4);
  j.head = Vec3(-15, 0, 0);
  return j;
}

Joints DanceShuffle(float t) {
  const float k = Wave(t, 1);
  Joints j;
  j.offset = Vec3(0.3f * k, 0, 0);
  j.turn = Vec3(0, 0, -10 * k);
  j.legRight = {0, 3 + 20 * std::max(0.0f, k), 10};
  j.legLeft = {0, 3 + 20 * std::max(0.0f, -k), 10};
  j.lift = 0.12f * Pulse(t, 2);
  j.armRight = {20, 30, 60};
  j.armLeft = {20, 30, 60};
  return j;
}

// Both straight arms swing to the same side, one in front and one behind,
// while the hips go the other way.
Joints DanceFloss(float t) {
  const float k = Wave(t, 1.5f);
  const float fb = Wave(t, 3);
  Joints j;
  j.armRight = {35 * fb, 10 + 25 * k, 0};
  j.armLeft = {-35 * fb, 10 - 25 * k, 0};
  j.offset = Vec3(-0.15f * k, 0, 0);
  j.turn = Vec3(0, 0, 6 * k);
  j.legRight = {0, 4, 5};
  j.legLeft = {0, 4, 5};
  return j;
}

// A deep bow with the arms back, then up with the arms high and a hop.
Joints DanceBowAndCheer(float t) {
  const float s = Wave(t, 0.5f, 0.8f);
  const float bow = std::max(0.0f, s);
  const float cheer = std::max(0.0f, -s);
  Joints j;
  j.upper = Vec3(50 * bow, 0, 0);
  j.head = Vec3(10 * bow, 0, 0);
  j.armRight = {-30 * bow + 170 * cheer, 20, 0};
  j.armLeft = {-30 * bow + 170 * cheer, 20, 0};
  j.lift = 0.25f * cheer;
  j.legRight = {0, 3, 0};
  j.legLeft = {0, 3, 0};
  return j;
}

// Air guitar with a nodding head: left hand on the neck, right hand strumming.
Joints DanceAirGuitar(float t) {
  const float k = Wave(t, 3);
  Joints j;
  j.head = Vec3(10 + 25 * k, 0, 0);
  j.upper = Vec3(15 + 8 * k, 0, 0);
  j.armLeft = {70, -10, 30};
  j.armRight = {30 + 25 * k, -20, 80};
  j.legRight = Squat(10, 12);
  j.legLeft = Squat(10, 12);
  return j;
}

Joints DanceTwist(float t) {
  const float k = Wave(t, 1.5f);
  Joints j;
  j.turn = Vec3(0, 30 * k, 0);
  j.upper = Vec3(10, -20 * k, 0);
  j.head = Vec3(0, -25 * k, 0);
  j.legRight = Squat(25, 5);
  j.legLeft = Squat(25, 5);
  j.armRight = {20 - 20 * k, 60, 90};
  j.armLeft = {20 + 20 * k, 60, 90};
  return j;
}

// Hopping on the left foot, right knee up, fists pumping in turn.
Joints DanceVictoryHop(float t) {
  const float s = Wave(t, 2);
  Joints j;
  j.legRight = {60, 5, 90};
  j.legLeft = {0, 2, 5};
  j.lift = 0.25f * Pulse(t, 4);
  j.armRight = {170 - 60 * std::max(0.0f, s), 15, 40};
  j.armLeft = {170 - 60 * std::max(0.0f, -s), 15, 40};
  j.head = Vec3(-15, 0, 0);
  return j;
}

using DanceFn = Joints (*)(float);
constexpr DanceFn kDances[platform::Animator::kDanceCount] = {
    DanceArmWave, DanceJumpingJacks, DanceSpin,        DanceSquats,    DanceDisco,
    DanceRobot,   DanceHighKnees,    DanceClapOverhead, DanceShuffle,  DanceFloss,
    DanceBowAndCheer, DanceAirGuitar, DanceTwist,      DanceVictoryHop,
};

}  // namespace

platform::MeshKind FigurePartMesh(FigurePart part) {
  switch (part) {
    case kFigureHead:
    case kFigureEyeLeft:
    case kFigureEyeRight:
    case kFigureHandLeft:
    case kFigureHandRight:
      return MeshKind::Sphere;
    case kFigureCap:
      return MeshKind::Cylinder;
    case kFigureBrim:
    case kFigureShoeLeft:
    case kFigureShoeRight:
      return MeshKind::Box;
    default:
      return MeshKind::Capsule;
  }
}

platform::Color FigurePartColor(FigurePart part, const FigureLook& look) {
  switch (part) {
    case kFigureHead:
    case kFigureForearmLeft:
    case kFigureForearmRight:
    case kFigureHandLeft:
    case kFigureHandRight:
      return look.skin;
    case kFigureTorso:
    case kFigureUpperArmLeft:
    case kFigureUpperArmRight:
      return look.shirt;
    case kFigureCap:
    case kFigureBrim:
      return look.cap;
    case kFigureEyeLeft:
    case kFigureEyeRight:
      return look.eyes;
    case kFigureShoeLeft:
    case kFigureShoeRight:
      return look.shoes;
    default:
      return look.trousers;
  }
}

FigurePose PoseFigure(AnimatorPose pose, int dance, double seconds, const FigureTiming& timing) {
  const float t = static_cast<float>(seconds);
  Joints j;
  switch (pose) {
    case AnimatorPose::kReady: j = Ready(t); break;
    case AnimatorPose::kStand: j = Stand(t); break;
    case AnimatorPose::kRun: j = Run(t); break;
    case AnimatorPose::kFeverRun: j = FeverRun(t); break;
    case AnimatorPose::kWalk: j = Walk(t); break;
    case AnimatorPose::kThrow: j = Throw(t, timing); break;
    case AnimatorPose::kDeath: j = Death(t); break;
    case AnimatorPose::kDance:
      j = (dance >= 0 && dance < platform::Animator::kDanceCount) ? kDances[dance](t) : Stand(t);
      break;
  }
  return Build(j);
}

// ---------------------------------------------------------------------------
// [SECTION] The component
// ---------------------------------------------------------------------------

FigurePose CharacterFigure::CurrentPose() const {
  FigureTiming timing;
  timing.handTarget = handTarget;
  const platform::Animator* animator = Object().GetComponent<platform::Animator>();
  if (!animator) return PoseFigure(AnimatorPose::kStand, -1, 0, timing);
  timing.releaseSeconds = animator->ReleaseSeconds();
  timing.throwSeconds = animator->ThrowSeconds();
  return PoseFigure(animator->Pose(), animator->LastDance(), animator->PoseTime(), timing);
}

void CharacterFigure::AddTo(platform::RenderList& list) const {
  if (!IsActiveAndEnabled()) return;
  const FigurePose pose = CurrentPose();
  Mat4 toWorld = Object().LocalToWorld();
  const platform::Animator* animator = Object().GetComponent<platform::Animator>();
  if (animator && animator->Pose() == AnimatorPose::kDeath) {
    // Sideways at an even pace, down ever faster: over the edge and in.
    const float s = std::clamp(static_cast<float>(animator->PoseTime()) / deathFallSeconds, 0.0f, 1.0f);
    const Vec3 fall(deathFallSide * s, (waterY - Object().Position().y) * s * s, 0);
    toWorld = glm::translate(Mat4(1), fall) * toWorld;
  }
  for (int i = 0; i < kFigurePartCount; ++i) {
    const auto part = static_cast<FigurePart>(i);
    platform::MeshInstance m;
    m.mesh = FigurePartMesh(part);
    m.model = toWorld * pose.parts[static_cast<size_t>(i)];
    m.color = FigurePartColor(part, look);
    list.meshes.push_back(m);
  }

  // The shadow lies on the track top under the body centre; it fades as the
  // feet rise (hops, the death jump) and is gone once they drop below the top.
  const Vec3 centre = Object().Position();
  const float feetY = Point(toWorld, Vec3(0, pose.soleY, 0)).y;
  if (std::fabs(centre.x) > trackHalfWidth || feetY < -0.05f) return;
  const float fade = 1 - std::clamp(feetY / shadowFadeHeight, 0.0f, 1.0f);
  if (fade <= 0) return;
  platform::BlobShadow shadow;
  shadow.position = Vec3(centre.x, 0, centre.z);
  shadow.radius = 0.65f * Object().LossyScale().x * (0.6f + 0.4f * fade);
  shadow.darkness = 0.45f * fade;
  list.shadows.push_back(shadow);
}

}  // namespace content
