#include "engine/ui/button.hpp"

namespace eng {

void Button::Press() {
  if (!IsInteractable()) return;
  onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::Register(TypeRegistry& reg) {
  auto b = reg.Component<Button>("Button");
  AddFields(b);
}

}  // namespace eng
