#pragma once
// The window or screen size given on the command line as "WxH" in pixels,
// such as "1080x1920" (a phone held upright).
#include <string_view>

namespace app {

struct ScreenSize {
  int width = 0;
  int height = 0;
};

// Each side 1..16384 pixels, digits only, a lower-case or upper-case x between.
bool ParseScreenSize(std::string_view text, ScreenSize& out);

}  // namespace app
