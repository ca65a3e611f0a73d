#include "platform/animator.h"

#include <algorithm>
#include <iterator>

#include "platform/fail.h"
#include "platform/world.h"

namespace platform {
namespace {

constexpr const char* kBoolNames[] = {"isRun", "isDeath", "isWalk", "isThrow", "isFeverRun", "isFever", "isReady"};

// Spelled out rather than formatted: the dance triggers are looked up every
// frame, and formatting fourteen names a frame cost more than the rest of the
// animator together.
constexpr const char* kDanceNames[] = {"DANCE00", "DANCE01", "DANCE02", "DANCE03", "DANCE04",
                                       "DANCE05", "DANCE06", "DANCE07", "DANCE08", "DANCE09",
                                       "DANCE10", "DANCE11", "DANCE12", "DANCE13"};
static_assert(std::size(kDanceNames) == Animator::kDanceCount);

std::string_view DanceName(int index) { return kDanceNames[index]; }

// The dance number of a "DANCEnn" name, or -1.
int DanceIndex(std::string_view name) {
  if (name.size() != 7 || name.substr(0, 5) != "DANCE") return -1;
  const char tens = name[5], ones = name[6];
  if (tens < '0' || tens > '9' || ones < '0' || ones > '9') return -1;
  const int index = (tens - '0') * 10 + (ones - '0');
  return index < Animator::kDanceCount ? index : -1;
}

// In the order of Animator::Slot.
constexpr const char* kSlotNames[] = {"isDeath", "isThrow", "isWalk", "isRun", "isFeverRun", "isReady"};

}  // namespace

const char* PoseName(AnimatorPose pose) {
  switch (pose) {
    case AnimatorPose::kReady: return "ready";
    case AnimatorPose::kStand: return "stand";
    case AnimatorPose::kRun: return "run";
    case AnimatorPose::kFeverRun: return "fever_run";
    case AnimatorPose::kWalk: return "walk";
    case AnimatorPose::kThrow: return "throw";
    case AnimatorPose::kDance: return "dance";
    case AnimatorPose::kDeath: return "death";
  }
  return "stand";
}

// --- Parameters ------------------------------------------------------------------

void Animator::Declare(std::string_view name, Kind kind, bool defaultValue) {
  if (Find(name)) Fail("Animator", "parameter \"" + std::string(name) + "\" declared twice");
  const int dance = kind == Kind::kTrigger ? DanceIndex(name) : -1;
  parameters_.push_back(Parameter{std::string(name), kind, defaultValue, defaultValue, 0, dance});
  static_assert(std::size(kSlotNames) == kSlotCount);
  for (int slot = 0; slot < kSlotCount; ++slot) {
    if (name == kSlotNames[slot]) slots_[slot] = static_cast<int>(parameters_.size() - 1);
  }
}

void Animator::DeclareBool(std::string_view name, bool defaultValue) { Declare(name, Kind::kBool, defaultValue); }
void Animator::DeclareTrigger(std::string_view name) { Declare(name, Kind::kTrigger, false); }

void Animator::DeclareCharacterParameters() {
  for (const char* name : kBoolNames) DeclareBool(name, false);
  for (int i = 0; i < kDanceCount; ++i) DeclareTrigger(DanceName(i));
  pose_ = Derive();
}

Animator::Parameter* Animator::Find(std::string_view name) {
  for (Parameter& p : parameters_) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

Animator::Parameter& Animator::Require(std::string_view name, Kind kind) {
  Parameter* p = Find(name);
  if (!p || p->kind != kind) {
    Fail("Animator", std::string(kind == Kind::kBool ? "no bool" : "no trigger") + " parameter \"" + std::string(name) + "\"");
  }
  return *p;
}

const Animator::Parameter& Animator::Require(std::string_view name, Kind kind) const {
  return const_cast<Animator*>(this)->Require(name, kind);
}

bool Animator::GetBool(std::string_view name) const { return Require(name, Kind::kBool).value; }

void Animator::SetBool(std::string_view name, bool value) {
  Parameter& p = Require(name, Kind::kBool);
  p.value = value;
  if (!value) return;
  p.setStamp = ++stamps_;
  const bool throwRequest = slots_[kThrowSlot] >= 0 && &p == &parameters_[static_cast<size_t>(slots_[kThrowSlot])];
  if (throwRequest && (!throwGate_ || throwGate_())) ++waitingThrows_;
}

void Animator::SetTrigger(std::string_view name) {
  Parameter& p = Require(name, Kind::kTrigger);
  p.value = true;
  p.setStamp = ++stamps_;
  if (p.dance >= 0) danceSet_ = true;
}

void Animator::ResetTrigger(std::string_view name) { Require(name, Kind::kTrigger).value = false; }

bool Animator::IsTriggerSet(std::string_view name) const { return Require(name, Kind::kTrigger).value; }

// The state machine reads its names leniently, so an animator with only some of
// the character's parameters still runs; game code gets the strict accessors.
bool Animator::Flag(Slot slot) const {
  const int index = slots_[slot];
  return index >= 0 && parameters_[static_cast<size_t>(index)].value;
}

void Animator::Rebind() {
  for (Parameter& p : parameters_) {
    p.value = p.defaultValue;
    p.setStamp = 0;
  }
  waitingThrows_ = 0;
  throwing_ = false;
  released_ = false;
  throwTime_ = 0;
  dancing_ = false;
  lastDance_ = -1;
  danceSet_ = false;
  pose_ = Derive();
  poseTime_ = 0;
}

// --- Pose --------------------------------------------------------------------------

void Animator::SetThrowTiming(double releaseSeconds, double throwSeconds) {
  throwSeconds_ = std::max(throwSeconds, 0.0);
  releaseSeconds_ = std::clamp(releaseSeconds, 0.0, throwSeconds_);
}

void Animator::ConsumeDanceTriggers() {
  // A pass over the parameters only in a frame after a dance trigger was set;
  // each trigger's dance number was worked out when it was declared. Among
  // several set at once the latest set wins.
  if (!danceSet_) return;
  danceSet_ = false;
  int chosen = -1;
  uint64_t newest = 0;
  for (Parameter& p : parameters_) {
    if (p.dance < 0 || !p.value) continue;
    const int index = p.dance;
    p.value = false;
    if (chosen < 0 || p.setStamp > newest) {
      chosen = index;
      newest = p.setStamp;
    }
  }
  if (chosen < 0) return;
  dancing_ = true;
  lastDance_ = chosen;
}

AnimatorPose Animator::Derive() const {
  if (Flag(kDeathSlot)) return AnimatorPose::kDeath;
  if (throwing_) return AnimatorPose::kThrow;
  if (dancing_) return AnimatorPose::kDance;
  if (Flag(kWalkSlot)) return AnimatorPose::kWalk;
  if (Flag(kRunSlot)) return Flag(kFeverRunSlot) ? AnimatorPose::kFeverRun : AnimatorPose::kRun;
  if (Flag(kReadySlot)) return AnimatorPose::kReady;
  return AnimatorPose::kStand;
}

void Animator::Advance(double seconds) {
  const int danceBefore = lastDance_;
  const bool wasDancing = dancing_;
  ConsumeDanceTriggers();
  const bool danceChanged = dancing_ && (!wasDancing || lastDance_ != danceBefore);
  bool throwStarted = false;

  const bool death = Flag(kDeathSlot);
  int releases = 0;
  if (death) waitingThrows_ = 0;
  if (throwing_) {
    if (death) {
      throwing_ = false;
    } else {
      throwTime_ += seconds;
      // Frame deltas of 1/60 s add up to a hair under round times; the slack
      // keeps a release at 0.25 s on the 15th frame, not the 16th.
      constexpr double kSlack = 1e-9;
      if (!released_ && throwTime_ + kSlack >= releaseSeconds_) {
        released_ = true;
        ++releases;
      }
      if (throwTime_ + kSlack >= throwSeconds_) throwing_ = false;
    }
  }
  if (waitingThrows_ > 0 && (!throwing_ || released_)) {
    --waitingThrows_;
    throwing_ = true;
    throwTime_ = 0;
    released_ = releaseSeconds_ <= 0;
    if (released_) ++releases;
    throwStarted = true;
  }

  const AnimatorPose next = Derive();
  // A new throw or another dance starts its pose afresh even from the same pose.
  const bool restart = (next == AnimatorPose::kThrow && throwStarted) || (next == AnimatorPose::kDance && danceChanged);
  if (next != pose_ || restart) {
    pose_ = next;
    poseTime_ = 0;
  } else {
    poseTime_ += seconds;
  }

  // Last, so that the callback sees the throw pose and may set parameters.
  for (int i = 0; i < releases; ++i) {
    if (onRelease_) onRelease_();
  }
}

void Animator::OnFrame() { Advance(GetWorld().Clock().FrameDelta()); }

}  // namespace platform
