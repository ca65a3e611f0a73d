#include "platform/web/web_input.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstring>
#include <string>

namespace platform {

namespace {

WebInput* current = nullptr;  // the page's one input; pagehide needs a C entry point

EM_BOOL OnTouch(int eventType, const EmscriptenTouchEvent* e, void* self) {
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    static_cast<WebInput*>(self)->Touch(eventType, t.identifier, static_cast<double>(t.targetX),
                                        static_cast<double>(t.targetY));
  }
  return EM_TRUE;  // no scroll, zoom, menu or mouse copy of the touch
}

EM_BOOL OnMouse(int eventType, const EmscriptenMouseEvent* e, void* self) {
  if (e->button != 0) return EM_FALSE;
  static_cast<WebInput*>(self)->Mouse(eventType == EMSCRIPTEN_EVENT_MOUSEDOWN, static_cast<double>(e->targetX),
                                      static_cast<double>(e->targetY));
  return EM_TRUE;
}

EM_BOOL OnKey(int, const EmscriptenKeyboardEvent* e, void* self) {
  static_cast<WebInput*>(self)->Key(e->key, e->repeat != 0);
  // Only Escape is ours; the browser keeps every other key (reload, devtools).
  return std::strcmp(e->key, "Escape") == 0 ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
  static_cast<WebInput*>(self)->Visibility(e->hidden != 0);
  return EM_FALSE;
}

EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void* self) {
  static_cast<WebInput*>(self)->FocusLost();
  return EM_FALSE;
}

EM_BOOL OnFocus(int, const EmscriptenFocusEvent*, void* self) {
  static_cast<WebInput*>(self)->FocusGained();
  return EM_FALSE;
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void* self) {
  static_cast<WebInput*>(self)->Resized();
  return EM_FALSE;
}

// The page put away for good (navigation, a phone closing the tab) may come
// without a visibility change first; the long-press menu is refused here too,
// since html5.h has no callback for it.
EM_JS(void, js_listen_page, (const char* canvas), {
  window.addEventListener("pagehide", function() { _burstrun_page_hidden(1); });
  window.addEventListener("pageshow", function(e) {
    if (e.persisted) _burstrun_page_hidden(0);
  });
  var element = document.querySelector(UTF8ToString(canvas));
  if (element) element.addEventListener("contextmenu", function(e) { e.preventDefault(); });
});

const char* const kWindow = EMSCRIPTEN_EVENT_TARGET_WINDOW;

}  // namespace

WebInput::WebInput(const char* canvas) : canvas_(canvas) {
  current = this;
  emscripten_set_touchstart_callback(canvas_, this, EM_FALSE, OnTouch);
  emscripten_set_touchend_callback(canvas_, this, EM_FALSE, OnTouch);
  emscripten_set_touchcancel_callback(canvas_, this, EM_FALSE, OnTouch);
  // A move is taken only to keep the browser from scrolling under the finger.
  emscripten_set_touchmove_callback(canvas_, this, EM_FALSE, OnTouch);
  emscripten_set_mousedown_callback(canvas_, this, EM_FALSE, OnMouse);
  // On the window: a button let go outside the canvas still lifts the finger.
  emscripten_set_mouseup_callback(kWindow, this, EM_FALSE, OnMouse);
  emscripten_set_keydown_callback(kWindow, this, EM_FALSE, OnKey);
  emscripten_set_visibilitychange_callback(this, EM_FALSE, OnVisibility);
  emscripten_set_blur_callback(kWindow, this, EM_FALSE, OnBlur);
  emscripten_set_focus_callback(kWindow, this, EM_FALSE, OnFocus);
  emscripten_set_resize_callback(kWindow, this, EM_FALSE, OnResize);
  js_listen_page(canvas_);
}

WebInput::~WebInput() {
  emscripten_html5_remove_all_event_listeners();
  if (current == this) current = nullptr;
}

Vec2 WebInput::CssToCanvas(double cssX, double cssY) const {
  double cssW = 0, cssH = 0;
  int w = 0, h = 0;
  emscripten_get_element_css_size(canvas_, &cssW, &cssH);
  emscripten_get_canvas_element_size(canvas_, &w, &h);
  if (cssW <= 0 || cssH <= 0) return Vec2(0, 0);
  const Vec2 pixels(static_cast<float>(cssX * w / cssW), static_cast<float>(cssY * h / cssH));
  return PixelsToCanvas(pixels, w, h);
}

void WebInput::Touch(int eventType, long identifier, double cssX, double cssY) {
  const Vec2 at = CssToCanvas(cssX, cssY);
  if (eventType == EMSCRIPTEN_EVENT_TOUCHSTART) {
    const int id = held_.Press(false, identifier);
    if (id >= 0) Queue({InputKind::PointerDown, id, at, {}, 0});
  } else if (eventType == EMSCRIPTEN_EVENT_TOUCHEND || eventType == EMSCRIPTEN_EVENT_TOUCHCANCEL) {
    const int id = held_.Release(false, identifier);
    if (id >= 0) Queue({InputKind::PointerUp, id, at, {}, 0});
  }
}

void WebInput::Mouse(bool down, double cssX, double cssY) {
  const Vec2 at = CssToCanvas(cssX, cssY);
  const int id = down ? held_.Press(true, 0) : held_.Release(true, 0);
  if (id >= 0) Queue({down ? InputKind::PointerDown : InputKind::PointerUp, id, at, {}, 0});
}

// The names scripts use: "Escape" for the back key, letters upper-case,
// other keys as the browser names them ("Enter", " ").
void WebInput::Key(const char* key, bool repeat) {
  if (repeat) return;
  std::string name = key;
  if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') name[0] = static_cast<char>(name[0] - 'a' + 'A');
  Queue({InputKind::Key, 0, Vec2(0, 0), name, 0});
}

void WebInput::Visibility(bool hidden) {
  if (hidden == hidden_) return;
  hidden_ = hidden;
  // As a phone puts an app away: focus goes (every held press let go), then
  // the pause; coming back, the resume, then focus.
  if (hidden) {
    FocusLost();
    Queue({InputKind::Pause, 0, Vec2(0, 0), {}, 0});
  } else {
    Queue({InputKind::Resume, 0, Vec2(0, 0), {}, 0});
    FocusGained();
  }
  if (onVisibility) onVisibility(hidden);
}

// The browser may report a hidden page's focus again on its own: once each way.
void WebInput::FocusLost() {
  if (!focused_) return;
  focused_ = false;
  // The world lets go of every held pointer; so does this side, or the
  // button's later release would lift a finger that is no longer down.
  held_.Clear();
  Queue({InputKind::FocusLost, 0, Vec2(0, 0), {}, 0});
}

void WebInput::FocusGained() {
  if (focused_) return;
  focused_ = true;
  Queue({InputKind::FocusGained, 0, Vec2(0, 0), {}, 0});
}

void WebInput::Resized() {
  if (onResize) onResize();
}

void WebInput::TakeEvents(double now, std::vector<InputEvent>& out) {
  for (InputEvent& e : pending_) {
    e.time = now;
    out.push_back(std::move(e));
  }
  pending_.clear();
}

}  // namespace platform

extern "C" EMSCRIPTEN_KEEPALIVE void burstrun_page_hidden(int hidden) {
  if (platform::current) platform::current->Visibility(hidden != 0);
}
