/*
 * Tests sound on three levels: the playing state kept by the null backend, WAV files written to a
 * temporary folder and loaded back, and the samples an OpenAL loopback renders offline. Clips are
 * mostly sine tones built in memory, so a test knows their length and pitch. In the null tests
 * time passes through world.RunFrames and the checks count frames, 60 to the second. In the
 * loopback tests it passes through Render, and the checks measure peaks and zero crossings. The
 * fallback test runs a separate program, so that it can have its own environment.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/audio.h"
#include "platform/openal/openal_audio.h"
#include "platform/openal/wav_loader.h"
#include "platform/null_audio.h"
#include "platform/world.h"

namespace platform {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A mono 16-bit sine clip made in memory.
std::shared_ptr<AudioClip> Tone(const std::string& name, double seconds, double hz = 441, int rate = 44100) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  clip->sampleRate = rate;
  clip->channels = 1;
  // Rounded, since a product that lands just below a whole number would lose a frame if truncated.
  // 0.05 s at 44100 gives 2205 frames.
  const int frames = static_cast<int>(std::lround(seconds * rate));
  // The default 441 Hz at 44100 repeats every 100 frames. The amplitude of 16000 is about half the
  // 16-bit range and far above the thresholds used by the loopback tests.
  for (int i = 0; i < frames; ++i)
    clip->samples.push_back(static_cast<int16_t>(std::lround(16000 * std::sin(2 * kPi * hz * i / rate))));
  return clip;
}

// Appends the low `bytes` bytes of v, lowest first, whatever the byte order of the host. A
// negative sample cast to uint32_t keeps its two's complement bytes: -1000 is 0xFFFFFC18, and with
// two bytes it is written as 18 FC.
void PutLe(std::string& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// A canonical RIFF/WAVE file with PCM samples of `bits` bits.
std::string WavBytes(int rate, int channels, int bits, const std::vector<int>& samples) {
  // The samples are encoded first because two size fields of the header depend on their byte
  // count.
  std::string data;
  for (int s : samples) PutLe(data, static_cast<uint32_t>(s), bits / 8);
  std::string f = "RIFF";
  // The RIFF size counts what follows this field: 4 bytes for WAVE, 24 for the format chunk with
  // its header, and 8 for the data chunk's header make 36, plus the samples.
  PutLe(f, static_cast<uint32_t>(36 + data.size()), 4);
  f += "WAVEfmt ";
  // Size of the format fields below: 2 + 2 + 4 + 4 + 2 + 2 bytes.
  PutLe(f, 16, 4);
  PutLe(f, 1, 2);  // PCM
  PutLe(f, static_cast<uint32_t>(channels), 2);
  PutLe(f, static_cast<uint32_t>(rate), 4);
  // Bytes per second, then bytes per frame: 16-bit stereo at 22050 gives 88200 and 4.
  PutLe(f, static_cast<uint32_t>(rate * channels * bits / 8), 4);
  PutLe(f, static_cast<uint32_t>(channels * bits / 8), 2);
  PutLe(f, static_cast<uint32_t>(bits), 2);
  f += "data";
  PutLe(f, static_cast<uint32_t>(data.size()), 4);
  return f + data;
}

// A folder that lives as long as the object. Its name depends on the process id alone, so parallel
// test processes stay apart, but two objects alive in one process would share the folder and the
// first to go would delete it.
class TempDir {
 public:
  TempDir() : path_(std::filesystem::temp_directory_path() / ("burstrun_audio_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path_);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  std::string Write(const std::string& name, const std::string& bytes) const {
    const std::string p = (path_ / name).string();
    // The unnamed stream is closed at the end of the statement, so the file is complete when the
    // path is returned. Binary mode keeps the bytes as given, and writing an existing name
    // replaces its content.
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  std::string Folder(const std::string& name) const {
    const std::filesystem::path p = path_ / name;
    std::filesystem::create_directories(p);
    return p.string();
  }
  std::string Fifo(const std::string& name) const {
    const std::string p = (path_ / name).string();
    // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
    EXPECT_EQ(::mkfifo(p.c_str(), 0600), 0) << p;
    return p;
  }

 private:
  std::filesystem::path path_;
};

// A headless world with the null backend, a recording trace and a captured log.
class NullAudioTest : public ::testing::Test {
 protected:
  // `audio` refers to a system installed in `world`, so `world` must be declared before it. The
  // trace and the log exist by the time the constructor's body adds them as sinks.
  NullAudioTest() : audio(InstallAudio(world, true)) {
    world.GetTrace().AddSink(&trace);
    world.GetLog().AddSink(&log);
    source = &world.CreateObject("blockSound").AddComponent<AudioSource>();
  }
  // Members are destroyed in reverse order, so the trace and the log go before the world. Removing
  // them here keeps the world from holding pointers to dead sinks while it is torn down.
  ~NullAudioTest() override {
    world.GetTrace().RemoveSink(&trace);
    world.GetLog().RemoveSink(&log);
  }

  World world;
  AudioSystem& audio;
  RecordingTrace trace;
  CapturedLog log;
  AudioSource* source = nullptr;
};

// --- Playing state over frames ---------------------------------------------------------

TEST_F(NullAudioTest, SoundLastsClipLengthOverPitchInRealTime) {
  struct Case {
    float pitch;
    double timeScale;
    int framesToEnd;  // 60 fps
  } cases[] = {
      {1.0f, 1.0, 30},   // 0.5 s
      {2.0f, 1.0, 15},   // 0.25 s
      {0.4f, 1.0, 75},   // 1.25 s
      {1.0f, 0.0, 30},   // game time stopped: real time still runs the sound
  };
  source->SetClip(Tone("break", 0.5));
  for (const Case& c : cases) {
    world.Clock().SetScale(c.timeScale);
    source->SetPitch(c.pitch);
    source->Play();
    // Checking one frame before the end and again one frame later pins the end to an exact frame.
    // At pitch 0.4 the clip lasts 0.5 / 0.4 = 1.25 s, which is 75 frames: still playing at 74,
    // over at 75.
    world.RunFrames(c.framesToEnd - 1);
    EXPECT_TRUE(source->IsPlaying()) << "pitch " << c.pitch << " scale " << c.timeScale;
    world.RunFrames(1);
    EXPECT_FALSE(source->IsPlaying()) << "pitch " << c.pitch << " scale " << c.timeScale;
  }
}

TEST_F(NullAudioTest, PlayRestartsFromTheStartWhilePlaying) {
  source->SetClip(Tone("score", 0.5));
  source->Play();
  world.RunFrames(20);
  source->Play();
  // Now 49 frames have passed since the first Play, more than the 30 the clip lasts, but 29 since
  // the second. Without a restart the sound would already be over.
  world.RunFrames(29);
  EXPECT_TRUE(source->IsPlaying());
  world.RunFrames(1);
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(NullAudioTest, OneShotsOverlapAndStopEndsThemAll) {
  const auto clip = Tone("break", 0.5);
  source->PlayOneShot(clip);
  world.RunFrames(20);
  source->PlayOneShot(clip);
  world.RunFrames(20);  // the first ended at frame 30, the second runs to frame 50
  EXPECT_TRUE(source->IsPlaying());
  world.RunFrames(10);
  EXPECT_FALSE(source->IsPlaying());

  // A one-shot does not cut the main sound short, and Stop ends both.
  source->SetClip(Tone("music", 5));
  source->Play();
  source->PlayOneShot(clip);
  // The 5 s main sound and the one-shot are both still running here, so one Stop has to end two
  // sounds.
  source->Stop();
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(NullAudioTest, PitchChangeReachesSoundsAlreadyPlaying) {
  source->PlayOneShot(Tone("break", 1.0));
  world.RunFrames(30);  // half played
  // Half of the one-second clip is left. At double pitch that half second takes a quarter of a
  // second, or 15 frames.
  source->SetPitch(2);
  world.RunFrames(14);
  EXPECT_TRUE(source->IsPlaying());
  world.RunFrames(1);
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(NullAudioTest, LoopingMainSoundRunsUntilStoppedOrUnlooped) {
  source->SetClip(Tone("music", 0.5));
  source->SetLoop(true);
  source->Play();
  // Twenty rounds of the 30-frame clip.
  world.RunFrames(600);
  EXPECT_TRUE(source->IsPlaying());
  // Clearing the loop does not cut the sound off: the current round plays out, which takes at most
  // 30 frames.
  source->SetLoop(false);
  world.RunFrames(30);
  EXPECT_FALSE(source->IsPlaying());

  source->SetLoop(true);
  source->Play();
  source->Stop();
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(NullAudioTest, HidingStopsTheSourceAndAHiddenSourceStaysSilent) {
  source->SetClip(Tone("music", 5));
  source->Play();
  source->Object().SetActive(false);
  EXPECT_FALSE(source->IsPlaying());

  // The Play above has left its own event, so the trace is emptied to show that plays on a hidden
  // source add none.
  trace.Clear();
  source->Play();
  source->PlayOneShot(source->Clip());
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_TRUE(trace.OfKind("sound").empty());
}

// --- Master pause ------------------------------------------------------------------------

TEST_F(NullAudioTest, MasterPauseHoldsSoundUntilEveryReasonClears) {
  source->SetClip(Tone("music", 0.5));
  source->Play();
  // 10 of the clip's 30 frames are used up, which leaves 20 for after the pause.
  world.RunFrames(10);

  // The application pause arrives as input, like the platform loop sends it.
  world.GetInput().Queue({InputKind::Pause});
  // The queued pause is handled within this frame, and the frame no longer counts towards the
  // sound.
  world.RunFrames(1);
  EXPECT_TRUE(audio.IsPausedFor(AudioPauseReason::ApplicationPause));
  // The second reason is set before the first one clears, so there is no moment in between when
  // the sound could run on.
  audio.SetPaused(AudioPauseReason::FullScreenAd, true);
  world.GetInput().Queue({InputKind::Resume});
  // Four times the length of the clip. A sound that still ran under the pause would have ended
  // long before.
  world.RunFrames(120);
  EXPECT_FALSE(audio.IsPausedFor(AudioPauseReason::ApplicationPause));
  EXPECT_TRUE(audio.IsPaused()) << "the ad still holds the sound";
  EXPECT_TRUE(source->IsPlaying());

  // A play while held waits too, and then starts from its beginning.
  auto& other = world.CreateObject("scoreSound").AddComponent<AudioSource>(Tone("score", 0.5));
  other.Play();
  audio.SetPaused(AudioPauseReason::FullScreenAd, false);
  EXPECT_FALSE(audio.IsPaused());
  // Both sounds start to move at the same moment: the first needs its last 20 frames, the second
  // all 30. Hence the checks at 19, 20, 29 and 30 frames after the release.
  world.RunFrames(19);
  EXPECT_TRUE(source->IsPlaying());
  world.RunFrames(1);  // the first sound had 20 frames left
  EXPECT_FALSE(source->IsPlaying());
  world.RunFrames(9);
  EXPECT_TRUE(other.IsPlaying());
  world.RunFrames(1);
  EXPECT_FALSE(other.IsPlaying());
}

// --- Trace ---------------------------------------------------------------------------------

TEST_F(NullAudioTest, EveryPlayIsTracedWithSourceClipPitchVolumeAndKind) {
  source->SetClip(Tone("success", 1));
  source->SetPitch(0.404f);
  source->SetVolume(0.8f);
  source->Play();
  source->PlayOneShot(Tone("break", 1), 0.5f);
  source->SetVolume(0);
  source->Play();

  const auto lines = trace.Lines();
  ASSERT_EQ(lines.size(), 3u);
  // The whole line is compared as text, so the order of the keys counts too. Pitch and volume are
  // written in short form, without the extra digits a float shows once widened to double.
  EXPECT_EQ(lines[0],
            R"({"f":0,"t":0.0,"rt":0.0,"ev":"sound","source":"blockSound","clip":"success","pitch":0.404,"volume":0.8,"oneshot":false})");
  const auto events = trace.OfKind("sound");
  EXPECT_EQ(events[1]["clip"], "break");
  // The one-shot's own volume is multiplied by the source's: 0.5 * 0.8 = 0.4.
  EXPECT_DOUBLE_EQ(events[1]["volume"].get<double>(), 0.4);
  EXPECT_EQ(events[1]["oneshot"], true);
  EXPECT_DOUBLE_EQ(events[2]["volume"].get<double>(), 0.0) << "a muted play is still a play";
}

// Uses no fixture, since NullAudioTest would install the very audio system that has to be absent
// here. GoogleTest runs suites whose names end in DeathTest before the others.
TEST(AudioSourceDeathTest, WithoutAnAudioSystemFailsLoudly) {
  World world;
  auto& source = world.CreateObject("sound").AddComponent<AudioSource>(Tone("a", 1));
  // The call runs in a child process, which must die with this text on its standard error.
  EXPECT_DEATH(source.Play(),
               "burstrun: programming error in AudioSource on 'sound': the world has no platform::AudioSystem");
}

// --- Loading clips ----------------------------------------------------------------------------

TEST_F(NullAudioTest, LoadsWavsAsSixteenBitAndSharesThemByPath) {
  TempDir dir;
  // Four interleaved samples are two stereo frames, hence the length of 2 / 22050 s below. The
  // values include both ends of the 16-bit range.
  const std::string stereo = dir.Write("break.wav", WavBytes(22050, 2, 16, {1000, -1000, 32767, -32768}));
  const std::string eightBit = dir.Write("score.wav", WavBytes(8000, 1, 8, {128, 255, 0}));

  const auto clip = audio.LoadClip(stereo);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name, "break");
  EXPECT_EQ(clip->sampleRate, 22050);
  EXPECT_EQ(clip->channels, 2);
  EXPECT_EQ(clip->samples, (std::vector<int16_t>{1000, -1000, 32767, -32768}));
  EXPECT_DOUBLE_EQ(clip->Length(), 2.0 / 22050);
  // Compares the shared pointers, so the second load must return the same clip object and not an
  // equal copy.
  EXPECT_EQ(audio.LoadClip(stereo), clip);

  // 8-bit WAVs are unsigned around 128.
  const auto widened = audio.LoadClip(eightBit);
  ASSERT_TRUE(widened);
  ASSERT_EQ(widened->samples.size(), 3u);
  // 128 is silence and must become exactly 0. The ends are checked by bounds, which leaves the
  // exact scaling open; multiplying by 256 would give 32512 and -32768.
  EXPECT_EQ(widened->samples[0], 0);
  EXPECT_GT(widened->samples[1], 32000);
  EXPECT_LE(widened->samples[2], -32000);
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(NullAudioTest, UnreadableWavGivesNullAndOneLogLine) {
  TempDir dir;
  // Cut to 20 bytes, this file ends right after the size of the format chunk, before the first
  // format field.
  const std::string good = WavBytes(44100, 1, 16, {1, 2, 3, 4});
  const std::string paths[] = {
      dir.Write("text.wav", "this is not a sound"),
      dir.Write("truncated.wav", good.substr(0, 20)),
      dir.Write("empty.wav", ""),
      (std::filesystem::temp_directory_path() / "burstrun_no_such_dir/missing.wav").string(),
      // Not regular files: a directory's size reads as 2^63, and a FIFO
      // would block the read until a writer came.
      dir.Folder("folder.wav"),
      dir.Fifo("pipe.wav"),
  };
  for (const std::string& path : paths) {
    // Emptied for each path, so the count below belongs to one file.
    log.lines.clear();
    EXPECT_EQ(audio.LoadClip(path), nullptr) << path;
    ASSERT_EQ(log.lines.size(), 1u) << path;
    // rfind with position 0 can match only at the very start, so this tests for a prefix. The
    // reason after the colon is left open.
    EXPECT_EQ(log.lines[0].rfind("Audio: cannot read " + path + ": ", 0), 0u) << log.lines[0];
  }
  // A source handed the failed clip plays nothing and keeps going.
  source->SetClip(nullptr);
  source->Play();
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(NullAudioTest, ClipsReadAheadAreSharedAndFailuresAreLeftToTheLoadThatNeedsThem) {
  TempDir dir;
  const std::string good = dir.Write("break.wav", WavBytes(22050, 1, 16, {7, -7}));
  const std::string bad = dir.Write("text.wav", "this is not a sound");
  audio.PreloadClip(good);
  audio.PreloadClip(bad);
  // Reading ahead stays silent even for the bad file. The one line counted at the end comes from
  // the LoadClip that asks for it.
  EXPECT_TRUE(log.lines.empty());
  // The file read ahead is not read again: its later changes do not show.
  dir.Write("break.wav", "gone");
  const auto clip = audio.LoadClip(good);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->samples, (std::vector<int16_t>{7, -7}));
  EXPECT_EQ(audio.LoadClip(bad), nullptr);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].rfind("Audio: cannot read " + bad + ": ", 0), 0u) << log.lines[0];
}

// --- Fallback when no device opens ----------------------------------------------------------

TEST(InstallAudio, FallsBackToNullWithOneLogLineWithoutADevice) {
  // The driver list names no real driver, so no device can open, as on a
  // machine without a sound card.
  const std::string cmd = std::string("ALSOFT_DRIVERS=nosuchdriver ") + BURSTRUN_TOOLS_DIR + "/audio_install_probe 2>/dev/null";
  // popen goes through the shell, so the variable set in front of the command applies to the probe
  // alone. Its standard error is thrown away, and the comparison below sees its standard output
  // only.
  FILE* pipe = popen(cmd.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buf[256];
  while (size_t n = fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
  // pclose returns the exit status of the shell. A probe that is not found or fails makes it
  // non-zero.
  ASSERT_EQ(pclose(pipe), 0) << out;
  EXPECT_EQ(out, "backend null\nlog Audio: no output device opens, playing without sound\n");
}

// --- OpenAL, rendered offline -------------------------------------------------------------------

// Sign changes of the left channel of interleaved stereo. Samples near zero
// are ignored so that the mixer's dither cannot add crossings.
int ZeroCrossings(const std::vector<int16_t>& stereo) {
  constexpr int kThreshold = 200;
  int n = 0;
  int last = 0;
  // Steps over the right channel, since the samples are interleaved in pairs.
  for (size_t i = 0; i < stereo.size(); i += 2) {
    const int s = stereo[i] > kThreshold ? 1 : (stereo[i] < -kThreshold ? -1 : 0);
    // `last` keeps the latest clear sign across quiet samples: 300, 50, -300 counts one crossing,
    // while 300, 50, 300 counts none.
    if (s != 0 && last != 0 && s != last) ++n;
    if (s != 0) last = s;
  }
  return n;
}

// Widens each sample before taking the absolute value, because 32768, the magnitude of the lowest
// sample, does not fit in 16 bits. An empty buffer gives 0.
int Peak(const std::vector<int16_t>& samples) {
  int peak = 0;
  for (int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

// Runs sources against an OpenAL device that renders into memory. Sound advances by the amount a
// test asks Render for, so the results do not depend on how fast the machine is.
class LoopbackTest : public ::testing::Test {
 protected:
  static constexpr int kRate = 44100;
  void SetUp() override {
    std::string error;
    openal = OpenAlAudio::OpenLoopback(world, LoadWavClip, kRate, error);
    // Where no loopback device can be opened the tests are skipped rather than failed, and `audio`
    // and `source` stay null.
    if (!openal) GTEST_SKIP() << error;
    // Ownership moves to the world and `openal` is empty from here on. `audio` stays usable as
    // long as the world keeps the service.
    audio = &world.AddService(std::move(openal));
    source = &world.CreateObject("blockSound").AddComponent<AudioSource>(Tone("tone", 2.0, 441, kRate));
  }
  std::vector<int16_t> Render(double seconds) {
    std::vector<int16_t> out;
    audio->RenderLoopback(static_cast<int>(seconds * kRate), out);
    return out;
  }

  World world;
  std::unique_ptr<OpenAlAudio> openal;
  OpenAlAudio* audio = nullptr;
  AudioSource* source = nullptr;
};

TEST_F(LoopbackTest, DoublePitchDoublesTheFrequency) {
  source->Play();
  const int atOne = ZeroCrossings(Render(0.5));  // 441 Hz: about 441 crossings
  source->Stop();
  source->SetPitch(2);
  source->Play();
  const int atTwo = ZeroCrossings(Render(0.5));
  // A sine crosses zero twice per period, so half a second of 441 Hz has about 441 crossings.
  EXPECT_NEAR(atOne, 441, 5);
  EXPECT_NEAR(atTwo, 2 * atOne, 8);
  // At double pitch half a second of output uses one second of the two-second clip, so the sound
  // is not over yet.
  EXPECT_TRUE(source->IsPlaying());

  source->Stop();
  EXPECT_FALSE(source->IsPlaying());
  Render(0.05);  // a stop may fade out over a few milliseconds
  // A limit of 10 instead of 0 leaves room for the mixer's dither.
  EXPECT_LT(Peak(Render(0.1)), 10);
}

TEST_F(LoopbackTest, VolumeZeroMutesSoundsAlreadyPlaying) {
  source->PlayOneShot(source->Clip());
  // A quarter of the tone's 16000, which allows for some loss of level in the mixer.
  EXPECT_GT(Peak(Render(0.1)), 4000);
  source->SetVolume(0);
  Render(0.05);  // gain changes fade in over a few milliseconds
  EXPECT_LT(Peak(Render(0.1)), 10);
  EXPECT_TRUE(source->IsPlaying());
}

TEST_F(LoopbackTest, MasterPauseSilencesAndResumes) {
  source->Play();
  Render(0.1);
  audio->SetPaused(AudioPauseReason::FullScreenAd, true);
  Render(0.05);
  EXPECT_LT(Peak(Render(0.1)), 10);
  // A held sound still counts as playing; IsPlaying does not tell whether it can be heard.
  EXPECT_TRUE(source->IsPlaying());
  audio->SetPaused(AudioPauseReason::FullScreenAd, false);
  EXPECT_GT(Peak(Render(0.1)), 4000);
}

TEST_F(LoopbackTest, OneShotsEndOnTheirOwnAndFreeTheirVoice) {
  const auto blip = Tone("blip", 0.05, 441, kRate);
  // Asks for four more sounds at once than the pool has voices, so this also covers plays that
  // find no free voice.
  for (int i = 0; i < OpenAlAudio::kOneShotPool + 4; ++i) source->PlayOneShot(blip);
  EXPECT_TRUE(source->IsPlaying());
  // Four times the length of the blip, so each voice that was started has run out.
  Render(0.2);
  EXPECT_FALSE(source->IsPlaying());
  source->PlayOneShot(blip);
  EXPECT_TRUE(source->IsPlaying());
}

}  // namespace
}  // namespace platform
