// The camera director on its own: seven virtual cameras, the real camera's
// brain and the extra camera of the key A. Switches that go through the rest
// of the game (fever, the ending lines) are tested with the game scene in
// fever_test.cpp and ending_test.cpp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/camera_brain.h"
#include "platform/input.h"
#include "platform/virtual_camera.h"
#include "platform/world.h"
#include "player/camera_control.h"

namespace {

// World steps in this fixture are one 60 Hz frame long, so the margins below are written in
// frames: 2 * kFrame is about 0.033 s.
constexpr double kFrame = 1.0 / 60;

class CameraDirectorTest : public ::testing::Test {
 protected:
  // The same seven pointers go in the same order into cams, the director's list and the brain's
  // list, so an index means the same camera in all three. ctr is given to the director alone, yet
  // the key A test expects the brain to make it live.
  CameraDirectorTest() {
    platform::SceneObject& real = world.CreateObject("Main Camera");
    brain = &real.AddComponent<platform::CameraBrain>();
    director = &real.AddComponent<CameraControl>();
    for (int i = 0; i < 7; ++i) {
      auto& cam = world.CreateObject("Cam" + std::to_string(i)).AddComponent<platform::VirtualCamera>();
      cams.push_back(&cam);
      director->CinemaCamList.push_back(&cam);
    }
    // The scene's extra camera starts low, level with camera 1 after a reset.
    ctr = &world.CreateObject("Ctr").AddComponent<platform::VirtualCamera>();
    ctr->SetPriority(10);
    director->ctr = ctr;
    brain->SetCameraList(cams);
    world.RunFrame(kFrame);
  }

  // Runs a frame first, because a priority changed since the last frame has to reach the brain
  // before its live camera is read. Returns the index in cams, 100 for ctr and -1 for neither;
  // this 100 is a marker and has nothing to do with the priority 100 of a raised camera.
  int Live() {
    world.RunFrame(kFrame);
    platform::VirtualCamera* live = brain->LiveCamera();
    for (size_t i = 0; i < cams.size(); ++i) {
      if (cams[i] == live) return static_cast<int>(i);
    }
    return live == ctr ? 100 : -1;
  }

  // The key is just queued: a test has to run a frame, directly or through Live(), before its
  // effect can be checked.
  void PressKey(const std::string& key) {
    platform::InputEvent e;
    e.kind = platform::InputKind::Key;
    e.key = key;
    world.GetInput().Queue(e);
  }

  platform::World world;
  platform::CameraBrain* brain = nullptr;
  CameraControl* director = nullptr;
  std::vector<platform::VirtualCamera*> cams;
  platform::VirtualCamera* ctr = nullptr;
};

TEST_F(CameraDirectorTest, ResetGivesTenTimesIndexAndLeavesTheStandCameraLive) {
  // A priority far above the reset's range shows that the reset also lowers cameras. Afterwards
  // they stand at 0, 10, ... 60, and camera 6 wins with 60.
  cams[2]->SetPriority(500);
  director->CinemaCamReset();
  for (int i = 0; i < 7; ++i) EXPECT_EQ(cams[static_cast<size_t>(i)]->Priority(), 10 * i) << "camera " << i;
  EXPECT_EQ(Live(), 6);
}

TEST_F(CameraDirectorTest, EachSwitchRaisesItsOwnSlotOverAFreshReset) {
  struct Case {
    const char* name;
    void (CameraControl::*op)();
    int live;
  };
  const Case cases[] = {
      {"SharkCam", &CameraControl::SharkCam, 0},   {"EndingCam", &CameraControl::EndingCam, 1},
      {"ThrowCam", &CameraControl::ThrowCam, 2},   {"WalkCam", &CameraControl::WalkCam, 4},
      {"RunCam", &CameraControl::RunCam, 5},       {"StandCam", &CameraControl::StandCam, 6},
  };
  for (const Case& c : cases) {
    // Start every case from another switch, so a leftover 100 would show.
    director->RunCam();
    director->SharkCam();
    (director->*c.op)();
    EXPECT_EQ(Live(), c.live) << c.name;
    int at100 = 0;
    for (size_t i = 0; i < cams.size(); ++i) {
      // The raised slot holds 100 in place of its 10 * i: after RunCam camera 5 has 100 and camera
      // 6 keeps 60. StandCam is the exception, since slot 6 already wins with 60, so no camera is
      // at 100 then and the count below may be zero.
      const int expected = static_cast<int>(i) == c.live && c.live != 6 ? 100 : static_cast<int>(10 * i);
      EXPECT_EQ(cams[i]->Priority(), expected) << c.name << " camera " << i;
      at100 += cams[i]->Priority() == 100;
    }
    EXPECT_LE(at100, 1) << c.name;
  }
}

TEST_F(CameraDirectorTest, ResetWinsTiesWithTheExtraCameraButKeyARaisesItAboveAll) {
  // ctr level with the stand camera: the reset raised camera 6 later, so the
  // list's camera stays live.
  director->CinemaCamReset();
  ctr->SetPriority(60);
  director->StandCam();
  EXPECT_EQ(Live(), 6) << "a tie goes to the camera raised most recently";

  PressKey("B");
  EXPECT_EQ(Live(), 6);
  PressKey("A");
  // The queued press is handled in this frame. The resulting 200 beats both the 100 of a raised
  // camera and the stand camera's 60.
  world.RunFrame(kFrame);
  EXPECT_EQ(ctr->Priority(), 200);
  director->RunCam();
  director->StandCam();
  EXPECT_EQ(Live(), 100) << "the list's reset does not lower the extra camera";
}

TEST_F(CameraDirectorTest, BlendTimeIsTheLastOneSet) {
  for (float t : {3.0f, 5.0f, 0.4f}) {
    director->CinemaCamSpeed(t);
    EXPECT_DOUBLE_EQ(brain->DefaultBlend(), static_cast<double>(t));
  }
  director->WalkCam();
  world.RunFrame(kFrame);
  // The switch to the walk camera starts a blend in the frame just run, and it must use the last
  // time set, 0.4. The tolerance covers 0.4f not being exactly 0.4 as a double.
  EXPECT_NEAR(brain->BlendDuration(), 0.4, 1e-6);
}

// Shakes wait in real time: a slowed or stopped game clock must not stretch them.
TEST_F(CameraDirectorTest, ShakesFollowRealTimeWhateverTheTimeScale) {
  struct Case {
    const char* name;
    platform::Routine (CameraControl::*shake)();
    size_t camera;
    float gain;
    // Both times are real seconds: startsAfter counts from the start of the routine, lasts from
    // the moment the gain goes up.
    double startsAfter;
    double lasts;
  };
  const Case cases[] = {
      {"DeathShake", &CameraControl::DeathShake, 0, 7, 0.1, 0.3},
      {"FeverShake", &CameraControl::FeverShake, 3, 10, 0, 0.3},
      {"BallShake", &CameraControl::BallShake, 1, 10, 0, 0.2},
  };
  for (double scale : {1.0, 0.2, 0.0}) {
    for (const Case& c : cases) {
      world.Clock().SetScale(scale);
      const std::string label = std::string(c.name) + " at scale " + std::to_string(scale);
      director->StartRoutine((director->*c.shake)());
      const double t0 = world.Clock().RealTime();
      // Steps whole frames until t seconds after t0, then reads the gain. Time can't run back, so
      // calls must come with rising t; the 1e-9 keeps rounding from adding a frame when t falls on
      // a frame boundary.
      auto gainAt = [&](double t) {
        while (world.Clock().RealTime() - t0 < t - 1e-9) world.RunFrame(kFrame);
        return cams[c.camera]->NoiseGain();
      };
      if (c.startsAfter > 0) {
        EXPECT_EQ(gainAt(c.startsAfter - 2 * kFrame), 0) << label << ": shook too early";
      }
      EXPECT_EQ(gainAt(c.startsAfter + 2 * kFrame), c.gain) << label;
      EXPECT_EQ(gainAt(c.startsAfter + c.lasts - 2 * kFrame), c.gain) << label;
      // For DeathShake the four readings fall at about 0.067, 0.133, 0.367 and 0.433 s. This last
      // one also proves the camera quiet again before the next case, which shares the world.
      EXPECT_EQ(gainAt(c.startsAfter + c.lasts + 2 * kFrame), 0) << label;
    }
  }
}

TEST_F(CameraDirectorTest, OverlappingShakesEndWithTheFirst) {
  director->StartRoutine(director->BallShake());
  world.RunSeconds(0.1);
  director->StartRoutine(director->BallShake());
  // The shakes start at 0 and 0.1 s and last 0.2 s each, so at about 0.233 s the first is over
  // while the second would still have run until 0.3 s. The later reading, at about 0.383 s, is
  // past both ends.
  world.RunSeconds(0.1 + 2 * kFrame);
  EXPECT_EQ(cams[1]->NoiseGain(), 0) << "the first shake's end stops the second one's too";
  world.RunSeconds(0.15);
  EXPECT_EQ(cams[1]->NoiseGain(), 0);
}

TEST_F(CameraDirectorTest, FollowTargetsTrackThePlayerExceptTheEndingCamera) {
  platform::SceneObject& target = world.CreateObject("Player");
  platform::SceneObject& ball = world.CreateObject("Ball");
  director->CameraFollowTargetSetting(&target, &ball);
  for (size_t i = 0; i < cams.size(); ++i) {
    EXPECT_EQ(cams[i]->FollowTarget(), i == 1 ? &ball : &target) << "camera " << i;
  }
  EXPECT_EQ(cams[1]->LookAtTarget(), &ball);
  EXPECT_EQ(cams[2]->LookAtTarget(), &target);
  EXPECT_EQ(cams[0]->LookAtTarget(), nullptr);
}

}  // namespace
