/*
 * Turns a pair of GLSL sources into a linked program. BuildProgram compiles each stage with the
 * header for the current context put in front, links them, and on any failure frees what it made
 * and returns 0 with a message. The caller owns the returned program.
 */
#include "platform/gl/gl_shader.h"

#include <vector>

namespace platform {
namespace {

std::string InfoLog(GLuint object, bool program) {
  GLint length = 0;
  if (program) {
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  } else {
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  }
  // The reported length includes the closing zero and is 0 when there is no log; one zero byte
  // then still gives an empty string.
  std::vector<char> text(static_cast<size_t>(length > 1 ? length : 1), '\0');
  if (program) {
    glGetProgramInfoLog(object, length, nullptr, text.data());
  } else {
    glGetShaderInfoLog(object, length, nullptr, text.data());
  }
  return std::string(text.data());
}

GLuint Compile(GLenum stage, const std::string& source, std::string& error) {
  // The header goes first because #version must precede all other GLSL statements.
  const std::string text = GlslHeader() + source;
  const char* pointer = text.c_str();
  const GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &pointer, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    // The log belongs to the shader object, so it is read before the delete.
    error = InfoLog(shader, false);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

std::string GlslHeader() {
  if (IsDesktopGl()) return "#version 330 core\n";
  return "#version 300 es\nprecision highp float;\n";
}

// `error` is written only on failure.
GLuint BuildProgram(const char* name, const std::string& vertexSource, const std::string& fragmentSource,
                    std::string& error) {
  std::string log;
  const GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource, log);
  if (!vertex) {
    error = std::string(name) + " vertex shader does not compile: " + log;
    return 0;
  }
  const GLuint fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource, log);
  if (!fragment) {
    // The vertex shader has already compiled and would leak on this early return.
    glDeleteShader(vertex);
    error = std::string(name) + " fragment shader does not compile: " + log;
    return 0;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  // The program keeps what it linked; the shader objects are no longer needed.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    error = std::string(name) + " program does not link: " + InfoLog(program, true);
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

}  // namespace platform
