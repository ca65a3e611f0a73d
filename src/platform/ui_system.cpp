/*
 * Keeps the shown canvases and the current pointer holds, and answers both drawing and hit testing
 * from one walk over the visible elements. Because DrawOrder and ElementAt share that walk, what
 * looks topmost is also what takes the press. PointerDown records a hold on the element found,
 * PointerUp ends it through Release, and ElementGone removes holds on elements that vanish in
 * between. Listeners run in the middle of these steps and may change the scene, so the holds are
 * updated before each call out.
 */
#include "platform/ui_system.h"

#include <algorithm>
#include <memory>

#include "platform/scene_object.h"
#include "platform/ui_button.h"
#include "platform/ui_canvas.h"
#include "platform/ui_element.h"
#include "platform/ui_pointer_surface.h"

namespace platform {

namespace {

// Visits the visible elements under `object` in draw order. Objects carrying
// a canvas of their own (other than the root) are left to that canvas.
template <class Fn>
void VisitVisible(const Canvas& canvas, const SceneObject& object, Fn& fn) {
  // Ends the walk for the whole subtree, since no child of an inactive object is active in the
  // hierarchy.
  if (!object.ActiveInHierarchy()) return;
  if (&object != &canvas.Object()) {
    const Canvas* own = object.GetComponent<Canvas>();
    // Only an enabled nested canvas cuts the walk; the elements under a disabled one still belong
    // to the outer canvas.
    if (own && own->Enabled()) return;
  }
  for (const auto& c : object.Components()) {
    auto* e = dynamic_cast<UiElement*>(c.get());
    if (e && e->IsActiveAndEnabled()) fn(canvas, *e);
  }
  for (const SceneObject* child : object.Children()) VisitVisible(canvas, *child, fn);
}

}  // namespace

UiSystem& InstallUi(World& world) {
  UiSystem& ui = world.AddService(std::make_unique<UiSystem>());
  world.SetPointerRouter(&ui);
  return ui;
}

void UiSystem::SetScreenSize(int width, int height) {
  screenWidth_ = width;
  screenHeight_ = height;
  for (Canvas* c : canvases_) c->SetScreenSize(width, height);
}

void UiSystem::CanvasShown(Canvas& canvas) {
  // The serial is given once, so a canvas hidden and shown again keeps its place among equals:
  // with serials 1 and 2, re-showing the first appends it last here, yet it still sorts first.
  if (canvas.serial_ == 0) canvas.serial_ = nextSerial_++;
  canvas.SetScreenSize(screenWidth_, screenHeight_);
  if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end()) canvases_.push_back(&canvas);
}

void UiSystem::CanvasHidden(Canvas& canvas) {
  canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), &canvas), canvases_.end());
}

std::vector<Canvas*> UiSystem::SortedCanvases() const {
  std::vector<Canvas*> sorted = canvases_;
  std::sort(sorted.begin(), sorted.end(), [](const Canvas* a, const Canvas* b) {
    if (a->SortOrder() != b->SortOrder()) return a->SortOrder() < b->SortOrder();
    return a->serial_ < b->serial_;
  });
  return sorted;
}

void UiSystem::DrawOrder(std::vector<UiDrawItem>& out) const {
  out.clear();
  auto collect = [&out](const Canvas& canvas, UiElement& e) { out.push_back({&canvas, &e}); };
  for (const Canvas* canvas : SortedCanvases()) VisitVisible(*canvas, canvas->Object(), collect);
}

UiElement* UiSystem::ElementAt(Vec2 canvasPoint) const {
  UiElement* top = nullptr;
  UiElement* surface = nullptr;
  auto test = [&](const Canvas& canvas, UiElement& e) {
    if (!e.TakesPresses()) return;
    if (dynamic_cast<PointerSurface*>(&e)) {
      // Kept apart from `top`, so even a surface visited last loses to any ordinary element that
      // was hit. Among several surfaces the last visited wins.
      surface = &e;
      return;
    }
    Vec2 local;
    // Elements arrive bottom first, so each hit replaces the one beneath it.
    if (canvas.CanvasToLocal(e.Object(), canvasPoint, local) && e.ContainsLocal(local)) top = &e;
  };
  for (const Canvas* canvas : SortedCanvases()) VisitVisible(*canvas, canvas->Object(), test);
  return top ? top : surface;
}

UiElement* UiSystem::Holder(int pointerId) const {
  for (const Hold& h : holds_) {
    if (h.pointerId == pointerId) return h.element;
  }
  return nullptr;
}

Button* UiSystem::ButtonOf(UiElement& element) {
  // The element itself counts even when disabled; other buttons on its object must be active and
  // enabled.
  if (auto* b = dynamic_cast<Button*>(&element)) return b;
  for (const auto& c : element.Object().Components()) {
    auto* b = dynamic_cast<Button*>(c.get());
    if (b && b->IsActiveAndEnabled()) return b;
  }
  return nullptr;
}

void UiSystem::Forward(UiElement& holder, const PointerEvent& e, bool down) {
  // A listener may add components to the object; walk a snapshot.
  std::vector<Component*> listeners;
  for (const auto& c : holder.Object().Components()) listeners.push_back(c.get());
  for (Component* c : listeners) {
    // Checked at each listener's turn, so one disabled by an earlier listener is skipped.
    if (!c->IsActiveAndEnabled()) continue;
    if (down) {
      c->OnPointerDown(e);
    } else {
      c->OnPointerUp(e);
    }
  }
}

void UiSystem::PointerDown(const PointerEvent& e) {
  // A second down without an up in between: the first press is abandoned.
  for (size_t i = 0; i < holds_.size(); ++i) {
    if (holds_[i].pointerId == e.pointerId) {
      // The old holder still hears an up, carrying the new press's event, but cannot click.
      Release(i, e, false);
      break;
    }
  }
  UiElement* target = ElementAt(e.position);
  if (!target) return;
  Button* button = ButtonOf(*target);
  // A count rather than a flag: two fingers on one button make 2, and lifting one leaves it at 1,
  // still pressed.
  if (button) ++button->pressCount_;
  // Recorded before the listeners run, so that one hiding the element right away lets ElementGone
  // find and drop the hold.
  holds_.push_back({e.pointerId, target, button});
  Forward(*target, e, true);
}

void UiSystem::PointerUp(const PointerEvent& e) {
  for (size_t i = 0; i < holds_.size(); ++i) {
    if (holds_[i].pointerId == e.pointerId) {
      Release(i, e, !e.cancelled);
      return;
    }
  }
}

void UiSystem::Release(size_t holdIndex, const PointerEvent& e, bool mayClick) {
  // Drop the hold before any call-in runs: listeners may press, hide or
  // destroy, all of which touch the list of holds.
  const Hold hold = holds_[holdIndex];
  holds_.erase(holds_.begin() + static_cast<std::ptrdiff_t>(holdIndex));
  if (hold.button) --hold.button->pressCount_;
  // Taken before Forward, because a listener may destroy the button and leave the raw pointer
  // dangling.
  const std::weak_ptr<void> buttonLife = hold.button ? hold.button->LifeToken() : std::weak_ptr<void>();
  Forward(*hold.element, e, false);
  if (!mayClick || !hold.button || buttonLife.expired()) return;
  Button& button = *hold.button;
  if (!button.IsActiveAndEnabled() || !button.Interactable()) return;
  // Tested afresh at the release point, after the listeners have run: sliding off the button, or
  // something now covering it, prevents the click.
  UiElement* under = ElementAt(e.position);
  if (under && ButtonOf(*under) == &button) button.Click();
}

void UiSystem::ElementGone(UiElement& element) {
  for (size_t i = 0; i < holds_.size();) {
    Hold& h = holds_[i];
    if (h.button == &element) {
      // If only the button goes, the hold stays: the element still hears its up, and Release finds
      // nothing to click.
      h.button = nullptr;
    }
    if (h.element == &element) {
      if (h.button) --h.button->pressCount_;
      holds_.erase(holds_.begin() + static_cast<std::ptrdiff_t>(i));
      // The erase moved the next hold into slot `i`, so the index must not advance.
      continue;
    }
    ++i;
  }
}

}  // namespace platform
