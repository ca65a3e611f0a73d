// The game in its window, drawn off-screen by Mesa's software renderer and
// looked at through its own screenshots: the start screen, a run and a death.
#include <stdlib.h>

#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/sqlite/sqlite_preferences.h"
#include "platform/world.h"
#include "support/program_test.h"

namespace {

namespace fs = std::filesystem;

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;

  bool Load(const fs::path& path) {
    int channels = 0;
    uint8_t* data = stbi_load(path.string().c_str(), &width, &height, &channels, 3);
    if (data == nullptr) return false;
    rgb.assign(data, data + static_cast<size_t>(width) * height * 3);
    stbi_image_free(data);
    return true;
  }
  const uint8_t* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }

  // Mean red, green and blue over the rectangle [x0, x1) x [y0, y1), 0..255.
  void Mean(int x0, int y0, int x1, int y1, double out[3]) const {
    out[0] = out[1] = out[2] = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        for (int c = 0; c < 3; ++c) out[c] += At(x, y)[c];
    const double n = static_cast<double>(x1 - x0) * (y1 - y0);
    for (int c = 0; c < 3; ++c) out[c] /= n;
  }
  double Brightness(int x0, int y0, int x1, int y1) const {
    double m[3];
    Mean(x0, y0, x1, y1, m);
    return (m[0] + m[1] + m[2]) / 3;
  }
  // Pixels in the rectangle that are nearly white (label text).
  int WhitePixels(int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (At(x, y)[0] > 225 && At(x, y)[1] > 225 && At(x, y)[2] > 225) ++n;
    return n;
  }
  // The first row from the top, in the columns [x0, x1), with at least three
  // nearly white pixels; -1 when there is none above `yEnd`.
  int FirstWhiteRow(int x0, int x1, int yEnd) const {
    for (int y = 0; y < yEnd; ++y) {
      if (WhitePixels(x0, y, x1, y + 1) >= 3) return y;
    }
    return -1;
  }
  // Distinct colours, coarsely: a blank or one-colour frame has very few.
  int ColourCount() const {
    std::vector<bool> seen(4096);
    int n = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
      const int key = (rgb[i] >> 4) << 8 | (rgb[i + 1] >> 4) << 4 | (rgb[i + 2] >> 4);
      if (!seen[key]) {
        seen[key] = true;
        ++n;
      }
    }
    return n;
  }
};

class WindowScreenshot : public testing_support::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    // No X server: the offscreen video driver gives a real GL context.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
  }
  void TearDown() override {
    for (const char* name : {"SDL_VIDEODRIVER", "ALSOFT_DRIVERS", "MESA_GL_VERSION_OVERRIDE", "MESA_GLES_VERSION_OVERRIDE"})
      unsetenv(name);
    ProgramTest::TearDown();
  }

  // A store that a player at `stage` would have left.
  fs::path StoreAtStage(int stage) {
    const fs::path path = dir_ / ("stage" + std::to_string(stage) + ".db");
    platform::World world;
    world.Prefs().Open(platform::OpenPreferenceFile(path.string(), world.GetLog()));
    world.Prefs().SetInt("stage", stage);
    world.Prefs().SetInt("clear", 1);
    return path;
  }

  // Runs the game in the window until `at` seconds and loads its picture.
  Picture Shoot(const std::string& name, double at, const std::string& script, const fs::path& store,
                const std::string& size = "540x960", const std::string& renderScale = "1") {
    const fs::path png = dir_ / (name + ".png");
    const fs::path moves = File(name + ".txt", script);
    const int code = Run({"--seed", "1", "--now", "2026-12-22T10:00:00", "--prefs", store.string(), "--script",
                          moves.string(), "--screenshot", png.string(), "--at", std::to_string(at), "--exit-after",
                          "--size", size, "--render-scale", renderScale});
    Picture picture;
    EXPECT_EQ(code, 0) << Stderr();
    EXPECT_TRUE(picture.Load(png)) << png << "\n" << Stdout() << Stderr();
    return picture;
  }
};

TEST_F(WindowScreenshot, StartScreenRunAndDeath) {
  // 540 x 960: half a canvas unit per pixel, the canvas origin at (270, 480).
  const Picture start = Shoot("start", 4.5, "", StoreAtStage(1));
  ASSERT_EQ(start.width, 540);
  ASSERT_EQ(start.height, 960);
  EXPECT_GT(start.ColourCount(), 40) << "a blank or flat frame";

  // The sky above the top bar: light and blue.
  double sky[3];
  start.Mean(0, 0, 540, 20, sky);
  EXPECT_GT(sky[2], sky[0] + 30) << "the sky is not blue";
  EXPECT_GT(sky[2], 150) << "the sky is too dark";

  // The track runs down the middle of the lower screen, toward the camera:
  // its colours are not the sky's.
  double track[3];
  start.Mean(240, 560, 300, 620, track);
  EXPECT_GT(std::abs(track[2] - sky[2]) + std::abs(track[0] - sky[0]), 40) << "no track below the character";

  // "HOLD TO RUN" at canvas y -600 (pixel row 780), the score "0" at y 700 (row 130).
  EXPECT_GT(start.WhitePixels(130, 760, 410, 800), 400) << "the touch prompt is missing";
  EXPECT_GT(start.WhitePixels(230, 100, 310, 160), 80) << "the score is missing";

  // Held from 4 s: by 6 s the character runs and the prompt has gone.
  const Picture run = Shoot("run", 6.0, "4.0 down\n", StoreAtStage(1));
  EXPECT_LT(run.WhitePixels(130, 760, 410, 800), start.WhitePixels(130, 760, 410, 800) / 4)
      << "the prompt stays during the run";

  // Stage 6 held from 4 s meets a deadly block at about 5.8 s; 0.8 s later
  // the overlay darkens the whole screen toward black.
  const Picture death = Shoot("death", 6.6, "4.0 down\n", StoreAtStage(6));
  EXPECT_LT(death.Brightness(0, 0, 540, 960), 0.6 * run.Brightness(0, 0, 540, 960)) << "no dark overlay";
}

// A coarser 3D view is the same picture, softer, under a UI as sharp as ever.
TEST_F(WindowScreenshot, ACoarserViewKeepsThePictureAndTheUiSharp) {
  const fs::path store = StoreAtStage(1);
  const Picture full = Shoot("full", 4.5, "", store);
  const Picture coarse = Shoot("coarse", 4.5, "", store, "540x960", "0.5");
  ASSERT_EQ(coarse.width, 540);
  ASSERT_EQ(coarse.height, 960);
  // Stretched over the whole window the right way up: the sky, the track
  // and the sea below them read as they do at full size, band by band.
  for (int y = 0; y < 960; y += 120) {
    double a[3], b[3];
    full.Mean(0, y, 540, y + 120, a);
    coarse.Mean(0, y, 540, y + 120, b);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(a[c], b[c], 6.0) << "rows " << y << "+, channel " << c;
  }
  // The prompt's letters are drawn at the window's resolution: a UI drawn
  // into the coarse view would lose most of its pure white pixels to blur.
  const int sharp = full.WhitePixels(130, 760, 410, 800);
  EXPECT_GT(coarse.WhitePixels(130, 760, 410, 800), sharp * 9 / 10);
}

// The top bar shrinks by 0.9 toward the centre on screens taller than 1:2
// (1080 x 2340 here at half size), not on 1:2 exactly nor on landscape ones.
// Measured on the score's top edge: its height above the window centre in
// canvas units (the window shows half a canvas unit per pixel except
// landscape, fit by height).
TEST_F(WindowScreenshot, TallScreensShrinkTheTopBarFromTheWindowSizeOption) {
  struct Case {
    std::string size;
    float pixelsPerUnit;
    bool shrunk;
  };
  const Case cases[] = {{"540x1080", 0.5f, false}, {"540x1170", 0.5f, true}, {"960x540", 540 / 1920.0f, false}};
  float unshrunk = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    const Picture shot = Shoot("fit" + c.size, 4.5, "", StoreAtStage(1), c.size);
    ASSERT_GT(shot.width, 0);
    const int top = shot.FirstWhiteRow(shot.width / 2 - 30, shot.width / 2 + 30, shot.height / 2);
    ASSERT_GE(top, 0) << "no score text above the centre";
    const float units = (static_cast<float>(shot.height) / 2 - static_cast<float>(top)) / c.pixelsPerUnit;
    if (unshrunk == 0) unshrunk = units;
    EXPECT_NEAR(units / unshrunk, c.shrunk ? 0.9f : 1.0f, 0.02f) << units << " units above the centre";
  }
}

// A driver without desktop GL 3.3 still runs the game on OpenGL ES 3.0, with
// the same shaders; one with neither refuses to start, saying why.
TEST_F(WindowScreenshot, FallsBackToGlesAndRefusesWhenNeitherContextExists) {
  setenv("MESA_GL_VERSION_OVERRIDE", "3.0", 1);
  const Picture gles = Shoot("gles", 4.5, "", StoreAtStage(1));
  double sky[3];
  gles.Mean(0, 0, 540, 20, sky);
  EXPECT_GT(sky[2], sky[0] + 30) << "the sky is not drawn on OpenGL ES";
  EXPECT_GT(gles.WhitePixels(130, 760, 410, 800), 400) << "the UI is not drawn on OpenGL ES";

  setenv("MESA_GLES_VERSION_OVERRIDE", "2.0", 1);
  EXPECT_EQ(Run({"--prefs", (dir_ / "none.db").string(), "--frames", "5"}), 2);
  EXPECT_NE(Stderr().find("no OpenGL 3.3 or OpenGL ES 3.0 context"), std::string::npos) << Stderr();
}

TEST_F(WindowScreenshot, NoDisplayExitsWithAHintToRunHeadless) {
  setenv("SDL_VIDEODRIVER", "no-such-display", 1);
  const fs::path store = dir_ / "untouched.db";
  EXPECT_EQ(Run({"--prefs", store.string(), "--frames", "5"}), 2);
  EXPECT_NE(Stderr().find("no display to open a window on"), std::string::npos) << Stderr();
  EXPECT_NE(Stderr().find("--headless"), std::string::npos) << Stderr();
  EXPECT_FALSE(fs::exists(store)) << "the store was opened for a game that cannot be shown";
}

// With no display SDL would fall back to its off-screen driver by itself and
// run a game nobody sees; only a driver the user names may draw nowhere.
TEST_F(WindowScreenshot, OffscreenFallbackWithoutADisplayIsNoDisplay) {
  std::vector<std::pair<std::string, std::string>> saved;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    if (const char* value = std::getenv(name)) saved.emplace_back(name, value);
    unsetenv(name);
  }
  unsetenv("SDL_VIDEODRIVER");
  const fs::path store = dir_ / "untouched.db";
  const int code = Run({"--prefs", store.string(), "--frames", "5"});
  for (const auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
  EXPECT_EQ(code, 2);
  const std::string err = Stderr();
  size_t ours = 0;
  for (size_t at = err.find("burstrun: "); at != std::string::npos; at = err.find("burstrun: ", at + 1)) ++ours;
  EXPECT_EQ(ours, 1u) << err;
  EXPECT_NE(err.find("no display to open a window on"), std::string::npos) << err;
  EXPECT_NE(err.find("--headless"), std::string::npos) << err;
  EXPECT_FALSE(fs::exists(store));
}

}  // namespace
