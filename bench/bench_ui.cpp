// Cost of the UI's per-frame draw listing and of routing one press, on a
// canvas the size of the game's (about 120 elements in panels two levels deep).
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/ui_button.h"
#include "platform/ui_canvas.h"
#include "platform/ui_image.h"
#include "platform/ui_pointer_surface.h"
#include "platform/ui_system.h"
#include "platform/ui_text.h"
#include "platform/world.h"

namespace {

using namespace platform;

struct GameSizedUi {
  World world;
  UiSystem& ui = InstallUi(world);

  GameSizedUi() {
    SceneObject& root = world.CreateObject("Canvas");
    root.AddComponent<Canvas>();
    world.CreateObject("Surface", &root).AddComponent<PointerSurface>();
    for (int p = 0; p < 10; ++p) {
      SceneObject& panel = world.CreateObject("Panel", &root);
      panel.SetLocalPosition(Vec3(0, -800 + 160 * p, 0));
      panel.AddComponent<Image>(Sprite{"panel"}, Vec2(1000, 150));
      for (int i = 0; i < 5; ++i) {
        SceneObject& item = world.CreateObject("Item", &panel);
        item.SetLocalPosition(Vec3(-400 + 200 * i, 0, 0));
        item.AddComponent<Image>(Sprite{"icon"}, Vec2(150, 120));
        item.AddComponent<Button>();
        world.CreateObject("Label", &item).AddComponent<Text>("label", 40, Vec2(150, 50));
      }
      if (p % 2) panel.SetActive(false);
    }
  }
};

void BM_UiDrawOrder(benchmark::State& state) {
  GameSizedUi fixture;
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
    y = y > 800 ? -800 : y + 37;
  }
}
BENCHMARK(BM_UiElementAt);

}  // namespace

BENCHMARK_MAIN();
