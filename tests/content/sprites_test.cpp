// Every sprite the splash and the game scene can show must exist as a PNG in
// assets/images, shaped like the element that draws it. Sprites are collected
// by walking the built scenes (hidden objects included) and from the lists
// that components swap in later, so a renamed or forgotten icon fails here
// rather than as a plain rectangle on a phone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/splash_scene.h"
#include "game/game_manager.h"
#include "platform/ui_image.h"
#include "platform/world.h"
#include "player/player_control.h"
#include "shell/setting.h"
#include "support/game_harness.h"

namespace {

namespace fs = std::filesystem;
using platform::Image;
using platform::SceneObject;
using platform::Sprite;
using platform::Vec2;

const fs::path kImages = fs::path(BURSTRUN_SOURCE_DIR) / "assets" / "images";
const fs::path kIcons = fs::path(BURSTRUN_SOURCE_DIR) / "assets" / "icons";

// One place a sprite is drawn: the sprite, the element's size in canvas units
// and the object that shows it, for the failure message.
struct SpriteUse {
  std::string sprite;
  Vec2 size;
  std::string where;
};

void CollectImages(const SceneObject& o, std::vector<SpriteUse>& out) {
  if (const Image* image = o.GetComponent<Image>(); image && !image->GetSprite().Empty())
    out.push_back({image->GetSprite().name, image->Size(), o.Name()});
  for (const SceneObject* child : o.Children()) CollectImages(*child, out);
}

void CollectWorld(const platform::World& world, std::vector<SpriteUse>& out) {
  std::vector<SceneObject*> roots;
  world.Roots(roots);
  for (const SceneObject* root : roots) CollectImages(*root, out);
}

// Sprites a component puts on `target` later (toggled icons, countdown digits).
void CollectList(const std::vector<Sprite>& list, const Image& target, const char* field,
                 std::vector<SpriteUse>& out) {
  for (const Sprite& s : list) out.push_back({s.name, target.Size(), field});
}

std::vector<SpriteUse> AllSpriteUses() {
  std::vector<SpriteUse> uses;

  platform::World splash;
  content::BuildSplashScene(splash, "Game");
  CollectWorld(splash, uses);

  testing_support::GameHarness h;
  CollectWorld(h.world, uses);
  const Setting& setting = *h.Scene().setting;
  CollectList(setting.snsImageList, *setting.snsBtnImage, "Setting::snsImageList", uses);
  CollectList(setting.soundImageList, *setting.soundImg, "Setting::soundImageList", uses);
  CollectList(setting.vibrationImageList, *setting.vibrationImg, "Setting::vibrationImageList", uses);
  CollectList(h.Gm().keepScoreCountList, *h.Gm().keepScoreCountImage, "GameManager::keepScoreCountList", uses);
  const PlayerControl& control = h.Pc();
  CollectList({control.defaultGazeImage, control.defaultFeverImage}, *control.feverGazeFill,
              "PlayerControl gauge sprites", uses);
  return uses;
}

// What the renderer's loader needs from a file: the PNG signature and an
// IHDR of 8-bit RGBA, or 8-bit RGB for a fully opaque image (rsvg-convert
// writes those without alpha; loaders expand them to RGBA). PNG always
// stores straight alpha.
struct PngHeader {
  bool ok = false;
  uint32_t width = 0;
  uint32_t height = 0;
  std::string fault;
};

PngHeader ReadPngHeader(const fs::path& path) {
  PngHeader h;
  std::ifstream in(path, std::ios::binary);
  unsigned char b[26] = {};
  if (!in.read(reinterpret_cast<char*>(b), sizeof b)) {
    h.fault = "missing or shorter than a PNG header";
    return h;
  }
  const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!std::equal(signature, signature + 8, b)) {
    h.fault = "no PNG signature";
    return h;
  }
  if (std::string(reinterpret_cast<const char*>(b + 12), 4) != "IHDR") {
    h.fault = "first chunk is not IHDR";
    return h;
  }
  auto be32 = [&](int at) {
    return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | uint32_t{b[at + 3]};
  };
  h.width = be32(16);
  h.height = be32(20);
  const int bitDepth = b[24];
  const int colourType = b[25];
  if (h.width == 0 || h.height == 0) {
    h.fault = "empty image";
  } else if (bitDepth != 8 || (colourType != 6 && colourType != 2)) {
    h.fault = "not 8-bit RGBA or RGB (depth " + std::to_string(bitDepth) + ", colour type " + std::to_string(colourType) + ")";
  } else {
    h.ok = true;
  }
  return h;
}

TEST(Sprites, EverySpriteTheScenesShowHasAPngShapedLikeItsElement) {
  const std::vector<SpriteUse> uses = AllSpriteUses();
  // The splash logo and the game's three settings buttons at least; a walk
  // that found nothing would pass vacuously.
  ASSERT_GT(uses.size(), 20u);
  for (const SpriteUse& use : uses) {
    SCOPED_TRACE(use.sprite + " on " + use.where);
    const PngHeader png = ReadPngHeader(kImages / (use.sprite + ".png"));
    ASSERT_TRUE(png.ok) << png.fault;
    // A sprite drawn into a rectangle of another shape is stretched: a sign
    // that the wrong icon was named, or that it was drawn for another element.
    ASSERT_GT(use.size.y, 0);
    const double element = use.size.x / use.size.y;
    const double image = static_cast<double>(png.width) / png.height;
    EXPECT_NEAR(image / element, 1.0, 0.05) << png.width << "x" << png.height << " drawn at " << use.size.x << "x"
                                            << use.size.y;
  }
}

TEST(Sprites, EveryIconSourceHasBeenRendered) {
  // A designer who adds an SVG and forgets to run scripts/make-icons leaves
  // the game without it; the build never renders SVGs itself.
  ASSERT_TRUE(fs::is_directory(kIcons));
  int sources = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(kIcons)) {
    if (e.path().extension() != ".svg") continue;
    ++sources;
    const fs::path png = kImages / (e.path().stem().string() + ".png");
    EXPECT_TRUE(ReadPngHeader(png).ok) << e.path().filename() << " has no rendered " << png.filename();
  }
  EXPECT_GT(sources, 0);
}

}  // namespace
