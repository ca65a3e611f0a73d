#pragma once
// Video in the browser: each player is a <video> element the page never
// shows (muted, inline, so any browser lets it start without a gesture), fed
// its clip from the preloaded assets as a blob URL, so it plays offline from
// the same file the desktop reads. A clip the page's file system does not
// hold is fetched from beside the page by its path instead. The browser decodes and paces the clip; the
// UI renderer asks for the frame shown each draw and this backend draws the
// element straight into the renderer's GL texture (texImage2D from the
// element), so pictures never pass through the wasm heap.
//
// A clip that cannot be read or fetched, or that the browser cannot decode,
// is logged once ("Video: cannot open PATH: why") and its player stays without
// texture, as on the desktop. Main thread only.
//
// Install it in the web platform set-up like the desktop's FFmpeg backend:
//   world.AddService(std::make_unique<platform::WebVideo>(world));
#include <cstdint>
#include <map>
#include <string>

#include "platform/video_player.h"

namespace platform {

class WebVideo : public VideoBackend, public FrameHook {
 public:
  // The browser does not say a clip's frame rate; the promotion clips are
  // made at 30 fps, and frame indices only tell the renderer when the
  // picture moved on.
  static constexpr double kFramesPerSecond = 30;

  explicit WebVideo(World& world);
  ~WebVideo() override;
  WebVideo(const WebVideo&) = delete;
  WebVideo& operator=(const WebVideo&) = delete;

  PlayerId CreatePlayer() override;
  void DestroyPlayer(PlayerId player) override;
  void SetClip(PlayerId player, const VideoClip& clip) override;
  void Play(PlayerId player) override;
  void Stop(PlayerId player) override;
  void SetLooping(PlayerId player, bool looping) override;
  bool IsPlaying(PlayerId player) const override;
  int64_t FrameIndex(PlayerId player) const override;
  TextureHandle Texture(PlayerId player) const override;
  bool DrawsIntoTextures() const override { return true; }
  bool DrawFrameInto(PlayerId player, uint32_t glTexture) const override;
  // Reports clips the browser failed to decode, and ends a clip that is not
  // looping once its element has ended.
  void RunHook() override;

 private:
  struct State {
    VideoClip clip;
    bool open = false;      // the element has the clip as its source
    bool reported = false;  // a failure was logged
    bool playing = false;
    bool looping = false;
  };
  State* Find(PlayerId player);
  const State* Find(PlayerId player) const;
  void Report(PlayerId player, State& s, const std::string& why);

  World& world_;
  std::map<PlayerId, State> players_;
  PlayerId nextId_ = 1;
};

}  // namespace platform
