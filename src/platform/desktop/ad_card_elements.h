#pragma once
// The simulated ad network's card as UI draw entries, laid out by
// ad_card_layout.h, drawn over every canvas.
#include "platform/desktop/simulated_ad_network.h"
#include "platform/math.h"
#include "platform/ui_draw_list.h"

namespace platform {

// Appends the card to `out` (nothing when it is not visible). The entries have
// no canvas: the renderer maps them with the draw target's own size.
void AppendAdCard(const AdCardState& card, Vec2 visibleCanvasSize, UiDrawList& out);

}  // namespace platform
