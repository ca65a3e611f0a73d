#pragma once
// Video: clips, the VideoPlayer component that plays one clip at a time onto a
// texture, and the VideoBackend service that decodes (FFmpeg on the desktop,
// the browser's <video> element on the web, RecordingVideoBackend headless
// and in tests).
//
// A player has one clip. Play starts it, or goes on from where it was paused;
// Stop returns to the first frame, so Stop then Play restarts the clip. Frames
// are paced by real time, not game time: a promotional video keeps its speed
// when the game is slowed down. A clip that cannot be opened shows nothing
// (its texture stays invalid) and is logged once by the backend. Main thread
// only; a backend that decodes on a worker thread hands frames over itself.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/ui_raw_image.h"
#include "platform/world.h"

namespace platform {

// A video file; `name` is the file name without folder and extension
// ("promo-1"), `path` the file ("assets/videos/1.mp4"). An empty path is no clip.
struct VideoClip {
  std::string name;
  std::string path;
  bool Empty() const { return path.empty(); }
  bool operator==(const VideoClip&) const = default;
};

// One decoded frame, rows top to bottom, 4 bytes a pixel.
struct VideoFrame {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

class VideoBackend : public WorldService {
 public:
  using PlayerId = uint32_t;  // 0 is none

  // Each player owns one texture for its lifetime; its contents change as
  // frames are decoded, its handle does not.
  virtual PlayerId CreatePlayer() = 0;
  virtual void DestroyPlayer(PlayerId player) = 0;
  // Stops the player and loads `clip`; an empty clip unloads.
  virtual void SetClip(PlayerId player, const VideoClip& clip) = 0;
  virtual void Play(PlayerId player) = 0;
  virtual void Stop(PlayerId player) = 0;
  // A looping clip starts again after its last frame; otherwise it stops there.
  virtual void SetLooping(PlayerId player, bool looping) = 0;
  virtual bool IsPlaying(PlayerId player) const = 0;
  // Index of the frame shown, from 0; 0 after Stop.
  virtual int64_t FrameIndex(PlayerId player) const = 0;
  // Invalid while no clip is open.
  virtual TextureHandle Texture(PlayerId player) const = 0;
  // The picture of the frame shown, for a renderer to upload; null while
  // there is none. Backends that decode nothing (headless) show nothing.
  virtual const VideoFrame* CurrentFrame(PlayerId /*player*/) const { return nullptr; }
  // A backend whose pictures never pass through memory (a browser's <video>
  // element) draws the frame shown straight into the renderer's texture
  // instead of handing out CurrentFrame.
  virtual bool DrawsIntoTextures() const { return false; }
  // Draws the frame shown into the GL texture named `glTexture`, sizing the
  // texture to the picture; false while there is no picture to draw.
  virtual bool DrawFrameInto(PlayerId /*player*/, uint32_t /*glTexture*/) const { return false; }
};

// Plays a clip through the world's VideoBackend. Without a backend it keeps
// its settings and reports not playing. The target raw images are given the
// player's texture; they stay owned by the scene (drop them with
// ClearTargetImages before destroying one while the player lives on).
class VideoPlayer : public Component {
 public:
  void OnCreate() override;
  void OnDestroy() override;

  void SetClip(const VideoClip& clip);
  const VideoClip& Clip() const { return clip_; }
  void Play();
  void Stop();
  void SetLooping(bool looping);
  bool Looping() const { return looping_; }
  bool IsPlaying() const;
  int64_t FrameIndex() const;
  TextureHandle Texture() const;

  void AddTargetImage(RawImage* image);
  void ClearTargetImages() { targets_.clear(); }

 private:
  // Creates the backend's player on first use, so a player used before its
  // object was ever active works too.
  VideoBackend::PlayerId Ensure();
  void UpdateTargets();

  VideoBackend* backend_ = nullptr;
  VideoBackend::PlayerId id_ = 0;
  VideoClip clip_;
  bool looping_ = true;
  std::vector<RawImage*> targets_;
};

// A backend that decodes nothing: every call is recorded ("create 1",
// "clip 1 promo-1", "stop 1", "play 1", "loop 1 on", "destroy 1") and each
// playing clip advances its frame counter by the frame's real duration at
// `framesPerSecond`, in the frame's service phase. Every clip lasts
// `clipSeconds`; paths given to FailPath cannot be opened (one log line,
// invalid texture), as a missing file would.
class RecordingVideoBackend : public VideoBackend, public FrameHook {
 public:
  explicit RecordingVideoBackend(World& world, double framesPerSecond = 30, double clipSeconds = 3);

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

  void FailPath(const std::string& path) { failing_[path] = true; }
  const std::vector<std::string>& Calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }

 private:
  struct State {
    VideoClip clip;
    bool open = false;
    bool playing = false;
    bool looping = false;
    double position = 0;  // clip seconds played
  };
  State* Find(PlayerId player);
  const State* Find(PlayerId player) const;

  World& world_;
  double framesPerSecond_;
  double clipSeconds_;
  std::map<PlayerId, State> players_;
  std::map<std::string, bool> failing_;
  std::vector<std::string> calls_;
  PlayerId nextId_ = 1;
};

}  // namespace platform
