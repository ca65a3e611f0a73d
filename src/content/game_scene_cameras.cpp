// The cameras: seven framings round the character and the splash that the
// game's camera control switches between, a free overview for testing, and
// the main camera that blends between them.
#include <array>
#include <vector>

#include "content/effect_looks.h"
#include "content/game_scene_parts.h"
#include "game/game_manager.h"
#include "platform/camera_brain.h"
#include "platform/virtual_camera.h"
#include "platform/world.h"
#include "player/camera_control.h"

namespace content::scene_parts {

namespace {

constexpr int kFramings = 7;

// Where a camera stands and what it looks at, as offsets from its targets.
struct Framing {
  const char* name;
  SceneObject* follow;
  Vec3 followOffset;
  SceneObject* lookAt;
  Vec3 lookAtOffset;
  float fieldOfView;
};

// Slots: 0 sharks, 1 ending (the ball), 2 throw, 3 fever, 4 walk, 5 run, 6 stand.
std::array<Framing, kFramings> Framings(SceneObject& character, SceneObject* splash) {
  // Offsets from the character: where the camera stands and what it looks at.
  const Vec3 kRunFollow(0, 4, -7), kRunLook(0, 0, 6);
  const Vec3 kEndingFollow(0.8f, 3.6f, -5.2f), kEndingLook(0, 1.2f, 6.5f);
  // Half way between the run camera's and the fever camera's offsets.
  const Vec3 kCourseFollow(0, 6, -11), kCourseLook(0, 0, 8);
  constexpr float kEndingBlendShare = 0.7f;
  return {{
      // The fall seen from behind and above, a little left of the track so it
      // does not stand between: the figure thrown back towards the camera
      // into the sea, the splash and the sharks round it. Looking the run's
      // way, so the 1 s blend from the run view turns little. Both targets
      // are the splash object, which the death places once, so the view holds
      // still while the character flies.
      {"SharkCam", splash, kSplashOffset + Vec3(2, 9.5f, -7), splash,
       kSplashOffset + Vec3(-0.3f, 0, 1.5f), 70},
      // The dance. The stage closes 2.7 s into the end line's 5 s blend,
      // a little over half way from the view the course ended in (run or
      // fever, both from behind and above), so this camera stands past the
      // walk camera's view, as seen from between those two, by that much:
      // the blend comes to the walk camera's view as the dance ends.
      {"EndingCam", &character, kCourseFollow + (kEndingFollow - kCourseFollow) / kEndingBlendShare, &character,
       kCourseLook + (kEndingLook - kCourseLook) / kEndingBlendShare, 62},
      {"ThrowCam", &character, Vec3(2.5f, 2, -4), &character, Vec3(0, 0.5f, 0), 55},
      // Pulled back to show the bigger, faster character and the walls ahead.
      {"FeverCam", &character, Vec3(0, 8, -15), &character, Vec3(0, 0, 10), 65},
      // Over the character's right shoulder, close enough that the figure
      // reads, the slots and the whole tower beyond it.
      {"WalkCam", &character, kEndingFollow, &character, kEndingLook, 62},
      // Behind and above, looking a little ahead along the track.
      {"RunCam", &character, kRunFollow, &character, kRunLook, 60},
      // The run view a little wider and higher.
      {"StandCam", &character, Vec3(0, 5, -9), &character, Vec3(0, 0, 6), 62},
  }};
}

}  // namespace

platform::CameraBrain& BuildCameras(SceneBuild& b, SceneObject& character) {
  World& world = b.world;
  SceneObject& rig = Make(world, "VirtualCameras", &b.stage);
  const std::array<Framing, kFramings> framings = Framings(character, b.gm.WaterParticle);
  std::vector<platform::VirtualCamera*> cams;
  for (int i = 0; i < kFramings; ++i) {
    const Framing& f = framings[i];
    platform::VirtualCamera& cam = Make(world, f.name, &rig).AddComponent<platform::VirtualCamera>();
    cam.SetFollowTarget(f.follow);
    cam.SetFollowOffset(f.followOffset);
    cam.SetLookAtTarget(f.lookAt);
    cam.SetLookAtOffset(f.lookAtOffset);
    cam.SetFieldOfView(f.fieldOfView);
    // The director's reset order, so the stand camera is live from the start.
    cam.SetPriority(10 * i);
    cams.push_back(&cam);
  }
  // A free overview of the whole course for looking around while testing
  // (raised by the key A); never live otherwise.
  SceneObject& overview = Make(world, "ctr", &rig, Vec3(30, 40, 150));
  overview.SetEulerAngles(Vec3(40, -70, 0));
  platform::VirtualCamera& ctr = overview.AddComponent<platform::VirtualCamera>();
  ctr.SetPriority(-1);
  ctr.SetFieldOfView(70);

  SceneObject& mainCamera = Make(world, "MainCamera", &b.stage);
  platform::CameraBrain& brain = mainCamera.AddComponent<platform::CameraBrain>();
  brain.SetDefaultBlend(b.options.initialBlendSeconds);
  brain.SetCameraList(cams);
  CameraControl& cameraControl = mainCamera.AddComponent<CameraControl>();
  cameraControl.CinemaCamList = cams;
  cameraControl.ctr = &ctr;
  b.scene.cameraControl = &cameraControl;
  b.gm.cameraControl = &cameraControl;
  return brain;
}

}  // namespace content::scene_parts
