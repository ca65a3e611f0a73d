/*
 * Clips run through a VideoPlayer on a recording backend set to 30 frames a second and a length of
 * 2 seconds, so each expected frame index can be worked out by hand. A test sets a clip, calls
 * Play, advances the world by frames of 1/60 s and then reads the player and the surface it draws
 * to. The last test leaves the backend out.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/log.h"
#include "platform/video_player.h"
#include "platform/world.h"

namespace {

using platform::VideoClip;

// Member order matters: the world comes first because the others are made from it, and the backend
// is registered before the player is created.
struct VideoScene {
  platform::World world;
  platform::RecordingVideoBackend& backend =
      world.AddService(std::make_unique<platform::RecordingVideoBackend>(world, 30.0, 2.0));
  platform::CapturedLog log;
  platform::SceneObject& object = world.CreateObject("screen");
  platform::RawImage& surface = world.CreateObject("surface", &object).AddComponent<platform::RawImage>();
  platform::VideoPlayer& player = object.AddComponent<platform::VideoPlayer>();

  VideoScene() {
    world.GetLog().AddSink(&log);
    player.AddTargetImage(&surface);
  }
};

TEST(VideoPlayer, FramesFollowRealTimeAndStopRewinds) {
  VideoScene scene;
  scene.player.SetClip(VideoClip{"intro", "videos/intro.mp4"});
  EXPECT_TRUE(scene.surface.Texture().Valid());
  EXPECT_EQ(scene.surface.Texture(), scene.player.Texture());
  EXPECT_FALSE(scene.player.IsPlaying()) << "a new clip waits for Play";

  scene.world.Clock().SetScale(0);  // a paused game does not hold the video
  scene.player.Play();
  scene.world.RunFrames(30);
  // 30 world frames are 0.5 s, and 0.5 s at 30 frames a second is frame 15, even with the clock
  // scale at 0.
  EXPECT_EQ(scene.player.FrameIndex(), 15);

  scene.player.Stop();
  EXPECT_FALSE(scene.player.IsPlaying());
  EXPECT_EQ(scene.player.FrameIndex(), 0);
  scene.player.Play();
  scene.world.RunFrames(2);
  EXPECT_EQ(scene.player.FrameIndex(), 1);
}

TEST(VideoPlayer, EndOfClipLoopsOrHoldsTheLastFrame) {
  for (bool looping : {true, false}) {
    SCOPED_TRACE(looping);
    VideoScene scene;
    scene.player.SetLooping(looping);
    scene.player.SetClip(VideoClip{"intro", "videos/intro.mp4"});
    scene.player.Play();
    scene.world.RunFrames(150);  // 2.5 s of a 2 s clip
    if (looping) {
      EXPECT_TRUE(scene.player.IsPlaying());
      // 2.5 s wraps round to 0.5 s, which is frame 15 again.
      EXPECT_EQ(scene.player.FrameIndex(), 15);
    } else {
      EXPECT_FALSE(scene.player.IsPlaying());
      // 2 s hold 60 frames, numbered from 0 to 59.
      EXPECT_EQ(scene.player.FrameIndex(), 59);
    }
  }
}

TEST(VideoPlayer, ClipThatCannotBeOpenedLeavesTheSurfaceBlank) {
  VideoScene scene;
  scene.backend.FailPath("videos/missing.mp4");
  scene.player.SetClip(VideoClip{"missing", "videos/missing.mp4"});
  scene.player.Play();
  scene.world.RunFrames(10);
  EXPECT_FALSE(scene.player.IsPlaying());
  EXPECT_FALSE(scene.surface.Texture().Valid());
  // Play and ten frames follow the failed open, yet the message appears once.
  EXPECT_EQ(scene.log.Count("Video: cannot open videos/missing.mp4"), 1);

  scene.player.SetClip(VideoClip{"intro", "videos/intro.mp4"});
  EXPECT_TRUE(scene.surface.Texture().Valid()) << "a good clip afterwards shows again";
}

TEST(VideoPlayer, WithoutBackendKeepsSettingsAndNeverPlays) {
  platform::World world;
  auto& player = world.CreateObject("screen").AddComponent<platform::VideoPlayer>();
  player.SetLooping(false);
  player.SetClip(VideoClip{"intro", "videos/intro.mp4"});
  player.Play();
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_FALSE(player.Looping());
  EXPECT_EQ(player.Clip().name, "intro");
  EXPECT_FALSE(player.Texture().Valid());
}

}  // namespace
