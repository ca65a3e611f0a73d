/*
 * Takes the exact word auto first, then a decimal within range.
 */
#include "app/render_scale_option.h"

#include <optional>

#include "platform/decimal_text.h"

namespace app {

bool ParseRenderScale(std::string_view text, float& scale) {
  if (text == "auto") {
    scale = 0;
    return true;
  }
  const std::optional<double> value = platform::ParseDecimal(text);
  // Negating the whole range test makes a NaN fail too.
  if (!value || !(*value >= 0.1 && *value <= 1.0)) return false;
  scale = static_cast<float>(*value);
  return true;
}

}  // namespace app
