// One physics step of a shown course: 9 patterns 30 apart (z = 30 .. 270), each
// spinning about z through a pivot at y = -2.5 at one turn per 5 s, with 7-10
// walls fanned about z, each wall a ring of 12-16 kinematic trigger blocks at
// radius 3 (about 1,000 blocks), and the character's trigger capsule moving 0.5
// along +z every step. Measured with blocks grouped by their pattern and with
// one Bullet object per block. Reports the median step time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "platform/physics.h"
#include "platform/world.h"

namespace {

using platform::Collider;
using platform::Component;
using platform::Rigidbody;
using platform::SceneObject;
using platform::Vec3;

struct Spin : Component {
  void OnPhysicsStep() override {
    angle += 360.0f / 250.0f;  // one turn per 5 s at 50 steps per second
    Object().SetLocalEulerAngles(Vec3(0, 0, angle));
  }
  float angle = 0;
};

struct Run : Component {
  void OnPhysicsStep() override {
    Vec3 p = Object().Position();
    p.z += 0.5f;
    // Loop over the course so every step sees the same kind of work.
    if (p.z > 300) p.z = 0;
    Object().SetPosition(p);
  }
};

struct Hits : Component {
  void OnTriggerContact(SceneObject&) override { ++count; }
  int count = 0;
};

int BuildCourse(platform::World& world, Hits*& playerHits) {
  int blocks = 0;
  SceneObject& container = world.CreateObject("course");
  for (int p = 0; p < 9; ++p) {
    SceneObject& pattern = world.CreateObject("pattern", &container);
    pattern.SetLocalPosition(Vec3(0, -2.5f, 30.0f + 30.0f * static_cast<float>(p)));
    pattern.AddComponent<Spin>();
    const int walls = 7 + p % 4;
    for (int w = 0; w < walls; ++w) {
      SceneObject& wall = world.CreateObject("wall", &pattern);
      wall.SetLocalPosition(Vec3(0, 0, 3.0f * static_cast<float>(w)));
      wall.SetLocalEulerAngles(Vec3(0, 0, -2.65f * static_cast<float>(w + 1)));
      wall.SetLocalScale(Vec3(1, 1, 0.5f));
      const int ring = 12 + (p + w) % 5;
      for (int b = 0; b < ring; ++b) {
        const float theta = 360.0f / static_cast<float>(ring) * static_cast<float>(b);
        const float rad = theta * 3.14159265f / 180.0f;
        SceneObject& block = world.CreateObject("block", &wall);
        block.SetLocalPosition(Vec3(-3.0f * std::sin(rad), 3.0f * std::cos(rad), 0));
        block.SetLocalEulerAngles(Vec3(0, 0, theta));
        block.SetTag(b % 5 == 0 ? "DEATH" : "WALL");
        block.AddComponent<Rigidbody>().SetKinematic(true);
        Collider& c = block.AddComponent<Collider>();
        c.SetBox(Vec3(1.0f, 0.6f, 1.0f));
        c.SetTrigger(true);
        block.AddComponent<Hits>();
        ++blocks;
      }
    }
  }
  SceneObject& player = world.CreateObject("Player");
  player.SetTag("Player");
  player.SetPosition(Vec3(0, 0.5f, 0));
  player.AddComponent<Rigidbody>().SetKinematic(true);
  Collider& capsule = player.AddComponent<Collider>();
  capsule.SetCapsule(0.4f, 1.6f);
  capsule.SetTrigger(true);
  player.AddComponent<Run>();
  playerHits = &player.AddComponent<Hits>();
  return blocks;
}

void CourseStep(benchmark::State& state) {
  platform::World world(1);
  platform::PhysicsSettings settings;
  settings.groupByMovingAncestor = state.range(0) != 0;
  platform::InstallPhysics(world, settings);
  Hits* hits = nullptr;
  const int blocks = BuildCourse(world, hits);
  // Settle the first build, then measure one frame of one physics step each.
  for (int i = 0; i < 50; ++i) world.RunFrame(0.02);
  std::vector<double> micros;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    world.RunFrame(0.02);
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  std::nth_element(micros.begin(), micros.begin() + static_cast<long>(micros.size() / 2), micros.end());
  state.counters["median_step_us"] = micros[micros.size() / 2];
  state.counters["blocks"] = blocks;
  // Enters the character heard per step: shows the sweep really meets blocks.
  state.counters["enters_per_step"] = hits->count / (50.0 + static_cast<double>(micros.size()));
  state.SetLabel(settings.groupByMovingAncestor ? "grouped by pattern" : "one object per block");
}

BENCHMARK(CourseStep)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });

}  // namespace

BENCHMARK_MAIN();
