/*
 * Keeps an on/off flag and enables or disables a graphic to match it. SetIsOn updates the graphic
 * before raising the event, so listeners find both in the new state. A click goes through SetIsOn
 * and afterwards raises the UI system's own click event.
 */
#include "engine/ui/toggle.hpp"

#include "engine/core/registry_fields.hpp"
#include "engine/core/runtime.hpp"
#include "engine/ui/ui_system.hpp"

namespace eng {

void Toggle::SetIsOn(bool on) {
  if (on == isOn_) return;
  isOn_ = on;
  UpdateGraphic();
  onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  UpdateGraphic();
}

void Toggle::Start() { UpdateGraphic(); }

void Toggle::OnPointerClick(PointerEventData&) {
  if (!IsInteractable()) return;
  SetIsOn(!isOn_);
  if (auto* ui = runtime().Get<UISystem>()) ui->onClick.Invoke(*this);
}

void Toggle::UpdateGraphic() {
  if (Graphic* g = graphic.Get(); g && g->enabled() != isOn_) g->SetEnabled(isOn_);
}

void Toggle::Register(TypeRegistry& reg) {
  auto b = reg.Component<Toggle>("Toggle");
  AddFields(b).Field("isOn", &Toggle::isOn_).Field("graphic", &Toggle::graphic);
}

}  // namespace eng
