#pragma once
// A clickable control: onClick runs when a pointer goes down and up on it, when it has the
// keyboard focus and Enter, Space or the gamepad's A goes down, or when one of its shortcut
// keys goes down while its panel is the open one (focus_scope.hpp). Not while it is
// disabled or not interactable.
#include <SDL_keycode.h>

#include <string>
#include <vector>

#include "engine/ui/event.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/ui_calls.hpp"

namespace eng {

class Button : public Selectable, public IPointerClickHandler {
 public:
  Event<> onClick;
  // Operations bound in content, run after the handlers added by code.
  std::vector<PersistentCall> onClickCalls;
  // SDL key names ("R") that press it while its panel has the keys.
  std::vector<std::string> shortcuts;

  const std::vector<SDL_Keycode>& shortcutCodes();
  void Awake() override;

  // A click from code (the keyboard submit uses it too); nothing when not interactable.
  void Press();
  void OnPointerClick(PointerEventData& e) override;

  static void Register(TypeRegistry& reg);

 private:
  std::vector<SDL_Keycode> shortcutCodes_;
  size_t shortcutsResolved_ = 0;
};

}  // namespace eng
