/*
 * Compares the screen's proportions once, at creation, so a later change of size has no effect.
 */
#include "shell/in_game_scaler.h"

#include "platform/scene_object.h"
#include "platform/ui_system.h"
#include "platform/world.h"

void InGameScaler::OnCreate() {
  const platform::UiSystem* ui = GetWorld().Service<platform::UiSystem>();
  if (!ui) return;
  // Converted before dividing, as integers would give 0: 1080 x 2400 yields 0.45 and is scaled.
  const float aspect = static_cast<float>(ui->ScreenWidth()) / static_cast<float>(ui->ScreenHeight());
  // Exactly 1:2 (1080 x 2160) still fits the normal layout.
  if (aspect < 0.5f) {
    Object().SetLocalScale(platform::Vec3(iPhoneXScale, iPhoneXScale, 1));
    scale = iPhoneXScale;
  }
}
