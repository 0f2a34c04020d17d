#pragma once
// A value between minValue and maxValue, set by pressing and dragging along the slider's
// rect. The fill rect (child) stretches from the start to the value and the handle rect
// sits at the value. onValueChanged gets the new value whenever it changes, also when set
// from code, and not when set to the value it already has.
#include "engine/ui/event.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/ui_rect.hpp"

namespace eng {

class Slider : public Selectable, public IDragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;  // values rounded to integers
  Direction direction = Direction::LeftToRight;
  Handle<UIRect> fillRect;
  Handle<UIRect> handleRect;
  Event<float> onValueChanged;

  float value() const { return value_; }
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  // 0..1 between minValue and maxValue.
  float normalizedValue() const;
  void SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * Clamp01(t)); }

  void Start() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;

  static void Register(TypeRegistry& reg);

 private:
  float Clamped(float v) const;
  void SetFromPointer(const PointerEventData& e);
  void UpdateVisuals();
  float value_ = 0;
};

}  // namespace eng
