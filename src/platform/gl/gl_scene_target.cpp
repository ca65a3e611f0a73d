/*
 * Lets the 3D view be drawn into a texture of another size and then stretched onto the framebuffer
 * that was bound before. Init comes first; after that each frame calls Bind, draws, and calls
 * Present, with outer_ carrying the destination from one to the other. Storage is kept between
 * frames and remade only when the size changes.
 */
#include "platform/gl/gl_scene_target.h"

#include "platform/gl/gl_shader.h"

namespace platform {

namespace {

// One triangle larger than the screen, made from gl_VertexID: its inside
// is exactly the screen, with the texture's corners at the screen's.
const char* const kStretchVertexShader = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
  vUv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* const kStretchFragmentShader = R"(
uniform sampler2D uView;
in vec2 vUv;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(texture(uView, vUv).rgb, 1.0); }
)";

}  // namespace

SceneTarget::~SceneTarget() {
  Release();
  if (program_) glDeleteProgram(program_);
  if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
}

bool SceneTarget::Init(std::string& error) {
  program_ = BuildProgram("stretch", kStretchVertexShader, kStretchFragmentShader, error);
  if (!program_) {
    error = "scene target: " + error;
    return false;
  }
  glUseProgram(program_);
  // Set once, as the program remembers it; Present binds the texture to the same unit 0.
  glUniform1i(glGetUniformLocation(program_, "uView"), 0);
  glGenVertexArrays(1, &emptyVao_);
  return true;
}

// Zeroing the size makes the next Bind allocate storage again. failed_ is kept, so a refusal
// outlasts this call.
void SceneTarget::Release() {
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (colour_) glDeleteTextures(1, &colour_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  framebuffer_ = colour_ = depth_ = 0;
  width_ = height_ = 0;
}

bool SceneTarget::Bind(int width, int height) {
  if (failed_ || !program_ || width <= 0 || height <= 0) return false;
  // Must be read before the target is bound below, or Present would draw to the target itself.
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &outer_);
  if (framebuffer_ == 0) {
    glGenFramebuffers(1, &framebuffer_);
    glGenTextures(1, &colour_);
    glGenRenderbuffers(1, &depth_);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  if (width != width_ || height != height_) {
    glBindTexture(GL_TEXTURE_2D, colour_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps, and this texture has only level 0.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    width_ = width;
    height_ = height;
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      // Restored first, so that a false return leaves the caller's framebuffer bound.
      glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(outer_));
      Release();
      failed_ = true;
      return false;
    }
  }
  return true;
}

void SceneTarget::Present(int screenWidth, int screenHeight) {
  // A textured triangle rather than glBlitFramebuffer: Mesa's software
  // driver did the smooth scaled blit a little slower.
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(outer_));
  // The depth, blend, cull and scissor states switched off here stay off; later drawing must set
  // what it needs.
  glViewport(0, 0, screenWidth, screenHeight);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glUseProgram(program_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, colour_);
  glBindVertexArray(emptyVao_);
  // Vertices 0, 1 and 2 land at (-1,-1), (3,-1) and (-1,3).
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
}

}  // namespace platform
