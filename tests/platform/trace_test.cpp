/*
 * Checks three services of a World through its public calls: the exact text of trace lines, the
 * typed reads of preferences, and the delivery of input during a frame.
 */
#include <gtest/gtest.h>

#include "platform/world.h"

namespace platform {
namespace {

// Three frames of 1/60 s give 0.05 on both clocks. The exact string comparison also fixes the key
// order, and DeleteAll must give one event, not one per key.
TEST(Trace, KeysComeInTheFixedOrderWithClocks) {
  World world;
  RecordingTrace rec;
  world.GetTrace().AddSink(&rec);
  world.RunFrames(3);
  world.GetLog().Write("hello");
  world.Prefs().SetInt("score", 7);
  world.Prefs().DeleteKey("score");
  world.Prefs().DeleteAll();
  ASSERT_EQ(rec.Lines().size(), 4u);
  EXPECT_EQ(rec.Lines()[0], R"({"f":3,"t":0.05,"rt":0.05,"ev":"log","text":"hello"})");
  EXPECT_EQ(rec.Lines()[1], R"({"f":3,"t":0.05,"rt":0.05,"ev":"pref","op":"set","key":"score","value":7})");
  EXPECT_EQ(rec.Lines()[2], R"({"f":3,"t":0.05,"rt":0.05,"ev":"pref","op":"delete","key":"score"})");
  EXPECT_EQ(rec.Lines()[3], R"({"f":3,"t":0.05,"rt":0.05,"ev":"pref","op":"delete_all"})");
}

TEST(Preferences, DefaultsTypesAndDeletes) {
  World world;
  Preferences& p = world.Prefs();
  EXPECT_EQ(p.GetInt("stage", 1), 1);
  EXPECT_EQ(p.GetString("PREF_LAST_ACCESS_DATE", "new"), "new");
  p.SetString("retentionStamp", "-8585");
  EXPECT_EQ(p.GetInt("retentionStamp", -1), -1);  // a text read as a number gives the default
  p.SetInt("vibration", 0);
  // A stored 0 is a value, so the default 1 must not replace it.
  EXPECT_EQ(p.GetInt("vibration", 1), 0);
  EXPECT_TRUE(p.HasKey("vibration"));
  p.DeleteAll();
  EXPECT_FALSE(p.HasKey("vibration"));
  EXPECT_EQ(p.GetInt("vibration", 1), 1);
}

// Queue only stores the event, and the listener hears of it when the next frame runs. The event
// keeps its own time, 0.5, although that frame lasts just 1/60 s.
TEST(Input, PointersArriveInTheInputPhaseWithTheirTimes) {
  World world;
  struct Listener : Component {
    std::vector<PointerEvent> downs;
    int64_t frameOfDown = -1;
    void OnPointerDown(const PointerEvent& e) override {
      downs.push_back(e);
      frameOfDown = GetWorld().Clock().FrameCount();
    }
  };
  auto& l = world.CreateObject("l").AddComponent<Listener>();
  InputEvent e;
  e.kind = InputKind::PointerDown;
  e.pointerId = 2;
  e.position = Vec2(-330, -900);
  e.time = 0.5;
  world.GetInput().Queue(e);
  EXPECT_TRUE(l.downs.empty());
  world.RunFrame(1.0 / 60);
  ASSERT_EQ(l.downs.size(), 1u);
  EXPECT_EQ(l.downs[0].pointerId, 2);
  EXPECT_EQ(l.downs[0].position, Vec2(-330, -900));
  EXPECT_EQ(l.downs[0].time, 0.5);
  EXPECT_EQ(l.frameOfDown, 1);
  world.GetInput().Queue({InputKind::Key, 0, {}, "A"});
  world.RunFrame(1.0 / 60);
  EXPECT_TRUE(world.GetInput().KeyDown("A"));
  world.RunFrame(1.0 / 60);
  // KeyDown holds for the one frame that took the key event and is false again in the next.
  EXPECT_FALSE(world.GetInput().KeyDown("A"));
}

}  // namespace
}  // namespace platform
