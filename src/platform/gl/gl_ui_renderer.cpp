#include "platform/gl/gl_ui_renderer.h"

#include "platform/gl/gl_api.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <filesystem>

#include "platform/gl/gl_shader.h"
#include "platform/log.h"
#include "platform/ui_canvas.h"
#include "platform/ui_overlay.h"
#include "platform/video_player.h"
#include "platform/world.h"

namespace platform {

namespace {

// The font ships in the assets (cut to the characters the atlas bakes by
// scripts/make-font), so every build draws the same glyphs and none depends
// on what a system has installed.
constexpr const char* kFontFile = "fonts/DejaVuSans-Bold.ttf";

// Kept to what desktop GL, GLES and WebGL 2 all accept; BuildProgram adds
// the version line.
constexpr const char* kVertexBody = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition, 0.0, 1.0);
}
)";

constexpr const char* kFragmentBody = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  fragColor = texture(uTexture, vUv) * vColor;
}
)";

// Plain colour reads no texture: on a software rasteriser a texture read is
// most of a UI pixel's cost, and full-screen backdrops and panels are plain.
// Its batches carry texture 0 and are drawn with this shader.
constexpr const char* kPlainFragmentBody = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
  fragColor = vColor;
}
)";

GLuint MakeTexture(int width, int height, const void* rgba) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return texture;
}

}  // namespace

// Sprites from the cache, video frames uploaded on demand.
class UiRenderer::Textures : public UiTextureSource {
 public:
  Textures(UiRenderer& renderer, const World& world) : renderer_(renderer), world_(world) {}
  uint32_t SpriteTexture(std::string_view name) override { return renderer_.sprites_->Get(name); }
  uint32_t VideoTexture(TextureHandle handle) override { return renderer_.UploadVideo(world_, handle); }

 private:
  UiRenderer& renderer_;
  const World& world_;
};

UiRenderer::UiRenderer() = default;

UiRenderer::~UiRenderer() {
  if (!ready_) return;
  for (const auto& [id, v] : videos_) glDeleteTextures(1, &v.texture);
  sprites_.reset();
  if (fontTexture_) glDeleteTextures(1, &fontTexture_);
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteProgram(program_);
  glDeleteProgram(plainProgram_);
}

void UiRenderer::Report(const std::string& line) {
  if (log_) {
    log_->Write(line);
  } else {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

bool UiRenderer::Init(const std::string& assetsDir, std::string& error) {
  program_ = BuildProgram("UI", kVertexBody, kFragmentBody, error);
  if (!program_) return false;
  plainProgram_ = BuildProgram("plain UI", kVertexBody, kPlainFragmentBody, error);
  if (!plainProgram_) return false;
  glUseProgram(program_);
  glUniform1i(glGetUniformLocation(program_, "uTexture"), 0);

  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, r)));
  glBindVertexArray(0);

  const std::string fontPath = (std::filesystem::path(assetsDir) / kFontFile).string();
  std::string fontError;
  if (font_.Load(fontPath, fontError)) {
    fontTexture_ = MakeTexture(font_.Width(), font_.Height(), font_.Pixels().data());
    font_.ReleasePixels();
  } else {
    Report("UI: " + fontError + "; texts are not drawn");
  }
  sprites_ = std::make_unique<TextureCache>((std::filesystem::path(assetsDir) / "images").string(),
                                            [this](const std::string& line) { Report(line); });
  sprites_->PreloadAll();
  ready_ = true;
  return true;
}

uint32_t UiRenderer::UploadVideo(const World& world, TextureHandle handle) {
  const VideoBackend* video = world.Service<VideoBackend>();
  if (!video) return 0;
  const int64_t index = video->FrameIndex(handle.id);
  if (video->DrawsIntoTextures()) return DrawnVideo(*video, handle.id, index);
  const VideoFrame* frame = video->CurrentFrame(handle.id);
  if (!frame || frame->width <= 0 || frame->height <= 0) return 0;
  VideoTexture& v = videos_[handle.id];
  if (v.texture == 0 || v.width != frame->width || v.height != frame->height) {
    if (v.texture) glDeleteTextures(1, &v.texture);
    v.texture = MakeTexture(frame->width, frame->height, frame->rgba.data());
    v.width = frame->width;
    v.height = frame->height;
  } else if (index != v.frameIndex) {
    glBindTexture(GL_TEXTURE_2D, v.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, frame->width, frame->height, GL_RGBA, GL_UNSIGNED_BYTE,
                    frame->rgba.data());
  }
  v.frameIndex = index;
  v.drawnAt = drawSerial_;
  return v.texture;
}

// The backend draws its picture into our texture, again only when the frame
// shown moved on; until its first picture the surface shows nothing.
uint32_t UiRenderer::DrawnVideo(const VideoBackend& video, uint32_t player, int64_t index) {
  VideoTexture& v = videos_[player];
  if (v.texture == 0) v.texture = MakeTexture(1, 1, nullptr);
  v.drawnAt = drawSerial_;
  if (index != v.frameIndex) {
    if (!video.DrawFrameInto(player, v.texture)) return v.frameIndex < 0 ? 0 : v.texture;
    v.frameIndex = index;
  }
  return v.texture;
}

void UiRenderer::Draw(const World& world, int pixelWidth, int pixelHeight, Layers layers) {
  drawCalls_ = 0;
  if (!ready_ || pixelWidth <= 0 || pixelHeight <= 0) return;
  if (layers == Layers::All) {
    GatherUiDrawList(world, list_);
  } else {
    list_.Clear();
  }
  if (const auto* overlay = world.Service<UiOverlay>()) {
    const float scale = std::min(static_cast<float>(pixelWidth) / Canvas::kReferenceWidth,
                                 static_cast<float>(pixelHeight) / Canvas::kReferenceHeight);
    overlay->AppendOverlay(Vec2(static_cast<float>(pixelWidth), static_cast<float>(pixelHeight)) / scale, list_);
  }
  const bool hasFont = font_.Loaded();
  batcher_.Begin(Vec2(static_cast<float>(pixelWidth), static_cast<float>(pixelHeight)), hasFont ? &font_ : nullptr,
                 fontTexture_, 0, Vec2(0.0f, 0.0f));
  Textures textures(*this, world);
  ++drawSerial_;
  batcher_.Add(list_, textures);
  // Surfaces not shown this frame give their texture back (a player that went
  // away, a hidden button); one that comes back is uploaded afresh.
  for (auto it = videos_.begin(); it != videos_.end();) {
    if (it->second.drawnAt == drawSerial_) {
      ++it;
    } else {
      glDeleteTextures(1, &it->second.texture);
      it = videos_.erase(it);
    }
  }
  const auto& vertices = batcher_.Vertices();
  if (vertices.empty()) return;

  glViewport(0, 0, pixelWidth, pixelHeight);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Straight alpha in, and the framebuffer's alpha kept sensible for captures.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // Orphan last frame's storage rather than wait for the GPU to finish with it.
  const auto bytes = static_cast<GLsizeiptr>(vertices.size() * sizeof(UiVertex));
  glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices.data());
  glActiveTexture(GL_TEXTURE0);
  GLuint bound = 0;
  for (const UiBatch& b : batcher_.Batches()) {
    if (b.count == 0) continue;
    const GLuint program = b.texture == 0 ? plainProgram_ : program_;
    if (program != bound) glUseProgram(program);
    bound = program;
    glBindTexture(GL_TEXTURE_2D, b.texture);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
    ++drawCalls_;
  }
  glBindVertexArray(0);
}

}  // namespace platform
