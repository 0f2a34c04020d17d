/*
 * Tracks pressed and hovered state and maps it to a tint on the target graphic, recomputed by
 * UpdateLook after each change.
 */
#include "engine/ui/selectable.hpp"

namespace eng {

void Selectable::SetInteractable(bool on) {
  if (on == interactable_) return;
  interactable_ = on;
  if (!on) pressed_ = false;
  UpdateLook();
}

void Selectable::Awake() {
  if (targetGraphic.Empty()) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() { UpdateLook(); }

void Selectable::OnDisable() {
  pressed_ = hovered_ = false;
  // Set directly, since UpdateLook does nothing for a disabled component.
  if (Graphic* g = targetGraphic.Get()) g->SetTint(Color::White());
}

void Selectable::UpdateLook() {
  Graphic* g = targetGraphic.Get();
  if (!g || !isActiveAndEnabled()) return;
  // Disabled wins over pressed, and pressed over hovered.
  g->SetTint(!interactable_ ? disabledColor : pressed_ ? pressedColor : hovered_ ? highlightedColor : normalColor);
}

void Selectable::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  pressed_ = true;
  UpdateLook();
}

void Selectable::OnPointerUp(PointerEventData&) {
  // No interactable check here, so a release clears the press regardless.
  pressed_ = false;
  UpdateLook();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  hovered_ = true;
  UpdateLook();
}

void Selectable::OnPointerExit(PointerEventData&) {
  hovered_ = false;
  UpdateLook();
}

}  // namespace eng
