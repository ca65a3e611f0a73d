#pragma once
// Pictures written as PNG files (screenshots).
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// RGBA rows top to bottom. False when the file cannot be written.
bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height);

}  // namespace platform
