/*
 * Turns clicks into one Press, which runs the button's own handlers, then its content-bound calls,
 * then the UI system's click event. Shortcut names are turned into key codes once and cached.
 */
#include "engine/ui/button.hpp"

#include <SDL_keyboard.h>

#include "engine/core/registry_fields.hpp"
#include "engine/core/runtime.hpp"
#include "engine/ui/ui_system.hpp"

namespace eng {

void Button::Press() {
  // Checked once, so a handler that disables the button does not stop the later steps.
  if (!IsInteractable()) return;
  onClick.Invoke();
  if (!onClickCalls.empty()) UiCalls::InvokeAll(onClickCalls);
  if (auto* ui = runtime().Get<UISystem>()) ui->onClick.Invoke(*this);
}

void Button::Awake() {
  Selectable::Awake();
  shortcutCodes();
}

const std::vector<SDL_Keycode>& Button::shortcutCodes() {
  if (shortcutsResolved_ != shortcuts.size()) {
    shortcutCodes_.clear();
    for (const auto& name : shortcuts) {
      const SDL_Keycode k = SDL_GetKeyFromName(name.c_str());
      if (k == SDLK_UNKNOWN)
        runtime().log().Warning("Button \"" + object().name() + "\": unknown shortcut key \"" + name + "\"");
      else shortcutCodes_.push_back(k);
    }
    // Counts names rather than codes found, so an unknown key is not warned about again on each
    // call.
    shortcutsResolved_ = shortcuts.size();
  }
  return shortcutCodes_;
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::Register(TypeRegistry& reg) {
  auto b = reg.Component<Button>("Button");
  AddFields(b);
  b.Field("onClickCalls", &Button::onClickCalls).Field("shortcuts", &Button::shortcuts);
}

}  // namespace eng
