#pragma once
// Shader programs from one GLSL source for desktop GL 3.3 core and GLES 3.0.
//
// Sources are written in the subset both accept (the WebGL2 one: explicit
// attribute locations, `in`/`out`, one `out vec4` colour) and carry no
// #version line; the matching header is prepended when the program is built,
// so the same text runs on a desktop, a phone and in a browser.
#include "platform/gl/gl_api.h"

#include <string>

namespace platform {

// "#version 330 core" on desktop GL, "#version 300 es" with high float
// precision on GLES. Needs a current context.
std::string GlslHeader();

// Compiles and links; 0 and a message naming the stage and the driver's log
// on failure.
GLuint BuildProgram(const char* name, const std::string& vertexSource, const std::string& fragmentSource,
                    std::string& error);

}  // namespace platform
