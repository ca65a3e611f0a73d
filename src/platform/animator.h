#pragma once
// The character's animation state machine: named parameters that game code
// sets, and a small set of poses the renderer draws from them.
//
// Parameters are booleans and triggers, declared with their defaults before
// use; reading or writing an undeclared name, or one of the other kind, is a
// programming error (fail.h). A trigger stays set until the state machine
// consumes it or ResetTrigger clears it. Rebind() returns every parameter to
// its default and the state machine to its start.
//
// Poses, chosen every frame (OnFrame, on game time) in this order:
//   death      "isDeath"
//   throw      a throw under way (below)
//   dance      since a "DANCE00".."DANCE13" trigger, until Rebind; a later
//              dance trigger switches to that dance
//   walk       "isWalk"
//   fever_run  "isRun" and "isFeverRun"
//   run        "isRun"
//   ready      "isReady"
//   stand      otherwise
// Each SetBool("isThrow", true) asks for one throw (even when it already was
// true), so each tap throws once. A throw lasts ThrowSeconds(); the ball leaves
// the hand ReleaseSeconds() into it, once per throw, through the
// OnThrowRelease callback. Requests wait their turn: the next throw starts as
// soon as the one under way has let go of its ball, cutting its follow-through
// short. The throw gate, when set, is asked at each request and a refused
// request is dropped (the thrower has no ball left for it). Afterwards the
// pose follows the parameters again (the walk, during the ending). Death
// cancels a throw before its release and every waiting request.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"

namespace platform {

enum class AnimatorPose { kReady, kStand, kRun, kFeverRun, kWalk, kThrow, kDance, kDeath };

// "ready", "stand", "run", "fever_run", "walk", "throw", "dance", "death".
const char* PoseName(AnimatorPose pose);

class Animator : public Component {
 public:
  static constexpr int kDanceCount = 14;

  // --- Parameters ------------------------------------------------------------
  // Declaring a name twice is a programming error.
  void DeclareBool(std::string_view name, bool defaultValue = false);
  void DeclareTrigger(std::string_view name);
  // The character's set: the booleans "isRun", "isDeath", "isWalk", "isThrow",
  // "isFeverRun", "isFever", "isReady" (all false) and the triggers
  // "DANCE00".."DANCE13".
  void DeclareCharacterParameters();

  bool GetBool(std::string_view name) const;
  void SetBool(std::string_view name, bool value);
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool IsTriggerSet(std::string_view name) const;

  // Every parameter back to its default; no throw, no dance, pose from the defaults.
  void Rebind();

  // --- Pose ------------------------------------------------------------------
  AnimatorPose Pose() const { return pose_; }
  const char* PoseName() const { return platform::PoseName(pose_); }
  // Game seconds since the current pose began.
  double PoseTime() const { return poseTime_; }
  // 0..13 once a dance trigger has fired, -1 before (and after Rebind).
  int LastDance() const { return lastDance_; }

  // Game seconds; typical 0.3 into a throw of 0.8.
  double ReleaseSeconds() const { return releaseSeconds_; }
  double ThrowSeconds() const { return throwSeconds_; }
  void SetThrowTiming(double releaseSeconds, double throwSeconds);
  void OnThrowRelease(std::function<void()> callback) { onRelease_ = std::move(callback); }
  void SetThrowGate(std::function<bool()> accept) { throwGate_ = std::move(accept); }
  // Throws asked for whose ball has not left the hand yet: the one under way
  // before its release, and those waiting.
  int ThrowsOwed() const { return waitingThrows_ + (throwing_ && !released_ ? 1 : 0); }

  // Advances the state machine by `seconds` of game time; OnFrame does this
  // with the frame's game delta.
  void Advance(double seconds);
  void OnFrame() override;

 private:
  enum class Kind { kBool, kTrigger };
  struct Parameter {
    std::string name;
    Kind kind;
    bool defaultValue;
    bool value;
    uint64_t setStamp;  // order of the last SetBool(true) or SetTrigger
    int dance;          // 0..13 for a "DANCEnn" trigger, else -1
  };
  // The names the state machine reads every frame, resolved once at declaration.
  enum Slot { kDeathSlot, kThrowSlot, kWalkSlot, kRunSlot, kFeverRunSlot, kReadySlot, kSlotCount };

  Parameter* Find(std::string_view name);
  Parameter& Require(std::string_view name, Kind kind);
  const Parameter& Require(std::string_view name, Kind kind) const;
  bool Flag(Slot slot) const;
  void Declare(std::string_view name, Kind kind, bool defaultValue);
  void ConsumeDanceTriggers();
  AnimatorPose Derive() const;

  std::vector<Parameter> parameters_;
  int slots_[kSlotCount] = {-1, -1, -1, -1, -1, -1};  // index in parameters_, -1 when undeclared
  uint64_t stamps_ = 0;

  AnimatorPose pose_ = AnimatorPose::kStand;
  double poseTime_ = 0;
  bool dancing_ = false;
  int lastDance_ = -1;
  bool danceSet_ = false;  // a dance trigger was set since the last pass over them

  bool throwing_ = false;
  bool released_ = false;
  double throwTime_ = 0;
  int waitingThrows_ = 0;
  double releaseSeconds_ = 0.3;
  double throwSeconds_ = 0.8;
  std::function<void()> onRelease_;
  std::function<bool()> throwGate_;
};

}  // namespace platform
