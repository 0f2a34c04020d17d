#include "engine/ui/module.hpp"

#include "engine/anim/animation_properties.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/runtime.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/focus_scope.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/pointer_down_trigger.hpp"
#include "engine/ui/scroll_rect.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"
#include "engine/ui/ui_overlay_system.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_system.hpp"
#include "engine/ui/vertical_layout_group.hpp"

namespace eng::ui {

namespace {

// Colour channels of the first Graphic (Image, Text) of an animated object: a menu fades
// in with "alpha" (or "color.a"), a hint blinks with "color.r". Text renders again when
// its RGB changes; alpha only changes how it is drawn.
void RegisterAnimatedColor() {
  struct Channel {
    const char* property;
    float Color::*member;
  };
  static constexpr Channel kChannels[] = {{"alpha", &Color::a},
                                          {"color.r", &Color::r},
                                          {"color.g", &Color::g},
                                          {"color.b", &Color::b},
                                          {"color.a", &Color::a}};
  for (const Channel& ch : kChannels) {
    float Color::*member = ch.member;
    AnimationProperties::Register(ch.property, [member](Object& o, float v) {
      auto* g = o.GetComponent<Graphic>();
      if (!g) return false;
      g->color.*member = v;
      return true;
    });
  }
}

}  // namespace

void RegisterTypes(TypeRegistry& reg) {
  // the animation handlers are process-wide: added once however many runtimes register
  [[maybe_unused]] static const bool animated = (RegisterAnimatedColor(), true);
  Canvas::Register(reg);
  UIRect::Register(reg);
  Image::Register(reg);
  Text::Register(reg);
  Button::Register(reg);
  Toggle::Register(reg);
  Slider::Register(reg);
  PointerDownTrigger::Register(reg);
  VerticalLayoutGroup::Register(reg);
  FocusScope::Register(reg);
  ScrollRect::Register(reg);
}

void Install(Runtime& rt) {
  if (rt.Get<UISystem>()) return;
  UISystem& ui = rt.AddSystem<UISystem>(rt);
  rt.AddSystem<UIOverlaySystem>(ui);
}

}  // namespace eng::ui
