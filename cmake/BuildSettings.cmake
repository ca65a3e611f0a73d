# Values a release build sets with -D; the defaults are placeholders that
# point nowhere (example.invalid never resolves), so a development build can
# never reach a real service by accident. Each value is checked for its shape
# here, so a mistyped release value fails at configure time, not on a phone;
# web addresses (social pages, store links) by the URL opener's own rule.

set(BURSTRUN_PACKAGE_ID "com.example.burstrun" CACHE STRING
    "Application package identifier (reverse domain name); also names the data folder")

# Ad mediation: the SDK key is 86 characters of letters, digits, '-' and '_';
# the three unit ids are 16 lowercase hexadecimal digits.
set(BURSTRUN_AD_SDK_KEY
    "PLACEHOLDER_AD_SDK_KEY_000000000000000000000000000000000000000000000000000000000000000"
    CACHE STRING "Ad mediation SDK key (86 characters)")
set(BURSTRUN_AD_INTERSTITIAL_UNIT "0000000000000001" CACHE STRING "Interstitial ad unit id (16 hex digits)")
set(BURSTRUN_AD_REWARDED_UNIT "0000000000000002" CACHE STRING "Rewarded video ad unit id (16 hex digits)")
set(BURSTRUN_AD_BANNER_UNIT "0000000000000003" CACHE STRING "Banner ad unit id (16 hex digits)")

# Where phones post the daily access report (HTTPS, path /client/access).
set(BURSTRUN_ACCESS_ENDPOINT "https://access.example.invalid/client/access" CACHE STRING
    "Daily access report endpoint used on phones")

# The publisher's social pages opened by the settings panel.
set(BURSTRUN_SOCIAL_INSTAGRAM "https://example.invalid/instagram" CACHE STRING "Publisher's Instagram page")
set(BURSTRUN_SOCIAL_YOUTUBE "https://example.invalid/youtube" CACHE STRING "Publisher's YouTube channel")
set(BURSTRUN_SOCIAL_FACEBOOK "https://example.invalid/facebook" CACHE STRING "Publisher's Facebook page")

# The promoted games' store links: a list of "name|android link|ios link"
# entries; either link may be empty when the game is not on that store.
set(BURSTRUN_PROMOTED_GAMES
    "Promoted Game One|https://example.invalid/store/android/promoted-one|https://example.invalid/store/ios/promoted-one;Promoted Game Two|https://example.invalid/store/android/promoted-two|https://example.invalid/store/ios/promoted-two;Promoted Game Three|https://example.invalid/store/android/promoted-three|"
    CACHE STRING "Promoted games: name|android store link|ios store link, separated by ';'")

# HTTP client time-outs in milliseconds: connecting, and the whole request.
set(BURSTRUN_HTTP_CONNECT_TIMEOUT_MS "10000" CACHE STRING "HTTP connect time-out (ms)")
set(BURSTRUN_HTTP_TIMEOUT_MS "30000" CACHE STRING "HTTP whole-request time-out (ms)")

function(burstrun_check_setting name regex)
  if(NOT "${${name}}" MATCHES "${regex}")
    message(FATAL_ERROR "${name} has the wrong shape (expected ${regex})")
  endif()
endfunction()
burstrun_check_setting(BURSTRUN_PACKAGE_ID "^[A-Za-z][A-Za-z0-9_]*(\\.[A-Za-z][A-Za-z0-9_]*)+$")
burstrun_check_setting(BURSTRUN_AD_SDK_KEY "^[A-Za-z0-9_-]+$")
string(LENGTH "${BURSTRUN_AD_SDK_KEY}" _burstrunKeyLength)
if(NOT _burstrunKeyLength EQUAL 86)
  message(FATAL_ERROR "BURSTRUN_AD_SDK_KEY must be 86 characters, not ${_burstrunKeyLength}")
endif()
foreach(unit BURSTRUN_AD_INTERSTITIAL_UNIT BURSTRUN_AD_REWARDED_UNIT BURSTRUN_AD_BANNER_UNIT)
  burstrun_check_setting(${unit} "^[0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f]$")
endforeach()
burstrun_check_setting(BURSTRUN_ACCESS_ENDPOINT "^https://[^/\"]+/client/access$")
include(${CMAKE_CURRENT_LIST_DIR}/WebAddress.cmake)
foreach(page BURSTRUN_SOCIAL_INSTAGRAM BURSTRUN_SOCIAL_YOUTUBE BURSTRUN_SOCIAL_FACEBOOK)
  burstrun_check_web_address(${page} "${${page}}")
endforeach()
burstrun_check_setting(BURSTRUN_HTTP_CONNECT_TIMEOUT_MS "^[1-9][0-9]*$")
burstrun_check_setting(BURSTRUN_HTTP_TIMEOUT_MS "^[1-9][0-9]*$")

# The promoted games become the initialiser of a constexpr array.
set(BURSTRUN_PROMOTED_GAMES_INIT "")
foreach(entry IN LISTS BURSTRUN_PROMOTED_GAMES)
  string(REPLACE "|" ";" fields "${entry}")
  list(LENGTH fields fieldCount)
  if(fieldCount EQUAL 2)
    list(APPEND fields "")
  elseif(NOT fieldCount EQUAL 3)
    message(FATAL_ERROR "BURSTRUN_PROMOTED_GAMES entry '${entry}' is not name|android|ios")
  endif()
  list(GET fields 0 gameName)
  list(GET fields 1 androidUrl)
  list(GET fields 2 iosUrl)
  foreach(text gameName androidUrl iosUrl)
    if("${${text}}" MATCHES "[\"\\\\]")
      message(FATAL_ERROR "BURSTRUN_PROMOTED_GAMES entry '${entry}' holds a quote or backslash")
    endif()
  endforeach()
  # An empty link means "not on that store"; any other must be one the
  # platform's URL opener opens, or the button would promote a dead link.
  foreach(link androidUrl iosUrl)
    if(NOT "${${link}}" STREQUAL "")
      burstrun_check_web_address("BURSTRUN_PROMOTED_GAMES entry '${gameName}' (${link})" "${${link}}")
    endif()
  endforeach()
  string(APPEND BURSTRUN_PROMOTED_GAMES_INIT
         "    PromotedGame{\"${gameName}\", \"${androidUrl}\", \"${iosUrl}\"},\n")
endforeach()
if(BURSTRUN_PROMOTED_GAMES_INIT STREQUAL "")
  message(FATAL_ERROR "BURSTRUN_PROMOTED_GAMES needs at least one entry")
endif()

configure_file(${CMAKE_SOURCE_DIR}/cmake/build_settings.h.in ${CMAKE_BINARY_DIR}/generated/build_settings.h @ONLY)
