/*
 * Maps sprite names to GL textures, with one lookup serving both drawing and preloading. A miss
 * decodes the PNG, uploads it and stores the result, even a 0. Destruction deletes the textures,
 * so the GL context must outlive the cache.
 */
#include "platform/gl/texture_cache.h"

#include "platform/gl/gl_api.h"
#include <stb/stb_image.h>

#include <filesystem>
#include <utility>

namespace platform {

TextureCache::TextureCache(std::string imagesDir, std::function<void(const std::string&)> report)
    : imagesDir_(std::move(imagesDir)), report_(std::move(report)) {}

TextureCache::~TextureCache() {
  for (const auto& [name, texture] : textures_) {
    if (texture != 0) glDeleteTextures(1, &texture);
  }
}

uint32_t TextureCache::Get(std::string_view name) {
  // The map's transparent comparator searches by view, so a hit allocates no string.
  const auto it = textures_.find(name);
  if (it != textures_.end()) return it->second;
  const std::string key(name);
  const uint32_t texture = Load(key);
  textures_.emplace(key, texture);
  return texture;
}

void TextureCache::PreloadAll() {
  std::error_code ec;
  // With `ec`, a folder that cannot be opened gives an empty range instead of throwing.
  for (const auto& entry : std::filesystem::directory_iterator(imagesDir_, ec)) {
    // "coin.png" is stored as "coin", the name Load expands back to that path.
    if (entry.path().extension() == ".png") Get(entry.path().stem().string());
  }
}

uint32_t TextureCache::Load(const std::string& name) {
  const std::string path = imagesDir_ + "/" + name + ".png";
  int w = 0, h = 0, channels = 0;
  // The 4 forces RGBA output whatever the file holds, matching the upload format below.
  stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (!pixels) {
    if (report_) report_("UI: missing image " + path + "; drawn as its plain colour");
    return 0;
  }
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  // Icons are usually drawn well below their file size: mipmaps keep them smooth.
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // glTexImage2D has already copied the pixels.
  stbi_image_free(pixels);
  return texture;
}

}  // namespace platform
