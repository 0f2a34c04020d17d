/*
 * Maps a value in a range to a position along the element and back. Pointer input becomes a
 * fraction of the rect, while UpdateVisuals turns the value's fraction into anchors for the fill
 * and handle. Both flip the fraction for the reversed directions, which keeps the handle under the
 * pointer.
 */
#include "engine/ui/slider.hpp"

#include <cmath>

#include "engine/core/registry_fields.hpp"
#include "engine/ui/canvas.hpp"

namespace eng {

float Slider::Clamped(float v) const {
  // The bounds may be authored in either order, but std::clamp needs the lower one first.
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0;
  // A descending range works too: from 10 to 0, a value of 7.5 gives -2.5 / -10 = 0.25.
  return Clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::SetValue(float v) {
  v = Clamped(v);
  if (v == value_) return;
  value_ = v;
  // Visuals are updated before the event, so handlers see the slider in its new state.
  UpdateVisuals();
  onValueChanged.Invoke(v);
}

void Slider::SetValueWithoutNotify(float v) {
  value_ = Clamped(v);
  UpdateVisuals();
}

void Slider::Start() {
  // Brings an authored value into range without raising onValueChanged.
  value_ = Clamped(value_);
  UpdateVisuals();
}

void Slider::OnPointerDown(PointerEventData& e) {
  // The base call records the press that OnDrag later requires.
  Selectable::OnPointerDown(e);
  if (IsInteractable()) SetFromPointer(e);
}

void Slider::OnDrag(PointerEventData& e) {
  if (IsInteractable() && isPressed()) SetFromPointer(e);
}

void Slider::SetFromPointer(const PointerEventData& e) {
  auto* self = GetComponent<UIRect>();
  Canvas* canvas = object().GetComponentInParent<Canvas>();
  if (!self || !canvas) return;
  const Rect r = self->rect();
  const Vec2 p = canvas->ScreenToCanvas(e.position, canvas->screenSize());
  const bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
  float t = horizontal ? (r.w > 0 ? (p.x - r.x) / r.w : 0) : (r.h > 0 ? (p.y - r.y) / r.h : 0);
  // Right to left, a rect at x 100 with width 200 and a pointer at 150 gives 0.25, flipped to
  // 0.75.
  if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) t = 1 - t;
  SetNormalizedValue(t);
}

void Slider::UpdateVisuals() {
  const float t = normalizedValue();
  const bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
  const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  // That 0.75 flips back to 0.25 here, so the fill spans 0.25 to 1 and the handle sits at 0.25.
  const float at = reversed ? 1 - t : t;
  if (UIRect* f = fillRect.Get()) {
    if (horizontal) {
      f->anchorMin = {reversed ? at : 0, 0};
      f->anchorMax = {reversed ? 1 : at, 1};
    } else {
      f->anchorMin = {0, reversed ? at : 0};
      f->anchorMax = {1, reversed ? 1 : at};
    }
  }
  if (UIRect* h = handleRect.Get()) {
    if (horizontal) {
      h->anchorMin = {at, 0};
      h->anchorMax = {at, 1};
    } else {
      h->anchorMin = {0, at};
      h->anchorMax = {1, at};
    }
  }
}

void Slider::Register(TypeRegistry& reg) {
  auto b = reg.Component<Slider>("Slider");
  AddFields(b)
      .Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("wholeNumbers", &Slider::wholeNumbers)
      .Field("direction", &Slider::direction)
      .Field("value", &Slider::value_)
      .Field("fillRect", &Slider::fillRect)
      .Field("handleRect", &Slider::handleRect);
}

}  // namespace eng
