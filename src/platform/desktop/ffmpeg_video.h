#pragma once
// Video through FFmpeg. A clip is decoded whole on a worker thread into RGBA
// frames (promotional clips are a few seconds at a small size: 4 s of 320x180
// at 30 fps is about 27 MB), then played on the main thread, paced by real
// time. A clip that cannot be opened or decoded is logged once and its player
// stays without texture, so its raw images draw nothing.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/video_player.h"

namespace platform {

// One decoded frame, rows top to bottom, 4 bytes a pixel.
struct VideoFrame {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

class FfmpegVideo : public VideoBackend, public FrameHook {
 public:
  explicit FfmpegVideo(World& world);
  ~FfmpegVideo() override;

  PlayerId CreatePlayer() override;
  void DestroyPlayer(PlayerId player) override;
  void SetClip(PlayerId player, const VideoClip& clip) override;
  void Play(PlayerId player) override;
  void Stop(PlayerId player) override;
  void SetLooping(PlayerId player, bool looping) override;
  bool IsPlaying(PlayerId player) const override;
  int64_t FrameIndex(PlayerId player) const override;
  TextureHandle Texture(PlayerId player) const override;
  void RunHook() override;

  // The frame the player shows, for the renderer; null while nothing is decoded.
  const VideoFrame* CurrentFrame(PlayerId player) const;

 private:
  // Filled by the worker; read by the main thread once `done` is set.
  struct Decoded {
    std::atomic<bool> done{false};
    std::atomic<bool> cancel{false};
    std::string error;  // empty on success
    double framesPerSecond = 30;
    std::vector<VideoFrame> frames;
  };
  struct State {
    VideoClip clip;
    std::shared_ptr<Decoded> decoded;
    std::thread worker;
    bool ready = false;    // decoded and usable
    bool reported = false; // a failure was logged
    bool playing = false;  // asked to play (frames advance once ready)
    bool looping = false;
    double position = 0;   // clip seconds played
  };
  void Close(State& s);
  State* Find(PlayerId player);
  const State* Find(PlayerId player) const;
  static void Decode(const std::string& path, Decoded& out);

  World& world_;
  std::map<PlayerId, State> players_;
  PlayerId nextId_ = 1;
};

}  // namespace platform
