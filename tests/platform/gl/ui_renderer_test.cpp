#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <thread>
#include <memory>
#include <string>

#include "platform/ad_card_layout.h"
#include "platform/ffmpeg/ffmpeg_video.h"
#include "platform/gl/gl_ui_renderer.h"
#include "platform/desktop/simulated_ad_network.h"
#include "platform/log.h"
#include "platform/scene_object.h"
#include "platform/ui_button.h"
#include "platform/ui_canvas.h"
#include "platform/ui_image.h"
#include "platform/ui_raw_image.h"
#include "platform/ui_system.h"
#include "platform/ui_text.h"
#include "platform/world.h"
#include "support/game_harness.h"
#include "support/ui_offscreen_gl.h"

namespace {

using namespace platform;
using testing_support::UiOffscreenGl;

// A 270 x 480 window shows the reference canvas at a quarter: 4 units a pixel.
constexpr int kW = UiOffscreenGl::kWidth;
constexpr int kH = UiOffscreenGl::kHeight;
constexpr int kCx = kW / 2;
constexpr int kCy = kH / 2;

// A folder of assets holding only the shipped font, so tests of texts draw
// the game's glyphs while every sprite is missing. The folder is the running
// test's own: the suite runs its tests as parallel processes, and one test
// rewriting the font while another reads it made that one see no font.
std::string AssetsWithFont(const std::string& name) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string dir = testing::TempDir() + "/" + name + "_" + test->test_suite_name() + "_" + test->name() +
                          "_" + std::to_string(getpid());
  std::filesystem::create_directories(dir + "/fonts");
  std::filesystem::copy_file(BURSTRUN_SOURCE_DIR "/assets/fonts/DejaVuSans-Bold.ttf",
                             dir + "/fonts/DejaVuSans-Bold.ttf",
                             std::filesystem::copy_options::overwrite_existing);
  return dir;
}

// A world with one canvas sized to the test window, and a renderer whose
// assets folder holds only the font: every sprite is missing and draws as its
// colour.
struct UiScene {
  UiOffscreenGl gl;
  World world;
  UiSystem& ui = InstallUi(world);
  CapturedLog log;
  SceneObject* canvas = nullptr;
  UiRenderer renderer;

  UiScene() {
    world.GetLog().AddSink(&log);
    ui.SetScreenSize(kW, kH);
    canvas = &world.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    if (!gl.Ok()) return;
    renderer.SetLog(&world.GetLog());
    const std::string assets = AssetsWithFont("ui_renderer_assets");
    std::string error;
    EXPECT_TRUE(renderer.Init(assets, error)) << error;
  }
  ~UiScene() { world.GetLog().RemoveSink(&log); }

  Image& AddImage(Vec2 at, Vec2 size, const std::string& sprite = "") {
    SceneObject& o = world.CreateObject("Image", canvas);
    o.SetLocalPosition(Vec3(at, 0));
    return o.AddComponent<Image>(Sprite{sprite}, size);
  }

  // Clears to black (or `background`), draws the UI and reads it back.
  void Render(float background = 0) {
    gl.Clear(background, background, background);
    renderer.Draw(world, kW, kH);
    gl.Capture();
  }
  bool Lit(int x, int y) const { return gl.Pixel(x, y).r > 200; }
};

#define REQUIRE_GL(scene) \
  if (!(scene).gl.Ok()) GTEST_SKIP() << (scene).gl.Reason()

TEST(UiRenderer, PlainImageCoversItsRectangleOnly) {
  UiScene s;
  REQUIRE_GL(s);
  s.AddImage(Vec2(0, 0), Vec2(200, 200));  // 50 x 50 pixels at the centre
  s.Render();
  EXPECT_TRUE(s.Lit(kCx, kCy));
  EXPECT_TRUE(s.Lit(kCx - 23, kCy + 23));
  EXPECT_FALSE(s.Lit(kCx + 30, kCy));
  EXPECT_FALSE(s.Lit(kCx, kCy - 30));
  EXPECT_EQ(s.renderer.DrawCalls(), 1);
}

// A 400-unit image is 100 pixels across; probes sit 25 pixels off centre.
TEST(UiRenderer, FillAmountCutsTheImage) {
  struct Case {
    FillMethod method;
    float amount;
    bool topLeft, topRight, bottomLeft, bottomRight;
  };
  const Case cases[] = {
      {FillMethod::Horizontal, 0.5f, true, false, true, false},
      {FillMethod::Horizontal, 0.0f, false, false, false, false},
      {FillMethod::Radial, 0.25f, false, true, false, false},
      {FillMethod::Radial, 0.5f, false, true, false, true},
      {FillMethod::Radial, 0.75f, false, true, true, true},
      {FillMethod::Radial, 1.0f, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.method) << " " << c.amount);
    UiScene s;
    REQUIRE_GL(s);
    Image& image = s.AddImage(Vec2(0, 0), Vec2(400, 400));
    image.SetFillMethod(c.method);
    image.SetFillAmount(c.amount);
    s.Render();
    EXPECT_EQ(s.Lit(kCx - 25, kCy - 25), c.topLeft);
    EXPECT_EQ(s.Lit(kCx + 25, kCy - 25), c.topRight);
    EXPECT_EQ(s.Lit(kCx - 25, kCy + 25), c.bottomLeft);
    EXPECT_EQ(s.Lit(kCx + 25, kCy + 25), c.bottomRight);
  }
}

TEST(UiRenderer, ColourAndAlphaTintTheImage) {
  UiScene s;
  REQUIRE_GL(s);
  s.AddImage(Vec2(0, 0), Vec2(200, 200)).SetColor(Color(1, 0, 0, 0.5f));
  s.Render();
  const auto p = s.gl.Pixel(kCx, kCy);
  EXPECT_NEAR(p.r, 128, 3);
  EXPECT_EQ(p.g, 0);
  EXPECT_EQ(p.b, 0);
}

TEST(UiRenderer, TextDrawsInsideItsRectangleAtItsAlignment) {
  // 800 x 160 units: 200 x 40 pixels around the centre.
  const int x0 = kCx - 100, x1 = kCx + 100, y0 = kCy - 20, y1 = kCy + 20;
  struct Case {
    TextAlign align;
    int leftHalf;  // -1: fewer lit pixels left of centre, 1: more, 0: about even
  };
  for (const Case& c : {Case{TextAlign::Left, 1}, Case{TextAlign::Center, 0}, Case{TextAlign::Right, -1}}) {
    SCOPED_TRACE(static_cast<int>(c.align));
    UiScene s;
    REQUIRE_GL(s);
    ASSERT_TRUE(s.renderer.HasFont());
    SceneObject& o = s.world.CreateObject("Label", s.canvas);
    Text& text = o.AddComponent<Text>("HOLD", 100, Vec2(800, 160));
    text.SetAlignment(c.align);
    s.Render();
    const int inside = s.gl.CountBrighterThan(128, x0, y0, x1, y1);
    EXPECT_GT(inside, 100);
    EXPECT_EQ(s.gl.CountBrighterThan(128, 0, 0, kW, kH), inside);
    const int left = s.gl.CountBrighterThan(128, x0, y0, kCx, y1);
    const int right = inside - left;
    if (c.leftHalf > 0) {
      EXPECT_GT(left, 3 * right);
    } else if (c.leftHalf < 0) {
      EXPECT_GT(right, 3 * left);
    } else {
      EXPECT_NEAR(left, right, inside / 4);
    }
  }
}

TEST(UiRenderer, TextGetsADarkHaloOverALightBackground) {
  UiScene s;
  REQUIRE_GL(s);
  s.world.CreateObject("Label", s.canvas).AddComponent<Text>("I", 200, Vec2(400, 300));
  s.Render(1.0f);
  // Something near the glyph is darker than the white backdrop.
  int darkest = 255;
  for (int x = kCx - 20; x <= kCx + 20; ++x) darkest = std::min(darkest, s.gl.Pixel(x, kCy).r);
  EXPECT_LT(darkest, 160);
}

TEST(UiRenderer, MissingSpriteIsDrawnAsItsColourAndReportedOnce) {
  UiScene s;
  REQUIRE_GL(s);
  s.AddImage(Vec2(0, 0), Vec2(200, 200), "no_such_icon");
  s.AddImage(Vec2(0, 400), Vec2(200, 200), "no_such_icon");
  s.Render();
  s.Render();
  EXPECT_TRUE(s.Lit(kCx, kCy));
  EXPECT_EQ(s.log.Count("UI: missing image"), 1);
}

TEST(UiRenderer, ASpriteFromTheAssetsIsDrawnWithItsPixels) {
  UiScene s;
  REQUIRE_GL(s);
  // A 2 x 1 sprite: red on the left, blue on the right.
  const std::string dir = testing::TempDir() + "/ui_sprite_assets";
  std::filesystem::create_directories(dir + "/images");
  const unsigned char pixels[] = {255, 0, 0, 255, 0, 0, 255, 255};
  ASSERT_NE(stbi_write_png((dir + "/images/two.png").c_str(), 2, 1, 4, pixels, 8), 0);
  UiRenderer renderer;
  std::string error;
  ASSERT_TRUE(renderer.Init(dir, error)) << error;
  s.AddImage(Vec2(0, 0), Vec2(400, 200), "two");
  s.gl.Clear(0, 0, 0);
  renderer.Draw(s.world, kW, kH);
  s.gl.Capture();
  const auto left = s.gl.Pixel(kCx - 40, kCy);
  const auto right = s.gl.Pixel(kCx + 40, kCy);
  EXPECT_GT(left.r, 200);
  EXPECT_LT(left.b, 50);
  EXPECT_GT(right.b, 200);
  EXPECT_LT(right.r, 50);
}

TEST(UiRenderer, AdCardDarkensTheWholeScreenAndShowsItsPanel) {
  UiScene s;
  REQUIRE_GL(s);
  SimulatedAdSettings settings;
  settings.initSeconds = 0;
  settings.loadSeconds = 0;
  auto& ads = s.world.AddService(std::make_unique<SimulatedAdNetwork>(s.world, settings));
  ads.SetSdkKey("test-key");
  ads.Initialize();
  s.world.RunFrames(2);
  ads.LoadInterstitial("unit");
  s.world.RunFrames(2);
  ads.ShowInterstitial("unit");
  s.world.RunFrames(1);
  ASSERT_TRUE(ads.Card().visible);
  s.Render(1.0f);
  // Corners: the dark backdrop over the white screen.
  for (const auto& [x, y] : {std::pair{2, 2}, std::pair{kW - 3, kH - 3}, std::pair{2, kH - 3}}) {
    EXPECT_LT(s.gl.Pixel(x, y).r, 40) << x << "," << y;
  }
  // Some text is lit on the panel (title and countdown).
  EXPECT_GT(s.gl.CountBrighterThan(200, 0, 0, kW, kH), 50);
  EXPECT_LE(s.renderer.DrawCalls(), 2);

  // The close button appears where AdCardCloseHit looks for it, once the
  // interstitial's countdown has run out.
  Canvas& canvas = *s.canvas->GetComponent<Canvas>();
  // Probed near the button's corner, clear of the dark "X" on it.
  const int probeX = kW - 40, probeY = 13;
  ASSERT_TRUE(AdCardCloseHit(canvas.WindowToCanvas(Vec2(probeX, probeY)), canvas.VisibleSize()));
  EXPECT_LT(s.gl.Pixel(probeX, probeY).r, 40);
  s.world.RunSeconds(settings.interstitialCloseSeconds);
  s.Render(1.0f);
  EXPECT_GT(s.gl.Pixel(probeX, probeY).r, 200);

  ASSERT_TRUE(ads.PressClose());
  s.world.RunFrames(1);
  s.Render(1.0f);
  EXPECT_GT(s.gl.Pixel(2, 2).r, 250);
}

TEST(UiRenderer, ManyImagesOfOneSpriteAreOneDraw) {
  UiScene s;
  REQUIRE_GL(s);
  for (int i = 0; i < 50; ++i) s.AddImage(Vec2(-500 + 20 * i, 0), Vec2(40, 40), "icon");
  s.Render();
  EXPECT_EQ(s.renderer.DrawCalls(), 1);
}

// Plain rectangles are drawn without a texture read (the dearest part of a
// UI pixel on a software rasteriser), so they no longer share a draw with
// texts; side by side they still take one draw.
TEST(UiRenderer, PlainRectanglesShareADrawApartFromTexts) {
  UiScene s;
  REQUIRE_GL(s);
  s.AddImage(Vec2(0, 0), Vec2(100, 100));
  s.AddImage(Vec2(0, 300), Vec2(100, 100));
  s.Render();
  EXPECT_EQ(s.renderer.DrawCalls(), 1);
  s.world.CreateObject("Label", s.canvas).AddComponent<Text>("12", 60, Vec2(200, 80));
  s.Render();
  EXPECT_EQ(s.renderer.DrawCalls(), 2);
}

// The font comes from the assets alone: missing there (even with the system's
// copy installed) or damaged, it is one line, no texts, images still drawn.
TEST(UiRenderer, MissingOrDamagedFontLeavesTextsOutAndSaysSoOnce) {
  struct Case {
    const char* folder;
    const char* contents;  // null: no font file at all
    const char* line;
  };
  for (const Case& c : {Case{"ui_no_font_assets", nullptr, "UI: cannot read font "},
                        Case{"ui_bad_font_assets", "this is not a font file at all", "UI: not a usable font: "}}) {
    SCOPED_TRACE(c.folder);
    UiScene s;
    REQUIRE_GL(s);
    const std::string dir = AssetsWithFont(c.folder);
    const std::string font = dir + "/fonts/DejaVuSans-Bold.ttf";
    std::filesystem::remove(font);
    if (c.contents) {
      FILE* f = std::fopen(font.c_str(), "wb");
      ASSERT_NE(f, nullptr);
      std::fputs(c.contents, f);
      std::fclose(f);
    }
    UiRenderer renderer;
    renderer.SetLog(&s.world.GetLog());
    std::string error;
    ASSERT_TRUE(renderer.Init(dir, error)) << error;
    EXPECT_FALSE(renderer.HasFont());
    EXPECT_EQ(s.log.Count(c.line + font + "; texts are not drawn"), 1);
    s.world.CreateObject("Label", s.canvas).AddComponent<Text>("HOLD TO RUN", 100, Vec2(900, 200));
    s.AddImage(Vec2(0, 600), Vec2(200, 200));
    s.gl.Clear(0, 0, 0);
    renderer.Draw(s.world, kW, kH);
    s.gl.Capture();
    EXPECT_EQ(s.gl.CountBrighterThan(20, 0, kCy - 40, kW, kCy + 40), 0);
    EXPECT_TRUE(s.Lit(kCx, kCy - 150));
  }
}

TEST(FontAtlas, MissingOrWrongFileIsAnErrorNamingIt) {
  FontAtlas font;
  std::string error;
  EXPECT_FALSE(font.Load("/nonexistent/font.ttf", error));
  EXPECT_EQ(error, "cannot read font /nonexistent/font.ttf");
  EXPECT_FALSE(font.Loaded());
}

// The atlas is only as tall as its glyphs need, every glyph's cell lies
// inside it, and once its pixels are handed over the metrics still answer.
TEST(FontAtlas, FitsItsGlyphsAndKeepsMetricsAfterReleasingPixels) {
  FontAtlas font;
  std::string error;
  ASSERT_TRUE(font.Load(BURSTRUN_SOURCE_DIR "/assets/fonts/DejaVuSans-Bold.ttf", error)) << error;
  ASSERT_EQ(font.Pixels().size(), static_cast<size_t>(font.Width()) * static_cast<size_t>(font.Height()) * 4);
  float lowest = 0;
  for (int c = FontAtlas::kFirstChar; c <= FontAtlas::kLastChar; ++c) {
    const BakedGlyph& g = font.Glyph(static_cast<unsigned char>(c));
    for (const AtlasRect& r : {g.core, g.halo}) {
      EXPECT_GE(r.uv0.y, 0.0f) << static_cast<char>(c);
      EXPECT_LE(r.uv1.y, 1.0f) << static_cast<char>(c);
      EXPECT_LE(r.uv1.x, 1.0f) << static_cast<char>(c);
      lowest = std::max(lowest, r.uv1.y);
    }
  }
  // Tight: the lowest cell ends within a few rows of the bottom.
  EXPECT_GT(lowest * static_cast<float>(font.Height()), static_cast<float>(font.Height() - 4));
  const float width = font.LineWidth("HOLD TO RUN");
  font.ReleasePixels();
  EXPECT_TRUE(font.Pixels().empty());
  EXPECT_TRUE(font.Loaded());
  EXPECT_FLOAT_EQ(font.LineWidth("HOLD TO RUN"), width);
}

// The shipped font is cut down from the system's DejaVu Sans Bold: baked, it
// must give the same atlas, metrics and kerning for every character the atlas
// holds, or the cut lost a glyph, an outline or a kerning pair.
TEST(FontAtlas, ShippedFontBakesAsTheFontItWasCutFrom) {
  const std::string full = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  if (!std::filesystem::exists(full)) GTEST_SKIP() << "no " << full << " to compare with";
  FontAtlas shipped, original;
  std::string error;
  ASSERT_TRUE(shipped.Load(BURSTRUN_SOURCE_DIR "/assets/fonts/DejaVuSans-Bold.ttf", error)) << error;
  ASSERT_TRUE(original.Load(full, error)) << error;
  ASSERT_EQ(shipped.Width(), original.Width());
  ASSERT_EQ(shipped.Height(), original.Height());
  EXPECT_TRUE(shipped.Pixels() == original.Pixels());
  EXPECT_EQ(shipped.Ascent(), original.Ascent());
  int kerned = 0;
  for (int a = FontAtlas::kFirstChar; a <= FontAtlas::kLastChar; ++a) {
    const auto ca = static_cast<unsigned char>(a);
    const BakedGlyph& g = shipped.Glyph(ca);
    const BakedGlyph& o = original.Glyph(ca);
    EXPECT_EQ(g.advance, o.advance) << static_cast<char>(a);
    EXPECT_EQ(g.size, o.size) << static_cast<char>(a);
    EXPECT_EQ(g.offset, o.offset) << static_cast<char>(a);
    for (int b = FontAtlas::kFirstChar; b <= FontAtlas::kLastChar; ++b) {
      const auto cb = static_cast<unsigned char>(b);
      EXPECT_EQ(shipped.Kerning(ca, cb), original.Kerning(ca, cb)) << static_cast<char>(a) << static_cast<char>(b);
      kerned += original.Kerning(ca, cb) != 0 ? 1 : 0;
    }
  }
  EXPECT_GT(kerned, 100) << "the original kerns many pairs, so the comparison means something";
}

// The committed promotion clip on a raw image: its current frame is what shows,
// and a later frame replaces it. Without a video backend the surface is blank.
TEST(UiRenderer, RawImageShowsTheCurrentVideoFrame) {
  UiScene s;
  REQUIRE_GL(s);
  SceneObject& surface = s.world.CreateObject("Video", s.canvas);
  RawImage& raw = surface.AddComponent<RawImage>(Vec2(1080, 1920));
  raw.SetTexture(TextureHandle{1});
  s.Render();
  EXPECT_EQ(s.gl.CountBrighterThan(0, 0, 0, kW, kH), 0);

  auto& video = s.world.AddService(std::make_unique<FfmpegVideo>(s.world, /*inStep=*/true));
  const auto id = video.CreatePlayer();
  ASSERT_EQ(id, 1u);
  video.SetClip(id, VideoClip{"1", BURSTRUN_SOURCE_DIR "/assets/videos/1.mp4"});
  video.Play(id);
  for (int i = 0; i < 2000 && video.CurrentFrame(id) == nullptr; ++i) {
    s.world.RunFrame(0.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_NE(video.CurrentFrame(id), nullptr);
  // The frame's pixel under a window pixel (the surface covers the window).
  auto expected = [&](int x, int y) {
    const VideoFrame& f = *video.CurrentFrame(id);
    const int fx = x * f.width / kW, fy = y * f.height / kH;
    const size_t i = static_cast<size_t>((fy * f.width + fx) * 4);
    return std::array<int, 3>{f.rgba[i], f.rgba[i + 1], f.rgba[i + 2]};
  };
  auto matches = [&](int x, int y) {
    const auto want = expected(x, y);
    const auto got = s.gl.Pixel(x, y);
    return std::abs(got.r - want[0]) < 24 && std::abs(got.g - want[1]) < 24 && std::abs(got.b - want[2]) < 24;
  };
  s.Render();
  EXPECT_TRUE(matches(kCx, kCy));
  EXPECT_TRUE(matches(40, 60));
  EXPECT_TRUE(matches(kW - 40, kH - 60));

  // A second later: probe where the clip's picture has changed, so a stale
  // texture would show.
  const std::vector<uint8_t> before = video.CurrentFrame(id)->rgba;
  s.world.RunSeconds(1.0);
  const VideoFrame& now = *video.CurrentFrame(id);
  s.Render();
  int changed = 0, shown = 0;
  for (int y = 10; y < kH; y += 20) {
    for (int x = 10; x < kW; x += 20) {
      const int fx = x * now.width / kW, fy = y * now.height / kH;
      const size_t i = static_cast<size_t>((fy * now.width + fx) * 4);
      if (std::abs(now.rgba[i] - before[i]) + std::abs(now.rgba[i + 1] - before[i + 1]) +
              std::abs(now.rgba[i + 2] - before[i + 2]) < 90) {
        continue;
      }
      ++changed;
      shown += matches(x, y);
    }
  }
  ASSERT_GT(changed, 0) << "the clip shows the same picture a second later";
  EXPECT_EQ(shown, changed);
}

// A backend that keeps its pictures itself (as the browser's does) paints a
// flat colour into the renderer's texture when asked.
class PaintingVideo : public RecordingVideoBackend {
 public:
  using RecordingVideoBackend::RecordingVideoBackend;
  bool DrawsIntoTextures() const override { return true; }
  bool DrawFrameInto(PlayerId, uint32_t glTexture) const override {
    ++asked;
    if (!hasPicture) return false;
    const unsigned char texel[8] = {red, green, 0, 255, red, green, 0, 255};
    glBindTexture(GL_TEXTURE_2D, glTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    return true;
  }
  bool hasPicture = false;
  unsigned char red = 255, green = 0;
  mutable int asked = 0;
};

// Such a backend's picture shows once it has one, is drawn again only when
// the frame shown moves on, and its later picture replaces the first.
TEST(UiRenderer, BackendDrawingIntoTheTextureShowsItsFrames) {
  UiScene s;
  REQUIRE_GL(s);
  auto& video = s.world.AddService(std::make_unique<PaintingVideo>(s.world));
  const auto id = video.CreatePlayer();
  video.SetClip(id, VideoClip{"1", "videos/1.mp4"});
  SceneObject& surface = s.world.CreateObject("Video", s.canvas);
  surface.AddComponent<RawImage>(Vec2(1080, 1920)).SetTexture(video.Texture(id));

  s.Render();
  EXPECT_GT(video.asked, 0);
  EXPECT_EQ(s.gl.CountBrighterThan(0, 0, 0, kW, kH), 0) << "no picture yet: nothing drawn";

  video.hasPicture = true;
  s.Render();
  EXPECT_GT(s.gl.Pixel(kCx, kCy).r, 240);
  const int asked = video.asked;
  s.Render();
  s.Render();
  EXPECT_EQ(video.asked, asked) << "the same frame is not drawn again";
  EXPECT_GT(s.gl.Pixel(kCx, kCy).r, 240);

  video.Play(id);
  s.world.RunSeconds(0.2);
  ASSERT_GT(video.FrameIndex(id), 0);
  video.red = 0;
  video.green = 255;
  s.Render();
  EXPECT_LT(s.gl.Pixel(kCx, kCy).r, 20);
  EXPECT_GT(s.gl.Pixel(kCx, kCy).g, 240);
}

TEST(UiRenderer, HeldButtonIsDrawnDarkerAndSmaller) {
  UiScene s;
  REQUIRE_GL(s);
  Image& image = s.AddImage(Vec2(0, 0), Vec2(400, 400));  // 100 pixels across
  image.Object().AddComponent<Button>();
  s.Render();
  const int edge = kCx + 48;  // inside the image, outside it when shrunk
  EXPECT_TRUE(s.Lit(edge, kCy));
  const int released = s.gl.Pixel(kCx, kCy).r;
  s.world.GetInput().Queue({InputKind::PointerDown, 0, Vec2(0, 0)});
  s.world.RunFrame(1.0 / 60);
  s.Render();
  EXPECT_LT(s.gl.Pixel(kCx, kCy).r, released - 30);
  EXPECT_GT(s.gl.Pixel(kCx, kCy).r, 100);
  EXPECT_EQ(s.gl.Pixel(edge, kCy).r, 0);
}

// Every sprite of the game screen present (as a 1 x 1 picture): the screen at
// stage 5, fever offer included, stays within the draw budget.
TEST(UiRenderer, GameScreenTakesFewDraws) {
  UiOffscreenGl gl;
  if (!gl.Ok()) GTEST_SKIP() << gl.Reason();
  testing_support::HarnessOptions options;
  options.prefs = {{"stage", 5}};
  testing_support::GameHarness h(options);
  h.world.Service<UiSystem>()->SetScreenSize(kW, kH);
  h.Frames(5);
  UiDrawList list;
  GatherUiDrawList(h.world, list);
  const std::string dir = testing::TempDir() + "/ui_game_assets";
  std::filesystem::create_directories(dir + "/images");
  int sprites = 0;
  for (const UiDrawElement& e : list.elements) {
    if (e.sprite.empty()) continue;
    const unsigned char grey[4] = {180, 180, 180, 255};
    ASSERT_NE(stbi_write_png((dir + "/images/" + std::string(e.sprite) + ".png").c_str(), 1, 1, 4, grey, 4), 0);
    ++sprites;
  }
  ASSERT_GE(sprites, 8);
  UiRenderer renderer;
  std::string error;
  ASSERT_TRUE(renderer.Init(dir, error)) << error;
  gl.Clear(0, 0, 0);
  renderer.Draw(h.world, kW, kH);
  EXPECT_GT(renderer.DrawCalls(), 1);
  EXPECT_LE(renderer.DrawCalls(), 15);
}

}  // namespace
