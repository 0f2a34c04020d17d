#include "engine/ui/button.hpp"

#include "engine/core/runtime.hpp"
#include "engine/ui/ui_system.hpp"

namespace eng {

void Button::Press() {
  if (!IsInteractable()) return;
  onClick.Invoke();
  if (!onClickCalls.empty()) UiCalls::InvokeAll(onClickCalls);
  if (auto* ui = runtime().Get<UISystem>()) ui->onClick.Invoke(*this);
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::Register(TypeRegistry& reg) {
  auto b = reg.Component<Button>("Button");
  AddFields(b);
  b.Field("onClickCalls", &Button::onClickCalls);
}

}  // namespace eng
