#pragma once
// What draws a frame of the world into the window's current GL context. The
// window loop owns one; the game's is the 3D scene under the UI.
#include <string>

namespace platform {

class World;

class FrameDrawer {
 public:
  virtual ~FrameDrawer() = default;
  // With the context current; false and a reason when the GL driver lacks
  // what drawing needs.
  virtual bool Init(std::string& error) = 0;
  virtual void Draw(World& world, int pixelWidth, int pixelHeight) = 0;
  // The 3D view's side as a part of the screen's (1: full resolution); the
  // UI is drawn at full resolution whatever this is.
  virtual void SetSceneScale(float scale) = 0;
  // Draw calls issued by the last Draw.
  virtual int DrawCalls() const = 0;
};

}  // namespace platform
