/*
 * Finds the image and the scene loader at creation, then plays a fade sequence on the first frame
 * whose completion releases the next scene. The loader is looked up by object name, so that object
 * must already exist when this component is created.
 */
#include "shell/quillon_splash.h"

#include "platform/scene_object.h"
#include "platform/ui_image.h"
#include "platform/ui_tween.h"
#include "platform/world.h"
#include "shell/async_scene_transfer.h"

void QuillonSplash::OnCreate() {
  platform::World& world = GetWorld();
  image = Object().GetComponent<platform::Image>();
  platform::SceneObject* holder = world.Find("SceneTransfer");
  sceneTransfer = holder ? holder->GetComponent<AsyncSceneTransfer>() : nullptr;
  if (!image) world.GetLog().Write("QuillonSplash: no Image on '" + Object().Name() + "'");
  if (!sceneTransfer) world.GetLog().Write("QuillonSplash: no AsyncSceneTransfer on an object named 'SceneTransfer'");
}

void QuillonSplash::OnFirstFrame() {
  if (!image) return;
  // Starts transparent so the logo doesn't flash before the fade; the tweens change only the
  // alpha.
  image->SetColor(platform::Color(1, 1, 1, 0));
  // No ease is set: both fades take the tween default.
  platform::Sequence fade = GetWorld().Tweens().NewSequence();
  // The completion calls back into this component: end with its object.
  fade.SetTarget(&Object());
  fade.Append(platform::TweenAlpha(*image, 1, 1.0));
  // Appended steps run one after another: fade in from 0 to 1 s, delay until 2 s, fade out until 3
  // s, then the callback.
  fade.Append(platform::TweenAlpha(*image, 0, 1.0).SetDelay(1.0).OnComplete([this] { OnAnimComplete(); }));
}

void QuillonSplash::OnAnimComplete() {
  if (sceneTransfer) sceneTransfer->Transfer();
}
