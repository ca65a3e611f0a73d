#pragma once
// The world's clocks. Nothing here reads a system clock: the frame loop pushes
// each frame's real duration in (a fixed 1/60 s headless, measured on the desktop).
#include <cstdint>

namespace platform {

class Time {
 public:
  // Longest game delta a single frame may take, before the time scale; keeps a
  // stalled frame from running dozens of physics steps.
  static constexpr double kMaxFrameDelta = 1.0 / 3.0;

  // Game seconds since start, following the time scale.
  double GameTime() const { return gameTime_; }
  // Real seconds since start, unaffected by the time scale.
  double RealTime() const { return realTime_; }
  // The current frame's game delta (real duration, capped, times the scale).
  double FrameDelta() const { return frameDelta_; }
  // The current frame's real duration.
  double RealDelta() const { return realDelta_; }
  // The physics step length inside physics phases, the frame delta elsewhere.
  double CurrentDelta() const { return inPhysics_ ? physicsStep_ : frameDelta_; }

  // 1 normally; 1.2 in fever, 0.2 in slow motion, 0 while something covers the game.
  double Scale() const { return scale_; }
  void SetScale(double scale) { scale_ = scale < 0 ? 0 : scale; }

  // Game seconds per physics step, 0.02 by default.
  double PhysicsStep() const { return physicsStep_; }
  void SetPhysicsStep(double seconds) { physicsStep_ = seconds > 1e-6 ? seconds : 1e-6; }

  // Frames begun since start; the first frame is 1.
  int64_t FrameCount() const { return frameCount_; }
  int64_t PhysicsStepCount() const { return physicsStepCount_; }

  // Frames per second the loop aims for (desktop pacing; headless frame length).
  int TargetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps > 0 ? fps : 60; }

  // Calendar clock: UTC seconds since 1970 at start, advancing with real time.
  void SetCalendarStart(double utcSeconds) { calendarStart_ = utcSeconds; }
  double UtcNow() const { return calendarStart_ + realTime_; }

 private:
  friend class World;
  double gameTime_ = 0;
  double realTime_ = 0;
  double frameDelta_ = 0;
  double realDelta_ = 0;
  double scale_ = 1;
  double physicsStep_ = 0.02;
  double accumulator_ = 0;
  double calendarStart_ = 0;
  int64_t frameCount_ = 0;
  int64_t physicsStepCount_ = 0;
  int targetFrameRate_ = 60;
  bool inPhysics_ = false;
};

}  // namespace platform
