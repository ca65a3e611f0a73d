#pragma once
// SHA-256 (FIPS 180-4) written out here, so the device identifier is the same
// on every build (the wasm ones included) without a crypto library.
#include <string>
#include <string_view>

namespace platform {

// SHA-256 of the bytes of `text` as 64 lowercase hex digits.
std::string Sha256Hex(std::string_view text);

}  // namespace platform
