/*
 * Forwards its draw pass to the UI system, which must outlive it.
 */
#include "engine/ui/ui_overlay_system.hpp"

#include "engine/ui/ui_system.hpp"

namespace eng {

void UIOverlaySystem::Draw(DrawContext& ctx) { ui_.DrawOverlay(ctx); }

}  // namespace eng
