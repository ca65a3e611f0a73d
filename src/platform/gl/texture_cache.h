#pragma once
// Sprite textures: assets/images/<name>.png loaded with stb_image on first use
// and kept for the renderer's lifetime. Pixels stay straight (not
// premultiplied) alpha. A sprite that cannot be loaded is remembered as
// missing, so it is reported once and never looked for again. Needs the
// renderer's GL context current.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace platform {

class TextureCache {
 public:
  // `report` gets one line per sprite that cannot be loaded.
  TextureCache(std::string imagesDir, std::function<void(const std::string&)> report);
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The GL texture name, or 0 when the sprite is missing or unreadable.
  uint32_t Get(std::string_view name);
  // Loads every PNG of the folder now, before the first frame, so no frame
  // of play waits for a decode when a sprite first shows.
  void PreloadAll();

 private:
  uint32_t Load(const std::string& name);

  std::string imagesDir_;
  std::function<void(const std::string&)> report_;
  std::map<std::string, uint32_t, std::less<>> textures_;  // 0: known missing
};

}  // namespace platform
