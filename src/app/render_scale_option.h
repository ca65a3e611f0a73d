#pragma once
// The --render-scale option (and the page's render_scale parameter): "auto",
// or the 3D view's side as a part of the screen's, from 0.1 to 1.
#include <string_view>

namespace app {

// True and `scale` set (0 for "auto") when `text` is one of those; false
// and `scale` untouched otherwise.
bool ParseRenderScale(std::string_view text, float& scale);

}  // namespace app
