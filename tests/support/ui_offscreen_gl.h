#pragma once
// A hidden 270 x 480 window with a GL 3.3 core context on SDL's offscreen
// driver (Mesa's software rasteriser, no X server), for the UI render tests.
//
//   UiOffscreenGl gl;
//   if (!gl.Ok()) GTEST_SKIP() << gl.Reason();
//   gl.Clear(0, 0, 0);  ... draw ...  auto p = gl.Pixel(135, 240);
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct Rgba {
  int r = 0, g = 0, b = 0, a = 0;
};

class UiOffscreenGl {
 public:
  static constexpr int kWidth = 270;
  static constexpr int kHeight = 480;

  UiOffscreenGl();
  ~UiOffscreenGl();
  UiOffscreenGl(const UiOffscreenGl&) = delete;
  UiOffscreenGl& operator=(const UiOffscreenGl&) = delete;

  bool Ok() const { return context_ != nullptr; }
  const std::string& Reason() const { return reason_; }

  void Clear(float r, float g, float b);
  // Reads the framebuffer back; Pixel and CountIf look at that copy.
  void Capture();
  // Window pixels: origin top-left, y down.
  Rgba Pixel(int x, int y) const;
  // Pixels inside [x0, x1) x [y0, y1) whose any colour channel exceeds `level`.
  int CountBrighterThan(int level, int x0, int y0, int x1, int y1) const;
  const std::vector<uint8_t>& Pixels() const { return pixels_; }  // RGBA, top row first

 private:
  void* window_ = nullptr;
  void* context_ = nullptr;
  std::string reason_;
  std::vector<uint8_t> pixels_;
};

}  // namespace testing_support
