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

}  // namespace
