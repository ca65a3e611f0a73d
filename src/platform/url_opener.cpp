#include "platform/url_opener.h"

#include <string_view>

namespace platform {

namespace {
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// Characters valid in a URL that a shell would still act on, plus those that
// are not valid in a URL at all. Store links never need any of them.
constexpr std::string_view kRefused = " \"$'();<>\\^`{|}";
}  // namespace

bool IsOpenableWebAddress(std::string_view url) {
  for (char c : url) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7F || kRefused.find(c) != std::string_view::npos) return false;
  }
  std::string_view rest;
  if (StartsWithNoCase(url, "https://")) {
    rest = url.substr(8);
  } else if (StartsWithNoCase(url, "http://")) {
    rest = url.substr(7);
  } else {
    return false;
  }
  const size_t hostEnd = rest.find_first_of("/?#");
  const std::string_view authority = rest.substr(0, hostEnd);
  const size_t at = authority.rfind('@');
  const std::string_view hostPort = at == std::string_view::npos ? authority : authority.substr(at + 1);
  return !hostPort.empty() && hostPort[0] != ':';
}

bool UrlOpener::Open(std::string_view url) {
  const std::string text(url);
  if (!IsOpenableWebAddress(url)) {
    // Keep the line one printable line whatever the address holds.
    std::string shown = text;
    for (char& c : shown) {
      const auto u = static_cast<unsigned char>(c);
      if (u < 0x20 || u >= 0x7F) c = '?';
    }
    log_.Write("URL opener: refused \"" + shown + "\": not an http(s) web address");
    return false;
  }
  if (trace_.Enabled()) trace_.Emit("url", {{"url", text}});
  return OpenOnDevice(text);
}

}  // namespace platform
