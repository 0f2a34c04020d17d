#include "engine/ui/button.hpp"

namespace eng {

void Button::Press() {
  if (!IsInteractable()) return;
  onClick.Invoke();
  if (!onClickCalls.empty()) UiCalls::InvokeAll(onClickCalls);
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::Register(TypeRegistry& reg) {
  auto b = reg.Component<Button>("Button");
  AddFields(b);
  b.Field("onClickCalls", &Button::onClickCalls);
}

}  // namespace eng
