#pragma once
// A clickable control: onClick runs when a pointer goes down and up on it, or when Enter
// is pressed while it is the selected control. Not while it is disabled or not interactable.
#include "engine/ui/event.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/ui_calls.hpp"

namespace eng {

class Button : public Selectable, public IPointerClickHandler {
 public:
  Event<> onClick;
  // Operations bound in content, run after the handlers added by code.
  std::vector<PersistentCall> onClickCalls;

  // A click from code (the keyboard submit uses it too); nothing when not interactable.
  void Press();
  void OnPointerClick(PointerEventData& e) override;

  static void Register(TypeRegistry& reg);
};

}  // namespace eng
