/*
 * Resumes the page's OpenAL contexts from inside its gesture events, and stops listening once a
 * gesture finds none of them waiting.
 */
#include "platform/web/web_audio_unlock.h"

#include <emscripten.h>

namespace platform {

namespace {
EM_JS(void, js_resume_audio_on_gesture, (), {
  var events = ["touchend", "click", "keydown", "pointerup"];
  var resume = function() {
    var running = true;
    if (typeof AL !== "undefined" && AL.contexts) {
      for (var id in AL.contexts) {
        var context = AL.contexts[id];
        if (context && context.audioCtx && context.audioCtx.state !== "running") {
          running = false;
          context.audioCtx.resume();
        }
      }
    }
    // resume() finishes later, so the gesture that calls it keeps the listeners, and a later one
    // removes them.
    if (running) events.forEach(function(e) { document.removeEventListener(e, resume, true); });
  };
  events.forEach(function(e) { document.addEventListener(e, resume, true); });
});
}  // namespace

void ResumeAudioOnFirstGesture() { js_resume_audio_on_gesture(); }

}  // namespace platform
