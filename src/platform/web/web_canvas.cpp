/*
 * Creates the WebGL 2 context on the page's canvas and keeps the canvas's pixel size in step with
 * its CSS size. Open() does the first Fit(); later calls tell the caller whether the size changed.
 */
#include "platform/web/web_canvas.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

namespace platform {

WebCanvas::~WebCanvas() {
  // Zero means Open() never succeeded, so there is no context to destroy.
  if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

bool WebCanvas::Open(std::string& error) {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = EM_FALSE;  // an opaque page: the compositor need not blend it
  attributes.depth = EM_TRUE;
  attributes.stencil = EM_FALSE;
  attributes.antialias = EM_FALSE;
  attributes.premultipliedAlpha = EM_FALSE;
  attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
  attributes.failIfMajorPerformanceCaveat = EM_FALSE;  // a software WebGL still plays
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(selector_, &attributes);
  if (context <= 0) {
    error = "this browser offers no WebGL 2 (turn on hardware acceleration or try another browser)";
    return false;
  }
  context_ = static_cast<int>(context);
  emscripten_webgl_make_context_current(context);
  Fit();
  return true;
}

bool WebCanvas::Fit() {
  double cssW = 0, cssH = 0;
  emscripten_get_element_css_size(selector_, &cssW, &cssH);
  const double ratio = emscripten_get_device_pixel_ratio();
  // 360 CSS pixels at a ratio of 2.625 give 945; a collapsed canvas still gets 1, so neither side
  // is ever zero.
  const int w = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
  const int h = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
  // Setting a canvas's size clears its picture even when the size is the same, so an unchanged one
  // stops here.
  if (w == width_ && h == height_) return false;
  width_ = w;
  height_ = h;
  emscripten_set_canvas_element_size(selector_, w, h);
  return true;
}

}  // namespace platform
