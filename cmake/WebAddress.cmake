# burstrun_check_web_address(NAME VALUE): stops the configure step when the
# URL opener (src/platform/url_opener.cpp, IsOpenableWebAddress) would refuse
# VALUE: it opens only http or https addresses with a host, made of printable
# ASCII without spaces or the characters a shell would act on. A link it
# would refuse is caught here rather than at the player's tap.
# tests/platform/url_opener_test.cpp holds the two rules together.
function(burstrun_check_web_address name value)
  if(NOT "${value}" MATCHES "^[!-~]+$"
     OR "${value}" MATCHES "[\"$'();<>\\\\^`{|}]"
     OR NOT "${value}" MATCHES "^[Hh][Tt][Tt][Pp][Ss]?://([^/?#]*@)?[^/?#:@][^/?#@]*([/?#].*)?$")
    message(FATAL_ERROR "${name}: \"${value}\" is not an http(s) web address that the URL opener would open")
  endif()
endfunction()
