#pragma once
// The GL ES 3.0 API as the renderer sees it, the one GL include of the gl/
// folder. In the browser the API is WebGL2 through emscripten's own GLES3
// header; on the desktop epoxy loads whichever GL the context has (3.3 core
// or ES 3.0), so the same calls reach either.
#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace platform {

// Whether the current context is desktop GL rather than GL ES, which decides
// the shaders' #version line. A browser's WebGL2 is always ES. Needs a
// current context on the desktop.
inline bool IsDesktopGl() {
#if defined(__EMSCRIPTEN__)
  return false;
#else
  return epoxy_is_desktop_gl();
#endif
}

}  // namespace platform
