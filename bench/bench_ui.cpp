// Cost of the UI's per-frame draw listing and of routing one press, on a
// canvas the size of the game's (about 120 elements in panels two levels deep),
// and the CPU side of drawing the real game screen: gathering its draw list
// and turning it into vertices and batches (everything but the GL calls).
//   build/bench/bench_ui
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/game_scene.h"
#include "content/pattern_data.h"
#include "content/pattern_templates.h"
#include "platform/analytics.h"
#include "platform/gl/font_atlas.h"
#include "platform/openal/openal_audio.h"
#include "platform/desktop/simulated_ad_network.h"
#include "platform/gl/ui_batcher.h"
#include "platform/device.h"
#include "platform/haptics.h"
#include "platform/http_client.h"
#include "platform/locale.h"
#include "platform/physics.h"
#include "platform/ui_draw_list.h"
#include "platform/url_opener.h"
#include "services/reporting/tallybeat.h"

#include "platform/ui_button.h"
#include "platform/ui_canvas.h"
#include "platform/ui_image.h"
#include "platform/ui_pointer_surface.h"
#include "platform/ui_system.h"
#include "platform/ui_text.h"
#include "platform/world.h"

namespace {

using namespace platform;

// A hand-built canvas with one full set of nested elements, shared by the draw-order and hit-test
// benchmarks. The world is declared before the reference because InstallUi needs a constructed
// world and members initialise in declaration order.
struct GameSizedUi {
  World world;
  UiSystem& ui = InstallUi(world);

  GameSizedUi() {
    SceneObject& root = world.CreateObject("Canvas");
    root.AddComponent<Canvas>();
    world.CreateObject("Surface", &root).AddComponent<PointerSurface>();
    for (int p = 0; p < 10; ++p) {
      SceneObject& panel = world.CreateObject("Panel", &root);
      // Panels centre at y = -800, -640, up to 640. At 150 high and 160 apart they leave a gap of
      // 10, so no two overlap.
      panel.SetLocalPosition(Vec3(0, -800 + 160 * p, 0));
      panel.AddComponent<Image>(Sprite{"panel"}, Vec2(1000, 150));
      for (int i = 0; i < 5; ++i) {
        SceneObject& item = world.CreateObject("Item", &panel);
        // Centres run from x = -400 to 400. Items 150 wide leave gaps of 50 and stay inside the
        // panel's 1000.
        item.SetLocalPosition(Vec3(-400 + 200 * i, 0, 0));
        item.AddComponent<Image>(Sprite{"icon"}, Vec2(150, 120));
        item.AddComponent<Button>();
        world.CreateObject("Label", &item).AddComponent<Text>("label", 40, Vec2(150, 50));
      }
      // Panels 1, 3, 5, 7 and 9 are switched off after their children exist, so the tree holds
      // hidden branches beside five live panels with 25 items and 25 labels.
      if (p % 2) panel.SetActive(false);
    }
  }
};

void BM_UiDrawOrder(benchmark::State& state) {
  GameSizedUi fixture;
  // Kept outside the loop so its buffer can be reused from pass to pass.
  std::vector<UiDrawItem> items;
  for (auto _ : state) {
    fixture.ui.DrawOrder(items);
    benchmark::DoNotOptimize(items.data());
  }
  state.counters["elements"] = static_cast<double>(items.size());
}
BENCHMARK(BM_UiDrawOrder);

void BM_UiElementAt(benchmark::State& state) {
  GameSizedUi fixture;
  float y = -800;
  for (auto _ : state) {
    benchmark::DoNotOptimize(fixture.ui.ElementAt(Vec2(0, y)));
    // x = 0 is the centre of the third item (i = 2). Steps of 37 are shorter than an item's 120,
    // so the sweep lands on each of that column's items at least three times, and also on gaps and
    // switched-off panels. It ends at 828, the first value over 800, then restarts at -800, giving
    // 45 different points.
    y = y > 800 ? -800 : y + 37;
  }
}
BENCHMARK(BM_UiElementAt);

// The game scene at stage 5 (the fever offer shows) on a 1080 x 1920 screen,
// with recording services: no device, no network.
struct GameScreen {
  World world;
  content::GameScene scene;

  GameScreen() {
    // Set before the scene is built, so that code reading the stage during the build finds 5.
    world.Prefs().SetInt("stage", 5);
    // The services must be in the world before AfterSceneLoad and BuildGameScene run, since both
    // are handed the world to work with.
    world.AddService(std::make_unique<RecordingHaptics>(world.GetTrace()));
    world.AddService(std::make_unique<FixedLocale>("US"));
    world.AddService(std::make_unique<FakeDevice>(PlatformKind::kDesktop));
    world.AddService(std::make_unique<RecordingHttpClient>(world));
    world.AddService(std::make_unique<RecordingUrlOpener>(world));
    world.AddService(std::make_unique<RecordingAnalytics>(world));
    world.AddService(std::make_unique<SimulatedAdNetwork>(world));
    InstallAudio(world, true);
    InstallPhysics(world);
    InstallUi(world);
    const content::PatternSetLoadResult loaded = content::LoadPatternSet(BURSTRUN_ASSETS "/patterns");
    if (!loaded.Ok()) {
      std::fprintf(stderr, "%s\n", loaded.error.c_str());
      // A constructor has no benchmark state to report an error through, so missing patterns end
      // the whole run.
      std::abort();
    }
    content::GameSceneOptions options;
    options.patterns = std::make_shared<const content::PatternTemplates>(content::MakePatternTemplates(loaded.set));
    options.playMusic = false;
    Quillon::Tallybeat::AfterSceneLoad(world);
    scene = content::BuildGameScene(world, options);
    // Start-up frames run here, off the clock. The timed loops never advance the world, so every
    // pass gathers the same screen.
    world.RunFrames(10);
  }
};

// Stands in for the sprite cache: one texture name per sprite, looked up by
// name as the real cache does.
class NamedTextures : public UiTextureSource {
 public:
  uint32_t SpriteTexture(std::string_view name) override {
    auto it = ids_.find(name);
    // Ids count up from 10 in order of first request: 10, 11, 12. The size is read before the
    // insertion, and a known name keeps its id.
    if (it == ids_.end()) it = ids_.emplace(std::string(name), static_cast<uint32_t>(ids_.size() + 10)).first;
    return it->second;
  }
  // Handle 3 becomes 1003. Sprite ids stay below 1000 for up to 990 names, which keeps the two
  // ranges apart.
  uint32_t VideoTexture(TextureHandle handle) override { return handle.id + 1000; }

 private:
  // The transparent comparator lets a string_view be looked up without building a std::string, so
  // only a new name pays for one.
  std::map<std::string, uint32_t, std::less<>> ids_;
};

void BM_UiGatherGameScreen(benchmark::State& state) {
  GameScreen game;
  UiDrawList list;
  for (auto _ : state) {
    GatherUiDrawList(game.world, list);
    benchmark::DoNotOptimize(list.elements.data());
  }
  state.counters["elements"] = static_cast<double>(list.elements.size());
}
BENCHMARK(BM_UiGatherGameScreen);

// Repeats the gathering of the benchmark above, so the difference between the two times is roughly
// the batcher's share.
void BM_UiGatherAndBatchGameScreen(benchmark::State& state) {
  GameScreen game;
  FontAtlas font;
  std::string error;
  if (!font.Load(BURSTRUN_ASSETS "/fonts/DejaVuSans-Bold.ttf", error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  // Outlives the loop, so names are inserted on their first request and later passes only pay for
  // the lookup.
  NamedTextures textures;
  UiDrawList list;
  UiBatcher batcher;
  for (auto _ : state) {
    GatherUiDrawList(game.world, list);
    batcher.Begin(Vec2(1080, 1920), &font, 1, 1, font.WhiteUv());
    batcher.Add(list, textures);
    benchmark::DoNotOptimize(batcher.Vertices().data());
  }
  state.counters["vertices"] = static_cast<double>(batcher.Vertices().size());
  state.counters["batches"] = static_cast<double>(batcher.Batches().size());
}
BENCHMARK(BM_UiGatherAndBatchGameScreen);

}  // namespace

BENCHMARK_MAIN();
