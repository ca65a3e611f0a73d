#pragma once
// Video through FFmpeg, decoded as it plays. Each player's worker thread
// decodes its clip into RGBA frames a few frames ahead of the one shown and
// waits while that many are ready; the main thread takes them as real time
// reaches them. So memory follows the picture size, never the clip's length:
// a player holds at most kFramesAhead + 2 RGBA frames (the ones ahead, the
// one shown, and a copy of the first for Stop), plus the decoder's own
// reference pictures. 320x180 clips: 6 x 230 KB; 1280x720: 6 x 3.7 MB.
//
// A looping clip is decoded again from its start as soon as its end is
// reached, so the loop does not stall. A frame that is not decoded by the time
// the clock reaches it is skipped in play; a player made `inStep` waits for it
// instead (screenshots and tests: the same run shows the same pictures). A
// clip that cannot be opened or decoded is logged once and its player stays
// without texture, so its raw images draw nothing.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/video_player.h"

namespace platform {

class FfmpegVideo : public VideoBackend, public FrameHook {
 public:
  // Frames decoded ahead of the one shown: enough to ride out a slow frame
  // of the decoder, few enough to keep a 720p clip under 30 MB.
  static constexpr size_t kFramesAhead = 4;

  explicit FfmpegVideo(World& world, bool inStep = false);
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
  const VideoFrame* CurrentFrame(PlayerId player) const override;
  // RGBA frames the player holds now (ahead, shown, first, spare buffers);
  // never more than kFramesAhead + 2.
  size_t FramesHeld(PlayerId player) const;

 private:
  // A decoded frame in the order of decoding, or the end of a pass through
  // the clip (then `index` is the clip's frame count).
  struct Decoded {
    uint64_t generation = 0;  // the main thread's restart count it belongs to
    int64_t index = 0;
    bool end = false;
    VideoFrame frame;
  };
  // Shared by the main thread and one player's worker, under `mutex`.
  struct Stream {
    std::mutex mutex;
    std::condition_variable room;     // the worker waits for room ahead or a restart
    std::condition_variable decoded;  // an in-step main thread waits for a frame
    std::deque<Decoded> ahead;
    std::vector<VideoFrame> spare;  // buffers handed back for reuse
    uint64_t generation = 0;        // raised by Stop: decode again from the start
    bool cancel = false;
    std::string error;              // set by the worker when it gave up
    double framesPerSecond = 30;    // set by the worker before its first frame
    size_t FramesAhead() const;
  };
  struct State {
    VideoClip clip;
    std::shared_ptr<Stream> stream;
    std::thread worker;
    bool ready = false;     // the first frame is in
    bool reported = false;  // a failure was logged
    bool playing = false;   // asked to play (frames advance once ready)
    bool looping = false;
    double position = 0;    // clip seconds played
    double framesPerSecond = 30;
    uint64_t generation = 0;
    int64_t shownIndex = 0;
    bool awaitingLoop = false;  // gone round; the loop's first frame is not shown yet
    VideoFrame current;
    VideoFrame first;
  };
  void Close(State& s);
  State* Find(PlayerId player);
  const State* Find(PlayerId player) const;
  // The first frame arrived (true), or the clip failed and was logged.
  bool TakeFirstFrame(State& s);
  void Advance(State& s, double seconds);
  void Report(State& s, const std::string& why);
  static void Decode(const std::string& path, Stream& stream);

  World& world_;
  bool inStep_;
  std::map<PlayerId, State> players_;
  PlayerId nextId_ = 1;
};

}  // namespace platform
