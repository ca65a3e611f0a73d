#pragma once
// The game's only input controller, on the full-screen touch surface: while a
// finger is down the character runs along +z, lifted it stops. It also starts
// the stage on the first touch, builds the fever gauge, knocks the character
// back, resets it for a new stage, switches to the ending walk, and runs fever.
#include <vector>

#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/component.h"
#include "platform/routine.h"
#include "platform/ui_image.h"

class CameraControl;

class PlayerControl : public platform::Component {
 public:
  // The character's root; moved every physics step, scaled 0.3 / 0.5 / 1.0.
  platform::SceneObject* Player = nullptr;
  platform::Animator* PlayerAni = nullptr;
  CameraControl* cameraControl = nullptr;
  platform::AudioSource* feverSound = nullptr;
  bool isRun = false;
  bool isGaze = false;
  // The finger is up.
  bool isHandicap = false;
  // A knock-back is under way.
  bool isBackMove = false;
  // From a death until the stage reset: presses and lifts change nothing and
  // the course takes no hit. "isDeath" alone does not cover it, because the
  // death jump clears it at 0.7 s while the sharks still have the screen.
  bool isDying = false;
  // World units per physics step (not per second): 0.5 run, 0.9 fever, 1.2
  // rewarded fever, 0.1 walk, 0 at the end line.
  float Speed = 0.5f;
  // Build-up before the gauge shows; grows by 6 x the step, shows past 3.
  float gazeActiveTime = 0;
  platform::Image* feverGaze = nullptr;
  platform::Image* feverGazeFill = nullptr;
  platform::SceneObject* warningImage = nullptr;
  platform::Sprite defaultGazeImage;
  platform::Sprite defaultFeverImage;

  // Room for every finger a phone reports, so a press never allocates.
  PlayerControl() { heldPointers_.reserve(10); }

  void OnPointerDown(const platform::PointerEvent& event) override;
  void OnPointerUp(const platform::PointerEvent& event) override;
  // The forward move.
  void OnPhysicsStep() override;

  platform::Routine ActiveGaze();
  platform::Routine BlockStackSoundReset();
  void HandicapMove();
  void Reset();
  void EndingWalk();

  // --- Fever ------------------------------------------------------------------
  void Fever(bool isRV);
  platform::Routine FeverGaze(bool isRv);

 private:
  // Pointers held on the surface, by id. Only the last one lifted stops the
  // run: a second finger must not end it while the first still holds.
  std::vector<int> heldPointers_;
  // The one gauge build-up; a second finger's press must not start another.
  platform::RoutineHandle gazeBuildUp_;
};
