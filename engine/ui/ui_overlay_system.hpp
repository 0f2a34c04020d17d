#pragma once
// The overlay pass (drawOrder 200, after the canvases): the UI system's immediate-mode
// labels.
#include "engine/core/system.hpp"

namespace eng {

class UISystem;

class UIOverlaySystem : public System {
 public:
  explicit UIOverlaySystem(UISystem& ui) : ui_(ui) {}
  void Draw(DrawContext& ctx) override;
  int drawOrder() const override { return 200; }

 private:
  UISystem& ui_;
};

}  // namespace eng
