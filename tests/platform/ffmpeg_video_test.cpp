#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/desktop/ffmpeg_video.h"
#include "platform/log.h"
#include "platform/world.h"

namespace {

// A file that is there but is no video, and one that is not there at all.
TEST(FfmpegVideo, ClipThatCannotBeOpenedIsLoggedOnceAndShowsNothing) {
  const std::string garbage = testing::TempDir() + "/not_a_video.mp4";
  std::ofstream(garbage) << "plain text, not a video";
  for (const std::string& path : {garbage, testing::TempDir() + "/absent.mp4"}) {
    SCOPED_TRACE(path);
    platform::World world;
    platform::CapturedLog log;
    world.GetLog().AddSink(&log);
    auto& video = world.AddService(std::make_unique<platform::FfmpegVideo>(world));
    const auto id = video.CreatePlayer();
    video.SetClip(id, platform::VideoClip{"bad", path});
    video.Play(id);
    for (int i = 0; i < 500 && log.Count("Video: cannot open") == 0; ++i) {
      world.RunFrame(1.0 / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    world.RunFrames(5);
    EXPECT_EQ(log.Count("Video: cannot open " + path), 1);
    EXPECT_FALSE(video.IsPlaying(id));
    EXPECT_FALSE(video.Texture(id).Valid());
    EXPECT_EQ(video.CurrentFrame(id), nullptr);
  }
}

// A committed promotional clip decodes to its size and plays at real-time pace.
TEST(FfmpegVideo, CommittedClipDecodesAndAdvancesWithRealTime) {
  platform::World world;
  platform::CapturedLog log;
  world.GetLog().AddSink(&log);
  auto& video = world.AddService(std::make_unique<platform::FfmpegVideo>(world));
  const auto id = video.CreatePlayer();
  video.SetClip(id, platform::VideoClip{"1", BURSTRUN_SOURCE_DIR "/assets/videos/1.mp4"});
  video.Play(id);
  // Decoding runs on a worker: wait for the first frame (a real wait, bounded).
  for (int i = 0; i < 2000 && video.CurrentFrame(id) == nullptr; ++i) {
    world.RunFrame(0.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const platform::VideoFrame* first = video.CurrentFrame(id);
  ASSERT_NE(first, nullptr) << (log.lines.empty() ? "" : log.lines.back());
  EXPECT_EQ(first->width, 320);
  EXPECT_EQ(first->height, 180);
  EXPECT_EQ(first->rgba.size(), 320u * 180u * 4u);
  EXPECT_TRUE(video.Texture(id).Valid());
  const int64_t start = video.FrameIndex(id);
  world.RunSeconds(1.0);  // 30 frames of a 30 fps clip
  EXPECT_NEAR(static_cast<double>(video.FrameIndex(id) - start), 30.0, 2.0);
  EXPECT_TRUE(log.lines.empty());
}

}  // namespace
