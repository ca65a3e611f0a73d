#pragma once
// Draws the world's UI (every canvas, then the platform's overlay when there
// is one: ui_overlay.h, the desktop's simulated ad card) with OpenGL 3.3 core
// or OpenGL ES 3.0, over whatever is already in the framebuffer.
//
// One dynamic vertex buffer per frame and one draw per texture change
// (ui_batcher.h): the game screen takes about a dozen draws. The font is
// <assets>/fonts/DejaVuSans-Bold.ttf; sprites load on first use from
// <assets>/images; video surfaces show the video backend's frame of their
// player (VideoBackend::CurrentFrame), uploaded when it changes, or drawn into
// the texture by a backend that keeps its pictures itself (the browser's).
//
// Draw leaves blending on (straight alpha) and depth testing and face culling
// off; the 3D renderer sets its own state each frame.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/gl/font_atlas.h"
#include "platform/gl/texture_cache.h"
#include "platform/gl/ui_batcher.h"
#include "platform/ui_draw_list.h"

namespace platform {

class Log;
class VideoBackend;
class World;

class UiRenderer {
 public:
  UiRenderer();
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // Needs the GL context current (and for every later call). False with the
  // reason when the GL side cannot be set up. A missing or damaged font is not
  // a failure: texts are left out and one line says why.
  bool Init(const std::string& assetsDir, std::string& error);

  // Where problems with assets go (a missing font, one line per missing
  // sprite): usually the world's log. Set it before Init, which reports a
  // missing font. Without one, lines go to standard error.
  void SetLog(Log* log) { log_ = log; }

  // `pixelWidth` x `pixelHeight`: the drawable, as the canvases were sized.
  // AdCardOnly leaves the canvases out: what a full-screen card hides is
  // not worth its fill.
  enum class Layers { All, AdCardOnly };
  void Draw(const World& world, int pixelWidth, int pixelHeight, Layers layers = Layers::All);

  // Draw calls made by the last Draw.
  int DrawCalls() const { return drawCalls_; }
  bool HasFont() const { return font_.Loaded(); }

 private:
  class Textures;
  struct VideoTexture {
    uint32_t texture = 0;
    int width = 0;
    int height = 0;
    int64_t frameIndex = -1;
    uint64_t drawnAt = 0;  // the Draw that last showed it
  };

  void Report(const std::string& line);
  uint32_t UploadVideo(const World& world, TextureHandle handle);
  uint32_t DrawnVideo(const VideoBackend& video, uint32_t player, int64_t index);

  bool ready_ = false;
  uint32_t program_ = 0;
  uint32_t plainProgram_ = 0;
  uint32_t vao_ = 0;
  uint32_t vbo_ = 0;
  uint32_t fontTexture_ = 0;
  FontAtlas font_;
  std::unique_ptr<TextureCache> sprites_;
  std::map<uint32_t, VideoTexture> videos_;  // by video player id
  Log* log_ = nullptr;
  UiDrawList list_;
  UiBatcher batcher_;
  int drawCalls_ = 0;
  uint64_t drawSerial_ = 0;
};

}  // namespace platform
