#include "engine/ui/module.hpp"

#include "engine/core/registry.hpp"
#include "engine/core/runtime.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/pointer_down_trigger.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"
#include "engine/ui/ui_overlay_system.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_system.hpp"

namespace eng::ui {

void RegisterTypes(TypeRegistry& reg) {
  Canvas::Register(reg);
  UIRect::Register(reg);
  Image::Register(reg);
  Text::Register(reg);
  Button::Register(reg);
  Toggle::Register(reg);
  Slider::Register(reg);
  PointerDownTrigger::Register(reg);
}

void Install(Runtime& rt) {
  if (rt.Get<UISystem>()) return;
  UISystem& ui = rt.AddSystem<UISystem>(rt);
  rt.AddSystem<UIOverlaySystem>(ui);
}

}  // namespace eng::ui
