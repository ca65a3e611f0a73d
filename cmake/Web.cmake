# The WebAssembly programs, from the shared targets (platform_core,
# platform_gl, platform_bullet, burstrun_game) and their own backends:
#   burstrun_node   build-web/node/burstrun.js: `burstrun --headless` under node,
#                   on the real file system, for the determinism check
#   burstrun_page   build-web/site/: the browser's page (its entry point and
#                   setup in src/app/web/, its backends in src/platform/web/)
# No desktop backend (SDL, OpenAL, SQLite, curl, FFmpeg, posix) is built here.

burstrun_backend(web)        # the browser: html5 input, WebGL2 canvas, store, fetch, ...
burstrun_backend(node)       # the headless program under node: file store, no network

# Services the desktop's headless run takes that are plain C++ over files and
# clocks (the simulated ad network, the analytics file, the device, the
# locale, the sound file readers). Under node they run as they are, so its
# traces match the desktop's byte for byte.
add_library(platform_portable_services STATIC
  src/platform/desktop/simulated_ad_network.cpp
  src/platform/desktop/ad_card_elements.cpp
  src/platform/desktop/jsonl_analytics.cpp
  src/platform/desktop/environment_locale.cpp
  src/platform/desktop/desktop_device.cpp
  src/platform/openal/sound_file.cpp
  src/platform/openal/wav_loader.cpp
  src/platform/openal/vorbis_loader.cpp)
target_link_libraries(platform_portable_services PUBLIC platform_core PRIVATE burstrun::stb)
burstrun_warnings(platform_portable_services)

# The app without the desktop's own setup (platform_setup.cpp: curl, SQLite,
# SDL) and without the drawing, which only the page takes.
file(GLOB WEB_APP_SOURCES CONFIGURE_DEPENDS src/app/*.cpp)
list(REMOVE_ITEM WEB_APP_SOURCES
  ${CMAKE_SOURCE_DIR}/src/app/main.cpp ${CMAKE_SOURCE_DIR}/src/app/empty.cpp
  ${CMAKE_SOURCE_DIR}/src/app/platform_setup.cpp ${CMAKE_SOURCE_DIR}/src/app/game_drawer.cpp)
add_library(burstrun_web_app STATIC ${WEB_APP_SOURCES} src/app/empty.cpp)
target_link_libraries(burstrun_web_app PUBLIC burstrun_game platform_bullet platform_portable_services)
burstrun_warnings(burstrun_web_app)

# Every wasm program: the command line reports by exceptions (CLI11), the game
# scene's pattern pool needs a growing heap, and emscripten's post-link steps
# need Debian's node modules (NODE_PATH, set by the Makefile and the scripts).
set(BURSTRUN_WEB_LINK_OPTIONS -fexceptions -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB)
if(CMAKE_BUILD_TYPE STREQUAL "Debug")
  list(APPEND BURSTRUN_WEB_LINK_OPTIONS -sASSERTIONS=1)
endif()

# The headless program under node. NODERAWFS: --trace, --prefs, --script and
# the assets are read and written on the real file system, as natively.
# node_environment.js hands the process's environment (TZ, LANG, ...) to the
# program, which otherwise sees emscripten's fixed one.
add_executable(burstrun_node src/app/main.cpp src/app/node/node_platform_setup.cpp)
target_compile_options(burstrun_node PRIVATE -fexceptions)
target_link_libraries(burstrun_node PRIVATE burstrun_web_app platform_node)
target_compile_definitions(burstrun_node PRIVATE BURSTRUN_ASSETS="${CMAKE_SOURCE_DIR}/assets")
target_link_options(burstrun_node PRIVATE ${BURSTRUN_WEB_LINK_OPTIONS}
  -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/src/platform/node/node_environment.js")
set_property(TARGET burstrun_node APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/node/node_environment.js)
set_target_properties(burstrun_node PROPERTIES OUTPUT_NAME burstrun SUFFIX ".js"
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/node)
burstrun_warnings(burstrun_node)

# The browser's page: the drawing, the browser's backends (src/platform/web/),
# the page's own setup and main loop (src/app/web/), the desktop's OpenAL
# backend on the browser's OpenAL (Web Audio), WebGL2, the page shell
# (web/shell.html) and the assets the game reads preloaded into one package,
# the promotion clips (30 KB) too: the video backend hands them to the
# browser as blobs, so they play offline with no range requests. After the
# link, the manifest, the app icons and the service worker stamped with this
# build's files join the page (scripts/web-offline-files).
file(GLOB WEB_BACKEND_SOURCES CONFIGURE_DEPENDS src/platform/web/*.cpp)
if(WEB_BACKEND_SOURCES)
  target_sources(platform_web PRIVATE src/platform/openal/openal_audio.cpp)
  target_link_libraries(platform_web PUBLIC platform_portable_services)
  file(GLOB WEB_PAGE_SOURCES CONFIGURE_DEPENDS src/app/web/*.cpp)
  add_executable(burstrun_page src/app/game_drawer.cpp ${WEB_PAGE_SOURCES})
  target_link_libraries(burstrun_page PRIVATE burstrun_web_app platform_web platform_gl)
  # Its entry point catches what the game's code throws at start (web_main.cpp).
  set_source_files_properties(src/app/web/web_main.cpp PROPERTIES COMPILE_OPTIONS -fexceptions)
  set(page_assets "")
  foreach(folder patterns sounds images fonts videos)
    list(APPEND page_assets "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/${folder}@/assets/${folder}")
  endforeach()
  target_link_options(burstrun_page PRIVATE ${BURSTRUN_WEB_LINK_OPTIONS}
    -sENVIRONMENT=web -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sMINIFY_HTML=0 -lopenal
    "SHELL:--shell-file ${CMAKE_SOURCE_DIR}/web/shell.html" ${page_assets}
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/src/platform/web/web_storage_journal.js")
  set_property(TARGET burstrun_page APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/shell.html
               ${CMAKE_SOURCE_DIR}/src/platform/web/web_storage_journal.js)
  add_custom_command(TARGET burstrun_page POST_BUILD
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/web-offline-files ${CMAKE_BINARY_DIR}/site
    COMMENT "Offline files of the page")
  set_target_properties(burstrun_page PROPERTIES OUTPUT_NAME index SUFFIX ".html"
                        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/site)
  burstrun_warnings(burstrun_page)
endif()
