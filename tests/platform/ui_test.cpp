#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui_button.h"
#include "platform/ui_canvas.h"
#include "platform/ui_image.h"
#include "platform/ui_pointer_surface.h"
#include "platform/ui_system.h"
#include "platform/ui_text.h"
#include "platform/ui_tween.h"
#include "platform/world.h"

namespace platform {
namespace {

// Stands in for the player's touch control: records what reaches its object.
class PointerLog : public Component {
 public:
  void OnPointerDown(const PointerEvent& e) override { events.push_back("down" + std::to_string(e.pointerId)); }
  void OnPointerUp(const PointerEvent& e) override { events.push_back("up" + std::to_string(e.pointerId)); }
  std::vector<std::string> events;
};

// A canvas with a full-screen pointer surface (first child, so beneath the
// rest even by hierarchy) and helpers that push input through the frame.
class UiTest : public ::testing::Test {
 protected:
  UiTest() : ui(InstallUi(world)) {
    canvasObject = &world.CreateObject("Canvas");
    canvas = &canvasObject->AddComponent<Canvas>();
    SceneObject& surfaceObject = world.CreateObject("Surface", canvasObject);
    surfaceObject.AddComponent<PointerSurface>();
    touch = &surfaceObject.AddComponent<PointerLog>();
  }

  SceneObject& Make(const char* name, Vec2 pos, SceneObject* parent = nullptr) {
    SceneObject& o = world.CreateObject(name, parent ? parent : canvasObject);
    o.SetLocalPosition(Vec3(pos, 0));
    return o;
  }
  // A 200 x 100 image with a button on top, counting its clicks in `clicks`.
  Button& MakeButton(const char* name, Vec2 pos, int& clicks, SceneObject* parent = nullptr) {
    SceneObject& o = Make(name, pos, parent);
    o.AddComponent<Image>(Sprite{"button"}, Vec2(200, 100));
    Button& b = o.AddComponent<Button>();
    b.AddListener([&clicks] { ++clicks; });
    return b;
  }

  void Down(Vec2 p, int id = 0) {
    world.GetInput().Queue({InputKind::PointerDown, id, p});
    world.RunFrame(1.0 / 60);
  }
  void Up(Vec2 p, int id = 0) {
    world.GetInput().Queue({InputKind::PointerUp, id, p});
    world.RunFrame(1.0 / 60);
  }
  std::string HolderName(int id = 0) const {
    const UiElement* e = ui.Holder(id);
    return e ? e->Object().Name() : "none";
  }

  World world;
  UiSystem& ui;
  SceneObject* canvasObject = nullptr;
  Canvas* canvas = nullptr;
  PointerLog* touch = nullptr;
};

TEST_F(UiTest, PressOnVisibleButtonNeverReachesSurface) {
  int clicks = 0;
  Button& button = MakeButton("Sound", Vec2(-330, -900), clicks);
  Down(Vec2(-300, -880));
  Up(Vec2(-300, -880));
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(touch->events.empty());

  // Elsewhere the surface takes it, and only it.
  Down(Vec2(0, 0));
  Up(Vec2(0, 0));
  EXPECT_EQ(touch->events, (std::vector<std::string>{"down0", "up0"}));
  EXPECT_EQ(clicks, 1);

  struct Case {
    const char* how;
    void (*setUp)(Button&);
    void (*undo)(Button&);
  };
  const Case cases[] = {
      {"object hidden", [](Button& b) { b.Object().SetActive(false); }, [](Button& b) { b.Object().SetActive(true); }},
      {"parent hidden", [](Button& b) { b.Object().Parent()->SetActive(false); },
       [](Button& b) { b.Object().Parent()->SetActive(true); }},
      {"button and image disabled",
       [](Button& b) {
         b.SetEnabled(false);
         b.Object().GetComponent<Image>()->SetEnabled(false);
       },
       [](Button& b) {
         b.SetEnabled(true);
         b.Object().GetComponent<Image>()->SetEnabled(true);
       }},
  };
  // Put the button under a group so that hiding an ancestor is one of the cases.
  SceneObject& group = Make("Group", Vec2(0, 0));
  button.Object().SetParent(&group, false);
  for (const Case& c : cases) {
    touch->events.clear();
    c.setUp(button);
    Down(Vec2(-330, -900));
    Up(Vec2(-330, -900));
    EXPECT_EQ(touch->events, (std::vector<std::string>{"down0", "up0"})) << c.how;
    EXPECT_EQ(clicks, 1) << c.how;
    c.undo(button);
  }
  // A button that is shown but not interactable still shields the surface.
  touch->events.clear();
  button.SetInteractable(false);
  Down(Vec2(-330, -900));
  Up(Vec2(-330, -900));
  EXPECT_TRUE(touch->events.empty());
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, ClickOnlyWhenReleasedOnTheButtonThatTookThePress) {
  int clicks = 0, otherClicks = 0;
  Button& button = MakeButton("Button", Vec2(0, 0), clicks);
  MakeButton("Other", Vec2(0, 300), otherClicks);
  struct Case {
    const char* what;
    Vec2 down, up;
    int clicks;
  };
  const Case cases[] = {
      {"inside", {0, 0}, {90, -45}, 1},
      {"on the edge", {0, 0}, {100, 50}, 1},
      {"dragged off", {0, 0}, {101, 0}, 0},
      {"dragged onto another button", {0, 0}, {0, 300}, 0},
      {"pressed outside, released inside", {0, 600}, {0, 0}, 0},
  };
  for (const Case& c : cases) {
    clicks = 0;
    Down(c.down);
    EXPECT_EQ(button.IsPressed(), ui.Holder(0) == &button) << c.what;
    Up(c.up);
    EXPECT_EQ(clicks, c.clicks) << c.what;
    EXPECT_FALSE(button.IsPressed()) << c.what;
  }
  EXPECT_EQ(otherClicks, 0);

  // Made non-interactable while held.
  clicks = 0;
  Down(Vec2(0, 0));
  button.SetInteractable(false);
  EXPECT_FALSE(button.IsPressed());
  Up(Vec2(0, 0));
  EXPECT_EQ(clicks, 0);
  button.SetInteractable(true);

  // Covered by a panel that takes presses before the release.
  Down(Vec2(0, 0));
  SceneObject& panel = Make("Panel", Vec2(0, 0));
  panel.AddComponent<Image>(Sprite{}, Vec2(1080, 1920)).SetTakesPresses(true);
  Up(Vec2(0, 0));
  EXPECT_EQ(clicks, 0);
  world.Destroy(panel);
  world.RunFrame(1.0 / 60);

  // Losing the focus lets go of the button without a click.
  Down(Vec2(0, 0));
  world.GetInput().Queue({InputKind::FocusLost});
  world.RunFrame(1.0 / 60);
  EXPECT_FALSE(button.IsPressed());
  EXPECT_EQ(HolderName(), "none");
  EXPECT_EQ(clicks, 0);
}

TEST_F(UiTest, HiddenWhileHeldLetsGoSilently) {
  int clicks = 0;
  Button& button = MakeButton("Button", Vec2(0, 0), clicks);
  auto& log = button.Object().AddComponent<PointerLog>();
  Down(Vec2(0, 0));
  EXPECT_EQ(log.events, (std::vector<std::string>{"down0"}));
  button.Object().SetActive(false);
  EXPECT_EQ(HolderName(), "none");
  button.Object().SetActive(true);
  Up(Vec2(0, 0));
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(button.IsPressed());
  EXPECT_EQ(log.events, (std::vector<std::string>{"down0"}));
  EXPECT_TRUE(touch->events.empty());

  // An icon on top of its own button takes the press for it; when the icon
  // goes away the button (still enabled) is no longer pressed.
  SceneObject& icon = Make("Icon", Vec2(0, -600));
  Button& iconButton = icon.AddComponent<Button>();
  iconButton.AddListener([&clicks] { ++clicks; });
  Image& iconImage = icon.AddComponent<Image>(Sprite{"icon"}, Vec2(100, 100));
  iconImage.SetTakesPresses(true);
  Down(Vec2(0, -600));
  EXPECT_EQ(ui.Holder(0), &iconImage);
  EXPECT_TRUE(iconButton.IsPressed());
  iconImage.SetEnabled(false);
  EXPECT_FALSE(iconButton.IsPressed());
  Up(Vec2(0, -600));
  EXPECT_EQ(clicks, 0);
  // Enabled again, the icon clicks its button.
  iconImage.SetEnabled(true);
  Down(Vec2(0, -600));
  Up(Vec2(0, -600));
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, TopmostElementTakesThePress) {
  // Sibling order and depth decide; images take presses only when asked.
  //   Back   (0,0)     400 x 400, takes presses
  //     Child (100,0)  200 x 200, takes presses (on top of Back)
  //   Front  (150,0)   200 x 200, takes presses (on top of Back's child)
  //   Glass  (0,0)     1080 x 1920, an image that lets presses through
  //   Scaled (0,-600)  100 x 100 under a parent scaled x2
  //   Turned (300,600) 400 x 100 turned 90 degrees: tall, not wide
  //   Gone   (-300,600) 200 x 200 at zero scale
  auto takes = [this](const char* name, Vec2 pos, Vec2 size, SceneObject* parent = nullptr) -> SceneObject& {
    SceneObject& o = Make(name, pos, parent);
    o.AddComponent<Image>(Sprite{}, size).SetTakesPresses(true);
    return o;
  };
  SceneObject& back = takes("Back", {0, 0}, {400, 400});
  takes("Child", {100, 0}, {200, 200}, &back);
  takes("Front", {150, 0}, {200, 200});
  Make("Glass", {0, 0}).AddComponent<Image>(Sprite{}, Vec2(1080, 1920));
  SceneObject& big = Make("Big", {0, -600});
  big.SetLocalScale(Vec3(2, 2, 1));
  takes("Scaled", {0, 0}, {100, 100}, &big);
  takes("Turned", {300, 600}, {400, 100}).SetLocalEulerAngles(Vec3(0, 0, 90));
  takes("Gone", {-300, 600}, {200, 200}).SetLocalScale(Vec3(0, 0, 0));

  struct Case {
    Vec2 at;
    const char* expected;
  };
  const Case cases[] = {
      {{-150, 0}, "Back"},   {{20, 0}, "Child"},     {{120, 0}, "Front"},    {{240, 0}, "Front"},
      {{0, 190}, "Back"},    {{0, 300}, "Surface"},  {{90, -590}, "Scaled"}, {{110, -600}, "Surface"},
      {{300, 780}, "Turned"}, {{420, 600}, "Surface"}, {{-300, 600}, "Surface"},
  };
  for (const Case& c : cases) {
    const UiElement* e = ui.ElementAt(c.at);
    EXPECT_EQ(e ? e->Object().Name() : "none", c.expected) << c.at.x << "," << c.at.y;
  }

  // A canvas with a higher sort order lies over this one, whatever was made first.
  SceneObject& overlayObject = world.CreateObject("Overlay");
  overlayObject.AddComponent<Canvas>().SetSortOrder(1);
  takes("Card", {0, 0}, {100, 100}, &overlayObject);
  EXPECT_EQ(ui.ElementAt(Vec2(120, 0))->Object().Name(), "Front");
  EXPECT_EQ(ui.ElementAt(Vec2(-50, 0))->Object().Name(), "Card");
  canvas->SetSortOrder(2);
  EXPECT_EQ(ui.ElementAt(Vec2(-50, 0))->Object().Name(), "Back");
}

TEST_F(UiTest, DrawOrderListsVisibleElementsParentsFirst) {
  SceneObject& a = Make("A", {0, 0});
  a.AddComponent<Image>();
  a.AddComponent<Text>("label");
  Make("A1", {0, 0}, &a).AddComponent<Image>();
  Make("Hidden", {0, 0}, &a).AddComponent<Image>();
  Make("HiddenChild", {0, 0}, a.FindChild("Hidden")).AddComponent<Image>();
  a.FindChild("Hidden")->SetActive(false);
  Make("B", {0, 0}).AddComponent<Image>().SetEnabled(false);
  Make("C", {0, 0}).AddComponent<Text>("c");
  SceneObject& nested = Make("Nested", {0, 0});
  nested.AddComponent<Canvas>().SetSortOrder(-1);
  Make("InNested", {0, 0}, &nested).AddComponent<Image>();

  std::vector<UiDrawItem> items;
  ui.DrawOrder(items);
  std::vector<std::string> names;
  for (const UiDrawItem& item : items) names.push_back(item.element->Object().Name());
  EXPECT_EQ(names, (std::vector<std::string>{"InNested", "Surface", "A", "A", "A1", "C"}));
  EXPECT_EQ(items[0].canvas, nested.GetComponent<Canvas>());
  EXPECT_NE(dynamic_cast<Text*>(items[3].element), nullptr);
}

TEST_F(UiTest, FillAmountIsClampedOnEveryWrite) {
  Image& gauge = Make("Gauge", {0, 0}).AddComponent<Image>();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float written, read;
  } cases[] = {{0.25f, 0.25f}, {1.5f, 1}, {-0.2f, 0}, {1, 1}, {0, 0}, {nan, 0}};
  for (const auto& c : cases) {
    gauge.SetFillAmount(c.written);
    EXPECT_EQ(gauge.FillAmount(), c.read) << c.written;
  }
  // Filling by steps past the top stops at exactly 1, draining at exactly 0.
  gauge.SetFillAmount(0.9f);
  for (int i = 0; i < 5; ++i) gauge.SetFillAmount(gauge.FillAmount() + 0.6f * 0.02f * 10);
  EXPECT_EQ(gauge.FillAmount(), 1.0f);
  for (int i = 0; i < 20; ++i) gauge.SetFillAmount(gauge.FillAmount() - 0.3f * 0.2f);
  EXPECT_EQ(gauge.FillAmount(), 0.0f);
}

TEST_F(UiTest, CanvasFitsTheReferenceAreaIntoAnyWindow) {
  const struct {
    int width, height;
    float scale;
    Vec2 visible;
  } cases[] = {
      {540, 960, 0.5f, {1080, 1920}},
      {1080, 1920, 1, {1080, 1920}},
      {1080, 2340, 1, {1080, 2340}},
      {1920, 1080, 0.5625f, {1920 / 0.5625f, 1920}},
      {1125, 2436, 1125 / 1080.0f, {1080, 2436 / (1125 / 1080.0f)}},
  };
  for (const auto& c : cases) {
    ui.SetScreenSize(c.width, c.height);
    EXPECT_FLOAT_EQ(canvas->Scale(), c.scale) << c.width << "x" << c.height;
    EXPECT_NEAR(canvas->VisibleSize().x, c.visible.x, 1e-2f) << c.width << "x" << c.height;
    EXPECT_NEAR(canvas->VisibleSize().y, c.visible.y, 1e-2f) << c.width << "x" << c.height;
    // The window's top-left corner is the canvas's top-left; the centre is 0.
    const Vec2 corner = canvas->WindowToCanvas(Vec2(0, 0));
    EXPECT_NEAR(corner.x, -c.visible.x / 2, 1e-2f);
    EXPECT_NEAR(corner.y, c.visible.y / 2, 1e-2f);
    const Vec2 centre = canvas->WindowToCanvas(Vec2(c.width / 2.0f, c.height / 2.0f));
    EXPECT_NEAR(centre.x, 0, 1e-3f);
    EXPECT_NEAR(centre.y, 0, 1e-3f);
    const Vec2 back = canvas->CanvasToWindow(canvas->WindowToCanvas(Vec2(37, 901)));
    EXPECT_NEAR(back.x, 37, 1e-2f);
    EXPECT_NEAR(back.y, 901, 1e-2f);
  }
  // A window pixel near the bottom of the default desktop window maps onto the
  // sound button's place of the start screen.
  ui.SetScreenSize(540, 960);
  const Vec2 p = canvas->WindowToCanvas(Vec2(105, 930));
  EXPECT_FLOAT_EQ(p.x, -330);
  EXPECT_FLOAT_EQ(p.y, -900);
  // A canvas shown later takes the world's window size.
  SceneObject& later = world.CreateObject("Later");
  EXPECT_EQ(later.AddComponent<Canvas>().ScreenWidth(), 540);
}

TEST_F(UiTest, PointersAreRoutedEachOnItsOwn) {
  int clicks = 0;
  Button& button = MakeButton("Button", Vec2(0, -900), clicks);
  Down(Vec2(0, 500), 1);  // finger 1 holds the surface: the run goes on
  Down(Vec2(0, -900), 2);
  EXPECT_EQ(HolderName(1), "Surface");
  EXPECT_EQ(HolderName(2), "Button");
  Up(Vec2(0, -900), 2);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(touch->events, (std::vector<std::string>{"down1"}));
  Up(Vec2(0, -900), 1);  // released over the button: still the surface's
  EXPECT_EQ(touch->events, (std::vector<std::string>{"down1", "up1"}));
  EXPECT_EQ(clicks, 1);

  // Two fingers on one button: pressed until both lift, one click each.
  Down(Vec2(-50, -900), 3);
  Down(Vec2(50, -900), 4);
  Up(Vec2(50, -900), 4);
  EXPECT_TRUE(button.IsPressed());
  Up(Vec2(-50, -900), 3);
  EXPECT_FALSE(button.IsPressed());
  EXPECT_EQ(clicks, 3);

  // An up for a pointer nobody holds goes nowhere.
  Up(Vec2(0, 0), 7);
  EXPECT_EQ(touch->events.size(), 2u);
}

TEST_F(UiTest, ClickRunsEveryBoundOperationEvenIfOneHidesTheButton) {
  std::vector<std::string> ran;
  SceneObject& o = Make("Start", {0, 0});
  Button& button = o.AddComponent<Button>(Vec2(300, 300));
  button.AddListener([&] {
    ran.push_back("hide");
    o.SetActive(false);
  });
  button.AddListener([&] {
    ran.push_back("rebind");
    button.RemoveAllListeners();
  });
  button.AddListener([&] { ran.push_back("third"); });
  Down(Vec2(0, 0));
  Up(Vec2(0, 0));
  EXPECT_EQ(ran, (std::vector<std::string>{"hide", "rebind", "third"}));
  EXPECT_EQ(button.ListenerCount(), 0u);
}

TEST_F(UiTest, ColourAlphaAndFillTweens) {
  SceneObject& panelObject = Make("Panel", {0, 0});
  Image& panel = panelObject.AddComponent<Image>();
  panel.SetColor(Color(0, 0, 0, 100 / 255.0f));
  Text& label = Make("Label", {0, 0}).AddComponent<Text>("3 : 00");
  label.SetColor(Color(1, 0.5f, 0, 0));
  Image& gauge = Make("Gauge", {0, 0}).AddComponent<Image>();

  bool faded = false;
  TweenColor(panel, Color(0, 0, 0, 1), 1.0).SetEase(Ease::Linear).OnComplete([&] { faded = true; });
  TweenAlpha(label, 1, 1.0).SetEase(Ease::Linear);
  TweenFill(gauge, 0, 0.5).SetEase(Ease::Linear);
  world.RunFrames(30);
  EXPECT_NEAR(panel.Alpha(), (100 / 255.0f + 1) / 2, 1e-3f);
  EXPECT_NEAR(label.Alpha(), 0.5f, 1e-3f);
  EXPECT_EQ(label.GetColor().g, 0.5f);  // an alpha tween leaves the rest alone
  EXPECT_NEAR(gauge.FillAmount(), 0, 1e-4f);
  EXPECT_FALSE(faded);
  world.RunFrames(31);
  EXPECT_TRUE(faded);
  EXPECT_EQ(panel.GetColor(), Color(0, 0, 0, 1));

  // The element's object is the target: killing it by target ends the tween.
  Tween t = TweenAlpha(panel, 0, 1.0);
  world.Tweens().KillTarget(&panelObject);
  EXPECT_FALSE(t.IsActive());

  // A tween outliving its element component alone stops writing to it.
  TweenAlpha(label, 0, 1.0);
  world.Destroy(label);
  world.RunFrames(70);
  EXPECT_EQ(world.Tweens().Count(), 0u);
}

}  // namespace
}  // namespace platform
