# The libraries of the WebAssembly build (configured with emcmake). Nothing
# comes from pkg-config: that would hand the host's x86-64 libraries to the
# wasm linker. The header-only libraries come from Debian's packages, each
# through a folder of its own that links only that library's headers, so the
# host's C library headers never shadow emscripten's. Bullet is the wasm build
# that scripts/install-web-deps leaves in BURSTRUN_WEB_DEPS.

set(BURSTRUN_WEB_DEPS "${CMAKE_SOURCE_DIR}/build-web/deps" CACHE PATH
    "Folder holding the wasm builds of the libraries (scripts/install-web-deps)")

set(web_include "${CMAKE_BINARY_DIR}/web-include")
file(MAKE_DIRECTORY "${web_include}")
foreach(dir nlohmann glm stb CLI)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/install-web-deps")
  endif()
  file(CREATE_LINK "/usr/include/${dir}" "${web_include}/${dir}" SYMBOLIC)
endforeach()
# Every target sees these folders as system headers: their warnings are not ours.
include_directories(SYSTEM "${web_include}")

set(bullet_lib "${BURSTRUN_WEB_DEPS}/bullet/lib")
if(NOT EXISTS "${bullet_lib}/libBulletDynamics.a")
  message(FATAL_ERROR "Bullet for wasm is missing in ${BURSTRUN_WEB_DEPS}: run scripts/install-web-deps")
endif()
add_library(burstrun::bullet INTERFACE IMPORTED)
target_include_directories(burstrun::bullet SYSTEM INTERFACE "${BURSTRUN_WEB_DEPS}/bullet/include")
# Dynamics before collision before the math library: the archives are searched in order.
target_link_libraries(burstrun::bullet INTERFACE
  "${bullet_lib}/libBulletDynamics.a" "${bullet_lib}/libBulletCollision.a" "${bullet_lib}/libLinearMath.a")

# Desktop Debian ships stb's implementations in a shared library; here they
# are compiled once from the same headers, with stb's own warnings left alone.
set(stb_unit "${CMAKE_BINARY_DIR}/generated/stb_library.c")
file(WRITE "${stb_unit}.in" [=[
// The implementations of the stb headers the backends use.
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#include <stb/stb_vorbis.h>
]=])
configure_file("${stb_unit}.in" "${stb_unit}" COPYONLY)
add_library(web_stb STATIC "${stb_unit}")
target_compile_options(web_stb PRIVATE -w)
add_library(burstrun::stb INTERFACE IMPORTED)
target_link_libraries(burstrun::stb INTERFACE web_stb)

# The GL ES 3.0 functions are emscripten's own WebGL2 bindings, linked by the
# executables' -sMAX_WEBGL_VERSION=2; nothing to load at run time.
add_library(burstrun::gl INTERFACE IMPORTED)
