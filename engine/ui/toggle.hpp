#pragma once
// An on/off switch. A click flips it. onValueChanged gets the new state whenever it
// changes, also when set from code, and not when set to the value it already has.
#include "engine/ui/event.hpp"
#include "engine/ui/selectable.hpp"

namespace eng {

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  // Shown (enabled) while on: the check mark or the knob of the "on" side.
  Handle<Graphic> graphic;
  Event<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  void Start() override;
  void OnPointerClick(PointerEventData& e) override;

  static void Register(TypeRegistry& reg);

 private:
  void UpdateGraphic();
  bool isOn_ = false;
};

}  // namespace eng
