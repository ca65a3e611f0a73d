#include "platform/web/web_haptics.h"

#include <emscripten.h>

namespace platform {

namespace {
// A pattern of on and off milliseconds, as navigator.vibrate takes it; a
// browser that refuses (no motor, no user gesture yet) just returns false.
EM_JS(void, js_vibrate, (int on1, int off1, int on2), {
  if (typeof navigator === "undefined" || typeof navigator.vibrate !== "function") return;
  try {
    navigator.vibrate(on2 > 0 ? [on1, off1, on2] : on1);
  } catch (e) {
  }
});
}  // namespace

// Phones' own feedback kinds as buzzes: the impacts by strength, the two
// notifications as double taps (failure the longer).
void WebHaptics::PlayOnDevice(HapticKind kind) {
  switch (kind) {
    case HapticKind::kLight: js_vibrate(10, 0, 0); break;
    case HapticKind::kMedium: js_vibrate(20, 0, 0); break;
    case HapticKind::kHeavy: js_vibrate(40, 0, 0); break;
    case HapticKind::kSuccess: js_vibrate(15, 60, 15); break;
    case HapticKind::kFailure: js_vibrate(40, 60, 40); break;
  }
}

}  // namespace platform
