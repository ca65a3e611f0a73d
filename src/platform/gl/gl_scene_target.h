#pragma once
// An offscreen colour and depth buffer for drawing the 3D view at fewer
// pixels than the screen has, then stretching it onto the screen, where the
// UI is drawn over it at the screen's own resolution.
//
// Needs the GL context current for its whole life.
#include "platform/gl/gl_api.h"

#include <string>

namespace platform {

class SceneTarget {
 public:
  SceneTarget() = default;
  ~SceneTarget();
  SceneTarget(const SceneTarget&) = delete;
  SceneTarget& operator=(const SceneTarget&) = delete;

  // Builds the stretching program; false and the driver's message on failure.
  bool Init(std::string& error);
  // Binds a width x height target for drawing (made, or resized, as needed)
  // and remembers the framebuffer bound until now. False (nothing bound)
  // when the driver cannot make one; draw to the screen directly then.
  bool Bind(int width, int height);
  // Stretches the target over the whole screenWidth x screenHeight
  // framebuffer Bind found bound, smoothly, and leaves that one bound.
  void Present(int screenWidth, int screenHeight);
  // Frees the buffers (the view is drawn at full size again).
  void Release();

 private:
  GLuint program_ = 0;
  GLuint emptyVao_ = 0;  // the stretch reads no vertex data, but needs a bound array
  GLuint framebuffer_ = 0;
  GLuint colour_ = 0;  // a texture: sampled by the stretch
  GLuint depth_ = 0;   // a renderbuffer
  int width_ = 0;
  int height_ = 0;
  GLint outer_ = 0;  // the framebuffer the picture goes to
  bool failed_ = false;  // the driver refused once: not asked again every frame
};

}  // namespace platform
