#pragma once
// The page's canvas and its WebGL2 context (GL ES 3.0 for the renderer).
//
// The page's style sizes the canvas (the whole screen on a phone in
// portrait, a 9:16 column on a wide desktop window); this side keeps its
// drawable pixels at that CSS size times the device pixel ratio, so a phone's
// screen is drawn at its own density.
#include <string>

namespace platform {

class WebCanvas {
 public:
  explicit WebCanvas(const char* selector) : selector_(selector) {}
  ~WebCanvas();
  WebCanvas(const WebCanvas&) = delete;
  WebCanvas& operator=(const WebCanvas&) = delete;

  // Makes the WebGL2 context current; false with the reason when the browser
  // offers none (WebGL off, no GPU and no software fallback).
  bool Open(std::string& error);
  // Follows the canvas's CSS size and the pixel ratio; true when the drawable
  // size changed.
  bool Fit();
  int Width() const { return width_; }
  int Height() const { return height_; }
  const char* Selector() const { return selector_; }

 private:
  const char* selector_;
  int context_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace platform
