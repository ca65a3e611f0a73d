#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/ffmpeg/ffmpeg_video.h"
#include "platform/log.h"
#include "platform/world.h"

namespace {

// A file that is there but is no video, and one that is not there at all.
TEST(FfmpegVideo, ClipThatCannotBeOpenedIsLoggedOnceAndShowsNothing) {
  const std::string garbage = testing::TempDir() + "/not_a_video.mp4";
  std::ofstream(garbage) << "plain text, not a video";
  // Nor a folder or a FIFO, which would block the decoder until written to.
  const std::string folder = testing::TempDir() + "/folder.mp4";
  const std::string fifo = testing::TempDir() + "/fifo.mp4";
  std::filesystem::create_directories(folder);
  std::filesystem::remove(fifo);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {garbage, testing::TempDir() + "/absent.mp4", folder, fifo}) {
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

// A committed promotional clip decodes to its size and plays at real-time
// pace, going round when it loops; Stop shows the first frame again at once.
// Decoding keeps only a few frames ahead: the player never holds more than
// kFramesAhead + 2 pictures, however far it plays (the whole 3 s clip would
// be 90).
TEST(FfmpegVideo, CommittedClipPlaysLoopsAndStopsHoldingAFewFramesOnly) {
  platform::World world;
  platform::CapturedLog log;
  world.GetLog().AddSink(&log);
  auto& video = world.AddService(std::make_unique<platform::FfmpegVideo>(world, /*inStep=*/true));
  const auto id = video.CreatePlayer();
  video.SetClip(id, platform::VideoClip{"1", BURSTRUN_SOURCE_DIR "/assets/videos/1.mp4"});
  video.SetLooping(id, true);
  video.Play(id);
  world.RunFrame(1.0 / 60);  // in step: the first frame is in once the frame is over
  const platform::VideoFrame* first = video.CurrentFrame(id);
  ASSERT_NE(first, nullptr) << (log.lines.empty() ? "" : log.lines.back());
  EXPECT_EQ(first->width, 320);
  EXPECT_EQ(first->height, 180);
  EXPECT_EQ(first->rgba.size(), 320u * 180u * 4u);
  EXPECT_TRUE(video.Texture(id).Valid());
  const std::vector<uint8_t> firstPixels = first->rgba;

  constexpr size_t kMostHeld = platform::FfmpegVideo::kFramesAhead + 2;
  size_t mostHeld = 0;
  std::vector<int64_t> indices;
  for (int frame = 0; frame < 60 * 8; ++frame) {  // 8 s: the 3 s clip goes round twice
    world.RunFrame(1.0 / 60);
    mostHeld = std::max(mostHeld, video.FramesHeld(id));
    indices.push_back(video.FrameIndex(id));
  }
  EXPECT_LE(mostHeld, kMostHeld);
  EXPECT_EQ(indices[59], 30) << "one second of a 30 fps clip";
  int wraps = 0;
  for (size_t i = 1; i < indices.size(); ++i) {
    if (indices[i] < indices[i - 1]) {
      ++wraps;
      EXPECT_EQ(indices[i - 1], 89) << "a loop ends on the clip's last frame";
      EXPECT_LE(indices[i], 1);
    }
  }
  EXPECT_EQ(wraps, 2);
  EXPECT_TRUE(video.IsPlaying(id));

  video.Stop(id);
  EXPECT_EQ(video.FrameIndex(id), 0);
  EXPECT_EQ(video.CurrentFrame(id)->rgba, firstPixels);
  video.Play(id);
  world.RunSeconds(0.5);
  EXPECT_EQ(video.FrameIndex(id), 15) << "played again from the start";
  EXPECT_LE(video.FramesHeld(id), kMostHeld);

  // Not looping: it stops on its last frame.
  video.SetLooping(id, false);
  world.RunSeconds(3);
  EXPECT_FALSE(video.IsPlaying(id));
  EXPECT_EQ(video.FrameIndex(id), 89);
  EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

}  // namespace
