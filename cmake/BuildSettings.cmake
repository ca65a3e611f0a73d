# Values a release build sets with -D; the defaults are placeholders.
set(BURSTRUN_PACKAGE_ID "com.example.burstrun" CACHE STRING "Application package identifier")
configure_file(${CMAKE_SOURCE_DIR}/cmake/build_settings.h.in ${CMAKE_BINARY_DIR}/generated/build_settings.h @ONLY)
