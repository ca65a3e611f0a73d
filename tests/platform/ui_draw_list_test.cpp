/*
 * Checks the flat list of elements that a UI tree becomes when it is drawn, and the ad card that
 * is added to such a list. The canvas tests build a small scene, gather it afresh and compare
 * order, placement and pressed marks; input has to be queued and a frame run before a mark can
 * change. The ad card tests need no world: they pass a state or a point together with the visible
 * size, and look at the texts or at whether the close button is hit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ad_card_layout.h"
#include "platform/desktop/ad_card_elements.h"
#include "platform/scene_object.h"
#include "platform/ui_button.h"
#include "platform/ui_canvas.h"
#include "platform/ui_draw_list.h"
#include "platform/ui_image.h"
#include "platform/ui_pointer_surface.h"
#include "platform/ui_raw_image.h"
#include "platform/ui_system.h"
#include "platform/ui_text.h"
#include "platform/world.h"

namespace platform {
namespace {

struct DrawListTest : ::testing::Test {
  World world;
  // Installed while the fixture is built, so the UI system is there before a test makes its first
  // canvas.
  UiSystem& ui = InstallUi(world);

  SceneObject& Make(const char* name, SceneObject* parent, Vec2 at = Vec2(0, 0)) {
    SceneObject& o = world.CreateObject(name, parent);
    o.SetLocalPosition(Vec3(at, 0));
    return o;
  }
  std::vector<std::string> Names() {
    UiDrawList list;
    GatherUiDrawList(world, list);
    std::vector<std::string> names;
    for (const UiDrawElement& e : list.elements) {
      // Text elements go by their text and the rest by their sprite, copied into strings because
      // the list ends with this call.
      names.emplace_back(e.kind == UiDrawKind::Text ? e.text : e.sprite);
    }
    return names;
  }
};

TEST_F(DrawListTest, CanvasesBySortOrderThenTreeDepthFirstWithoutHiddenOrDisabled) {
  SceneObject& top = Make("Top", nullptr);
  // Made first but sorted above the other canvas, so its image must come last: creation order must
  // not decide.
  top.AddComponent<Canvas>().SetSortOrder(5);
  Make("TopImage", &top).AddComponent<Image>(Sprite{"top"});
  SceneObject& bottom = Make("Bottom", nullptr);
  bottom.AddComponent<Canvas>();
  Make("Surface", &bottom).AddComponent<PointerSurface>();  // draws nothing
  SceneObject& panel = Make("Panel", &bottom);
  panel.AddComponent<Image>(Sprite{"panel"});
  Make("Label", &panel).AddComponent<Text>("label");
  SceneObject& hidden = Make("Hidden", &panel);
  hidden.AddComponent<Image>(Sprite{"hidden"});
  Make("UnderHidden", &hidden).AddComponent<Image>(Sprite{"under_hidden"});
  // Takes the child out of the list as well, though the child itself stays active.
  hidden.SetActive(false);
  Make("Disabled", &panel).AddComponent<Image>(Sprite{"disabled"}).SetEnabled(false);
  Make("After", &bottom).AddComponent<Image>(Sprite{"after"});

  EXPECT_EQ(Names(), (std::vector<std::string>{"panel", "label", "after", "top"}));
  hidden.SetActive(true);
  // The subtree returns to its old place, after the label and before "after", not to the end of
  // the list.
  EXPECT_EQ(Names(), (std::vector<std::string>{"panel", "label", "hidden", "under_hidden", "after", "top"}));
}

TEST_F(DrawListTest, CarriesPlacementAndWhatEachKindDraws) {
  SceneObject& root = Make("Canvas", nullptr);
  const Canvas& canvas = root.AddComponent<Canvas>();
  SceneObject& parent = Make("Parent", &root, Vec2(100, 50));
  parent.SetLocalScale(Vec3(2, 2, 1));
  Image& gauge = Make("Gauge", &parent, Vec2(10, 0)).AddComponent<Image>(Sprite{"gauge"}, Vec2(300, 40));
  gauge.SetFillMethod(FillMethod::Radial);
  gauge.SetFillAmount(0.3f);
  gauge.SetColor(Color(1, 0, 0, 0.5f));
  Text& text = Make("Text", &root).AddComponent<Text>("BEST : 3", 50, Vec2(600, 70));
  text.SetAlignment(TextAlign::Right);
  Make("Video", &root).AddComponent<RawImage>(Vec2(200, 200)).SetTexture(TextureHandle{7});

  UiDrawList list;
  GatherUiDrawList(world, list);
  ASSERT_EQ(list.elements.size(), 3u);
  const UiDrawElement& g = list.elements[0];
  EXPECT_EQ(g.kind, UiDrawKind::Image);
  EXPECT_EQ(g.canvas, &canvas);
  EXPECT_EQ(g.sprite, "gauge");
  EXPECT_EQ(g.fill, FillMethod::Radial);
  EXPECT_FLOAT_EQ(g.fillAmount, 0.3f);
  EXPECT_EQ(g.color, Color(1, 0, 0, 0.5f));
  // The size stays unscaled, since the parent's factor of 2 is already in toCanvas; a size of 600
  // x 80 would apply it twice.
  EXPECT_EQ(g.size, Vec2(300, 40));
  // The parent's scale and offset: the gauge's centre is at 100 + 2 * 10.
  const Vec4 centre = g.toCanvas * Vec4(0, 0, 0, 1);
  EXPECT_FLOAT_EQ(centre.x, 120);
  EXPECT_FLOAT_EQ(centre.y, 50);
  // With w = 0 the offset drops out and only the scale is left: 1 canvas unit becomes 2.
  EXPECT_FLOAT_EQ((g.toCanvas * Vec4(1, 0, 0, 0)).x, 2);
  const UiDrawElement& t = list.elements[1];
  EXPECT_EQ(t.kind, UiDrawKind::Text);
  EXPECT_EQ(t.text, "BEST : 3");
  EXPECT_FLOAT_EQ(t.fontSize, 50);
  EXPECT_EQ(t.align, TextAlign::Right);
  EXPECT_EQ(list.elements[2].kind, UiDrawKind::RawImage);
  EXPECT_EQ(list.elements[2].texture, TextureHandle{7});
}

TEST_F(DrawListTest, ImageOfAHeldButtonIsMarkedPressedUntilRelease) {
  SceneObject& root = Make("Canvas", nullptr);
  root.AddComponent<Canvas>();
  SceneObject& button = Make("Button", &root, Vec2(0, -300));
  button.AddComponent<Image>(Sprite{"sound_on"}, Vec2(180, 180));
  button.AddComponent<Button>();
  Make("Label", &button).AddComponent<Text>("ON");
  auto pressed = [this] {
    UiDrawList list;
    GatherUiDrawList(world, list);
    // Relies on the button's image being listed before its child label. The label is reported too,
    // to show that the mark stays on the button's own image.
    return std::vector<bool>{list.elements[0].pressed, list.elements[1].pressed};
  };
  EXPECT_EQ(pressed(), (std::vector<bool>{false, false}));
  world.GetInput().Queue({InputKind::PointerDown, 0, Vec2(0, -300)});
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(pressed(), (std::vector<bool>{true, false}));
  world.GetInput().Queue({InputKind::PointerUp, 0, Vec2(0, -300)});
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(pressed(), (std::vector<bool>{false, false}));
}

TEST(DrawListWithoutUi, IsEmpty) {
  World world;
  world.CreateObject("Canvas").AddComponent<Canvas>();
  UiDrawList list;
  // Leftovers from an earlier gather: with no UI installed the list must still be emptied, not
  // just left alone.
  list.elements.resize(3);
  GatherUiDrawList(world, list);
  EXPECT_TRUE(list.elements.empty());
}

TEST(AdCardLayout, CloseButtonSitsInTheTopRightCornerOfAnyWindowShape) {
  struct Case {
    Vec2 visible;
    Vec2 point;
    bool hit;
  };
  // Points are measured from the centre with y up. The button's centre lies 105 in from the top
  // and right edges: 1080 / 2 - 105 = 435 and 1920 / 2 - 105 = 855, while a height of 2340 gives
  // 1170 - 105 = 1065.
  const Case cases[] = {
      {{1080, 1920}, {435, 855}, true},     // the drawn button's centre
      {{1080, 1920}, {520, 940}, true},     // inside the touch slack at the edge
      {{1080, 1920}, {300, 855}, false},    // left of it
      {{1080, 1920}, {435, 700}, false},    // below it
      {{1080, 1920}, {-435, 855}, false},   // the other corner
      {{1080, 2340}, {435, 1065}, true},    // a tall phone: the corner moved up
      {{1080, 2340}, {435, 855}, false},
      {{2400, 1920}, {1095, 855}, true},    // a landscape window
      {{540, 960}, {435, 855}, true},       // never less than the reference area
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AdCardCloseHit(c.point, c.visible), c.hit) << c.visible.x << "x" << c.visible.y << " at "
                                                         << c.point.x << "," << c.point.y;
  }
}

TEST(AdCardElements, ShowsTheCountdownThenTheCloseButtonAndTheReward) {
  auto texts = [](const AdCardState& card) {
    UiDrawList list;
    // Each call starts with a new list, so the texts come from this one state only.
    AppendAdCard(card, Vec2(1080, 1920), list);
    std::vector<std::string> out;
    for (const UiDrawElement& e : list.elements) {
      // The card belongs to no canvas, so whoever reads the list must cope with a null one here.
      EXPECT_EQ(e.canvas, nullptr);
      if (e.kind == UiDrawKind::Text) out.emplace_back(e.text);
    }
    return out;
  };
  AdCardState card;
  EXPECT_TRUE(texts(card).empty());  // not visible: nothing at all
  card.visible = true;
  card.title = "Ad";
  card.caption = "Sample interstitial";
  // Whole seconds are rounded up, so 2.2 reads as 3, and 4.5 further down as 5.
  card.secondsLeft = 2.2;
  EXPECT_EQ(texts(card), (std::vector<std::string>{"Ad", "Sample interstitial", "Close in 3"}));
  card.secondsLeft = 0;
  card.closeAvailable = true;
  EXPECT_EQ(texts(card), (std::vector<std::string>{"Ad", "Sample interstitial", "X"}));

  // The state carries over from the steps above: closeAvailable is still true, which is why the X
  // now stands beside the countdown instead of replacing it.
  card.format = AdFormat::Rewarded;
  card.caption = "Watch to the end to earn the reward";
  card.secondsLeft = 4.5;
  EXPECT_EQ(texts(card), (std::vector<std::string>{"Ad", card.caption, "Reward in 5", "X"}));
  // At zero the countdown line goes away; the new caption is simply the text set here.
  card.secondsLeft = 0;
  card.rewardEarned = true;
  card.caption = "Reward earned";
  EXPECT_EQ(texts(card), (std::vector<std::string>{"Ad", "Reward earned", "X"}));
}

}  // namespace
}  // namespace platform
