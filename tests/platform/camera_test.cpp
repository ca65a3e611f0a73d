/*
 * Tests how a CameraBrain turns several VirtualCameras into one view. When a frame runs, the brain
 * takes the highest priority among the enabled, visible cameras, eases over from the view on
 * screen in real time, and adds the live camera's shake. The fixture makes one brain and places
 * cameras along the x axis, so a blend can be read from a single coordinate. Pose and LiveCamera
 * are read after a frame has run, whereas ChooseLive reflects a priority change at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/camera_brain.h"
#include "platform/camera_noise.h"
#include "platform/virtual_camera.h"
#include "platform/world.h"

namespace platform {
namespace {

constexpr double kFrame = 1.0 / 60;

class CameraTest : public ::testing::Test {
 protected:
  CameraTest() {
    world.GetTrace().AddSink(&trace);
    brain = &world.CreateObject("Main Camera").AddComponent<CameraBrain>();
  }

  // A still camera placed at (x, 0, 0), looking along +z.
  VirtualCamera& MakeCamera(const std::string& name, int priority, float x = 0) {
    SceneObject& o = world.CreateObject(name);
    o.SetPosition(Vec3(x, 0, 0));
    VirtualCamera& c = o.AddComponent<VirtualCamera>();
    c.SetPriority(priority);
    return c;
  }

  // The seven slots of the game's director, reset the way it resets them.
  std::vector<VirtualCamera*> MakeDirectorCameras() {
    std::vector<VirtualCamera*> cams;
    for (int i = 0; i < 7; ++i) cams.push_back(&MakeCamera("Cam" + std::to_string(i), 0, static_cast<float>(i)));
    // Cameras in this list are traced by their index, others by their object's name.
    brain->SetCameraList(cams);
    return cams;
  }
  static void Reset(const std::vector<VirtualCamera*>& cams) {
    // Gives 0, 10, 20 and so on up to 60, so after a reset the last slot is the highest. A slot
    // raised to 100 before falls back to its own value.
    for (size_t i = 0; i < cams.size(); ++i) cams[i]->SetPriority(static_cast<int>(10 * i));
  }

  World world;
  RecordingTrace trace;
  CameraBrain* brain = nullptr;
};

TEST_F(CameraTest, HighestEnabledPriorityIsLive) {
  VirtualCamera& low = MakeCamera("Low", 10);
  VirtualCamera& high = MakeCamera("High", 30);
  VirtualCamera& mid = MakeCamera("Mid", 20);
  world.RunFrame(kFrame);
  EXPECT_EQ(brain->LiveCamera(), &high);

  high.SetEnabled(false);
  world.RunFrame(kFrame);
  EXPECT_EQ(brain->LiveCamera(), &mid);

  // A hidden object's camera is skipped just like a disabled one.
  mid.Object().SetActive(false);
  world.RunFrame(kFrame);
  EXPECT_EQ(brain->LiveCamera(), &low);

  // The camera kept its priority of 30 while it was disabled, so it wins again without being set
  // anew.
  high.SetEnabled(true);
  world.RunFrame(kFrame);
  EXPECT_EQ(brain->LiveCamera(), &high);
}

TEST_F(CameraTest, TiesGoToTheMostRecentlyRaised) {
  VirtualCamera& a = MakeCamera("A", 50);
  VirtualCamera& b = MakeCamera("B", 50);
  EXPECT_EQ(brain->ChooseLive(), &b);
  // Setting the value it already has still counts as raising it, which moves A ahead of B.
  a.SetPriority(50);
  EXPECT_EQ(brain->ChooseLive(), &a);
  b.SetEnabled(false);
  // Enabling a camera again counts as raising it as well.
  b.SetEnabled(true);
  EXPECT_EQ(brain->ChooseLive(), &b);
  // A lower priority set later still loses.
  a.SetPriority(40);
  a.SetPriority(49);
  EXPECT_EQ(brain->ChooseLive(), &b);
}

TEST_F(CameraTest, DirectorResetAndSwitchesFollowPriorities) {
  auto cams = MakeDirectorCameras();
  Reset(cams);
  EXPECT_EQ(brain->ChooseLive(), cams[6]);
  cams[5]->SetPriority(100);
  EXPECT_EQ(brain->ChooseLive(), cams[5]);
  Reset(cams);
  cams[3]->SetPriority(100);
  EXPECT_EQ(brain->ChooseLive(), cams[3]);
  VirtualCamera& extra = MakeCamera("Extra", 10);
  extra.SetPriority(200);
  // Reset touches the seven listed cameras, so the extra one keeps its 200.
  Reset(cams);
  EXPECT_EQ(brain->ChooseLive(), &extra);
}

TEST_F(CameraTest, TracesOnlyChangesWithIndexOrNameAndBlend) {
  auto cams = MakeDirectorCameras();
  brain->SetDefaultBlend(0.4);
  Reset(cams);
  world.RunFrames(3);
  cams[5]->SetPriority(100);
  world.RunFrames(3);
  // Re-raising the live camera is no change.
  Reset(cams);
  // No frame runs between the reset and this line, so the brain does not get to see slot 6 as the
  // highest for a moment.
  cams[5]->SetPriority(100);
  world.RunFrames(3);
  brain->SetDefaultBlend(3);
  VirtualCamera& extra = MakeCamera("Extra", 200);
  world.RunFrames(3);

  const auto events = trace.OfKind("camera");
  ASSERT_EQ(events.size(), 3u);
  // The first view is a cut.
  EXPECT_EQ(events[0]["live"], 6);
  EXPECT_EQ(events[0]["blend"], 0.0);
  EXPECT_EQ(events[1]["live"], 5);
  EXPECT_DOUBLE_EQ(events[1]["blend"].get<double>(), 0.4);
  EXPECT_EQ(events[2]["live"], "Extra");
  EXPECT_DOUBLE_EQ(events[2]["blend"].get<double>(), 3.0);
  // Keys in the trace's order, the kind's fields after the common ones.
  const std::string& line = trace.Lines()[1];
  // Three frames ran before the priority changed, so the change is seen in frame 4.
  EXPECT_EQ(line.substr(0, 7), R"({"f":4,)");
  EXPECT_NE(line.find(R"("ev":"camera","live":5,"blend":0.4})"), std::string::npos) << line;
  EXPECT_EQ(brain->LiveCamera(), &extra);
}

TEST_F(CameraTest, BlendTakesTheSetTimeAndEasesInAndOut) {
  MakeCamera("From", 10, 0);
  VirtualCamera& to = MakeCamera("To", 5, 10);
  brain->SetDefaultBlend(1.0);
  world.RunFrame(kFrame);
  to.SetPriority(20);

  // x over the blend: 0 at the change, the eased fraction of 10 after.
  std::vector<float> x;
  // x[0] is the frame that notices the change, with no blend time spent yet. From there one sample
  // is one sixtieth of a second: x[30] is the middle and x[60] the end.
  for (int frame = 0; frame <= 61; ++frame) {
    world.RunFrame(kFrame);
    x.push_back(brain->Pose().position.x);
  }
  EXPECT_FLOAT_EQ(x[0], 0);
  EXPECT_NEAR(x[30], 5.0f, 1e-4f);
  // Slow at both ends: the first and last tenth each cover well under a tenth.
  EXPECT_LT(x[6], 0.5f);
  EXPECT_GT(x[54], 9.5f);
  // Six frames in the middle must cover more ground than the first six.
  EXPECT_LT(x[6] - x[0], x[36] - x[30]);
  for (size_t i = 1; i < x.size(); ++i) EXPECT_GE(x[i], x[i - 1]) << i;
  EXPECT_TRUE(brain->IsBlending() == false);
  EXPECT_FLOAT_EQ(x[60], 10);
  // The brain also moves its own object to the blended pose.
  EXPECT_FLOAT_EQ(brain->Object().Position().x, 10);
}

TEST_F(CameraTest, BlendRunsOnRealTimeInSlowMotion) {
  MakeCamera("From", 10, 0);
  VirtualCamera& to = MakeCamera("To", 5, 10);
  brain->SetDefaultBlend(1.0);
  world.RunFrame(kFrame);
  world.Clock().SetScale(0.2);
  to.SetPriority(20);
  // One frame notices the change and 30 more make half a second of real time, so the blend is
  // halfway. In game time at scale 0.2 just a tenth of a second would have passed.
  world.RunFrames(31);
  EXPECT_NEAR(brain->Pose().position.x, 5.0f, 1e-4f);
}

TEST_F(CameraTest, ZeroBlendCuts) {
  MakeCamera("From", 10, 0);
  VirtualCamera& to = MakeCamera("To", 5, 10);
  brain->SetDefaultBlend(0);
  world.RunFrame(kFrame);
  to.SetPriority(20);
  world.RunFrame(kFrame);
  EXPECT_FLOAT_EQ(brain->Pose().position.x, 10);
  EXPECT_DOUBLE_EQ(trace.OfKind("camera").back()["blend"].get<double>(), 0.0);
}

TEST_F(CameraTest, InterruptedBlendStartsFromTheViewOnScreen) {
  MakeCamera("A", 10, 0);
  VirtualCamera& b = MakeCamera("B", 5, 10);
  VirtualCamera& c = MakeCamera("C", 5, -10);
  brain->SetDefaultBlend(1.0);
  world.RunFrame(kFrame);
  b.SetPriority(20);
  world.RunFrames(31);
  const float midway = brain->Pose().position.x;
  c.SetPriority(30);
  world.RunFrame(kFrame);
  // The frame that starts the new blend shows its starting point. That is the view halfway between
  // A and B, not B's own position, so the picture does not jump.
  EXPECT_FLOAT_EQ(brain->Pose().position.x, midway);
  world.RunFrames(60);
  EXPECT_FLOAT_EQ(brain->Pose().position.x, -10);
}

TEST_F(CameraTest, DestroyedLiveCameraHandsOverWithoutDanglingPointers) {
  MakeCamera("Back", 10, 0);
  VirtualCamera& front = MakeCamera("Front", 20, 10);
  brain->SetDefaultBlend(0.5);
  world.RunFrame(kFrame);
  // `front` refers to a destroyed object after this, so the test goes on through the brain alone.
  world.Destroy(front.Object());
  world.RunFrames(2);
  ASSERT_NE(brain->LiveCamera(), nullptr);
  EXPECT_EQ(brain->LiveCamera()->Object().Name(), "Back");
  // With the two frames above this is more than the 30 frames of the half-second blend.
  world.RunFrames(40);
  EXPECT_FLOAT_EQ(brain->Pose().position.x, 0);
}

TEST_F(CameraTest, FollowsAndLooksAtTargetsWithOffsets) {
  SceneObject& player = world.CreateObject("Player");
  player.SetPosition(Vec3(1, 0, 5));
  SceneObject& ball = world.CreateObject("Ball");
  ball.SetPosition(Vec3(1, 2, 25));
  VirtualCamera& cam = MakeCamera("Follow", 10);
  cam.SetFollowTarget(&player);
  cam.SetFollowOffset(Vec3(0, 4, -10));
  cam.SetLookAtTarget(&ball);
  cam.SetLookAtOffset(Vec3(0, 2, 0));
  cam.SetFieldOfView(45);
  world.RunFrame(kFrame);

  const CameraPose& pose = brain->Pose();
  // Player (1, 0, 5) plus follow offset (0, 4, -10).
  EXPECT_NEAR(glm::distance(pose.position, Vec3(1, 4, -5)), 0, 1e-5f);
  const Vec3 forward = pose.rotation * Vec3(0, 0, 1);
  // The point looked at is the ball plus its offset, (1, 4, 25). Seen from (1, 4, -5) it lies 30
  // units straight ahead along z.
  EXPECT_NEAR(glm::distance(forward, glm::normalize(Vec3(0, 0, 30))), 0, 1e-5f);
  // The camera's up axis stays upright, so looking at a target adds no roll.
  EXPECT_NEAR((pose.rotation * Vec3(0, 1, 0)).y, 1, 1e-5f);
  EXPECT_FLOAT_EQ(brain->FieldOfView(), 45);
  EXPECT_NEAR(glm::distance(brain->Object().Forward(), forward), 0, 1e-5f);

  // The view moves with its targets every frame.
  player.SetPosition(Vec3(1, 0, 30));
  world.RunFrame(kFrame);
  // 30 - 10 = 20, which is still behind the ball at 25, so the camera goes on looking along +z.
  EXPECT_NEAR(brain->Pose().position.z, 20, 1e-5f);
  EXPECT_NEAR((brain->Pose().rotation * Vec3(0, 0, 1)).z, 1, 1e-5f);

  // Without targets the camera object's own placement is the view.
  cam.SetFollowTarget(nullptr);
  cam.SetLookAtTarget(nullptr);
  cam.Object().SetPosition(Vec3(7, 8, 9));
  cam.Object().SetEulerAngles(Vec3(0, 90, 0));
  world.RunFrame(kFrame);
  EXPECT_NEAR(glm::distance(brain->Pose().position, Vec3(7, 8, 9)), 0, 1e-5f);
  // A turn of 90 degrees about y takes the forward axis from +z to +x.
  EXPECT_NEAR((brain->Pose().rotation * Vec3(0, 0, 1)).x, 1, 1e-5f);
}

TEST_F(CameraTest, ShakeScalesWithGainAndIsStillAtZero) {
  VirtualCamera& cam = MakeCamera("Shaky", 10, 3);
  const Vec3 still(3, 0, 0);
  // Over half a second of frames: gain 0 never moves the view; gain 10 moves
  // it exactly twice as far as gain 5, and is bounded by its amplitude.
  float largest = 0;
  for (int frame = 0; frame < 30; ++frame) {
    cam.SetNoiseGain(0);
    world.RunFrame(kFrame);
    EXPECT_EQ(brain->Pose().position, still);
    // The identity rotation, with w first.
    EXPECT_EQ(brain->Pose().rotation, Quat(1, 0, 0, 0));

    const double t = world.Clock().RealTime();
    const CameraShake five = SampleShake(t, cam.NoiseProfile(), 5);
    const CameraShake ten = SampleShake(t, cam.NoiseProfile(), 10);
    EXPECT_NEAR(glm::distance(ten.offset, five.offset * 2.0f), 0, 1e-6f);
    EXPECT_NEAR(glm::distance(ten.degrees, five.degrees * 2.0f), 0, 1e-5f);
    largest = std::max(largest, glm::length(ten.offset));
  }
  // Guards against a shake that is zero throughout, which would pass the comparisons above.
  EXPECT_GT(largest, 0.02f);
  // The amplitude bounds each axis on its own, so the length of the offset can reach the square
  // root of 3 times that.
  EXPECT_LE(largest, cam.NoiseProfile().positionAmplitude * 10 * std::sqrt(3.0f));

  // The brain applies the live camera's shake to its output.
  cam.SetNoiseGain(10);
  world.RunFrame(kFrame);
  // Read after the frame, the clock gives the same time at which the brain sampled its shake, so
  // both get the same offset.
  const CameraShake expected = SampleShake(world.Clock().RealTime(), cam.NoiseProfile(), 10);
  EXPECT_NEAR(glm::distance(brain->Pose().position, still + expected.offset), 0, 1e-5f);
  EXPECT_GT(glm::distance(brain->Pose().position, still), 0);
  // The dot product with the identity has magnitude 1 only for no rotation. The absolute value is
  // taken because a quaternion and its negative are the same rotation.
  EXPECT_LT(std::fabs(glm::dot(brain->Pose().rotation, Quat(1, 0, 0, 0))), 1.0f);
}

TEST(CameraNoise, IsSmoothAndRepeatable) {
  const CameraNoiseProfile profile;
  // Same time, same shake; neighbouring frames stay close (no jitter).
  for (double t = 0; t < 2; t += kFrame) {
    const CameraShake a = SampleShake(t, profile, 10);
    const CameraShake b = SampleShake(t, profile, 10);
    EXPECT_EQ(a.offset, b.offset);
    const CameraShake next = SampleShake(t + kFrame, profile, 10);
    EXPECT_LT(glm::distance(a.offset, next.offset), 0.1f);
  }
}

TEST(CameraEase, IsHalfwayAtTheMiddleAndFlatAtTheEnds) {
  EXPECT_FLOAT_EQ(CameraBrain::EaseInOut(0), 0);
  EXPECT_FLOAT_EQ(CameraBrain::EaseInOut(0.5f), 0.5f);
  EXPECT_FLOAT_EQ(CameraBrain::EaseInOut(1), 1);
  // Input outside 0 to 1 is held at the nearer end, so a blend that runs past its time stays at
  // its target.
  EXPECT_FLOAT_EQ(CameraBrain::EaseInOut(-1), 0);
  EXPECT_FLOAT_EQ(CameraBrain::EaseInOut(2), 1);
  const float h = 1e-3f;
  // Slopes taken over a small step: nearly 0 at both ends and above 1.4 in the middle, where a
  // straight line would have 1 throughout.
  EXPECT_LT(CameraBrain::EaseInOut(h) / h, 0.01f);
  EXPECT_LT((1 - CameraBrain::EaseInOut(1 - h)) / h, 0.01f);
  EXPECT_GT((CameraBrain::EaseInOut(0.5f + h) - CameraBrain::EaseInOut(0.5f)) / h, 1.4f);
}

}  // namespace
}  // namespace platform
