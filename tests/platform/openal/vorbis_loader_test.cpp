/*
 * Decodes a real music file and checks its format, length and loudness, then feeds the loader
 * three bad paths and checks that each gives a null clip and an exact reason.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/openal/vorbis_loader.h"

namespace platform {
namespace {

// The shipped music: an 8 s mono loop at 22,050 Hz (4 bars at 120 bpm),
// which must decode to the loop's exact length so it repeats in time.
TEST(VorbisLoader, DecodesTheMusicLoopToItsLengthAndRate) {
  std::string error;
  const auto clip = LoadSoundClip(BURSTRUN_SOURCE_DIR "/assets/sounds/music.ogg", error);
  ASSERT_NE(clip, nullptr) << error;
  EXPECT_EQ(clip->sampleRate, 22050);
  EXPECT_EQ(clip->channels, 1);
  EXPECT_EQ(clip->FrameCount(), 8u * 22050u);
  double energy = 0;
  // Summed as double, since two full-scale 16-bit squares already overflow an int. The root of the
  // mean is the average loudness; 1000 is about 3% of full scale.
  for (int16_t s : clip->samples) energy += static_cast<double>(s) * s;
  EXPECT_GT(std::sqrt(energy / static_cast<double>(clip->samples.size())), 1000.0) << "music, not silence";
}

TEST(VorbisLoader, RefusesWhatIsNotVorbisWithAReason) {
  const std::string dir = testing::TempDir();
  const std::string fake = dir + "/not_vorbis.ogg";
  std::ofstream(fake, std::ios::binary) << "RIFF....WAVEfmt this is no Ogg stream";
  const std::string folder = dir + "/folder.ogg";
  // A folder with a sound file's name: on some systems a directory can be opened for reading, so
  // it needs its own reason.
  std::filesystem::create_directories(folder);
  struct Case {
    std::string path;
    const char* reason;
  } cases[] = {{fake, "not an Ogg Vorbis file"}, {dir + "/missing.ogg", "No such file or directory"},
               {folder, "a directory, not a sound file"}};
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(LoadSoundClip(c.path, error), nullptr) << c.path;
    EXPECT_EQ(error, c.reason) << c.path;
  }
}

}  // namespace
}  // namespace platform
