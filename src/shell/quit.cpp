/*
 * Turns an Escape press into a queued quit event.
 */
#include "shell/quit.h"

#include "platform/input.h"
#include "platform/world.h"

void Quit::OnFrame() {
  platform::Input& input = GetWorld().GetInput();
  if (input.KeyDown("Escape")) input.Queue({platform::InputKind::Quit});
}
