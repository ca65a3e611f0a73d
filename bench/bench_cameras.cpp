// Cost of the camera late work and the character's state machine per frame:
// the director's seven cameras plus an extra one, all following a moving
// target, the live one shaking and blending.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/camera_brain.h"
#include "platform/virtual_camera.h"
#include "platform/world.h"

namespace {

void BM_CameraFrame(benchmark::State& state) {
  platform::World world;
  platform::CameraBrain& brain = world.CreateObject("Main Camera").AddComponent<platform::CameraBrain>();
  platform::SceneObject& player = world.CreateObject("Player");
  std::vector<platform::VirtualCamera*> cams;
  for (int i = 0; i < 8; ++i) {
    auto& cam = world.CreateObject("Cam" + std::to_string(i)).AddComponent<platform::VirtualCamera>();
    cam.SetFollowTarget(&player);
    cam.SetFollowOffset(platform::Vec3(0, 5, -10 - i));
    cam.SetLookAtTarget(&player);
    cam.SetNoiseGain(10);
    cams.push_back(&cam);
  }
  brain.SetCameraList(cams);
  brain.SetDefaultBlend(0.4);
  auto& animator = player.AddComponent<platform::Animator>();
  animator.DeclareCharacterParameters();
  animator.SetBool("isRun", true);

  int frame = 0;
  for (auto _ : state) {
    player.SetPosition(platform::Vec3(0, 0, frame * 0.5f));
    // A new live camera every half second keeps a blend running most frames.
    if (frame % 30 == 0) cams[(frame / 30) % 8]->SetPriority(100 + frame);
    world.RunFrame(1.0 / 60);
    benchmark::DoNotOptimize(brain.Pose());
    ++frame;
  }
}
BENCHMARK(BM_CameraFrame);

}  // namespace

BENCHMARK_MAIN();
