#pragma once
// Base of the controls (Button, Toggle, Slider): the interactable flag and the colour
// tint of the target graphic for the normal, hover, pressed and disabled looks. A control
// whose component is disabled, or that is not interactable, ignores pointers; a
// non-interactable one is drawn dimmed.
#include "engine/core/component.hpp"
#include "engine/core/registry.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/pointer_handlers.hpp"

namespace eng {

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
 public:
  // Tinted for the looks; the first Graphic on the same object when not set.
  Handle<Graphic> targetGraphic;
  Color normalColor = Color::White();
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  bool interactable() const { return interactable_; }
  void SetInteractable(bool on);
  // Interactable, enabled and active: takes clicks and drags.
  bool IsInteractable() const { return interactable_ && isActiveAndEnabled(); }
  bool isPressed() const { return pressed_; }
  bool isHovered() const { return hovered_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;

 protected:
  void UpdateLook();
  template <class T>
  static TypeBuilder<T>& AddFields(TypeBuilder<T>& b) {
    return b.template Field<bool>("interactable", &Selectable::interactable_)
        .template Field<Handle<Graphic>>("targetGraphic", &Selectable::targetGraphic)
        .template Field<Color>("normalColor", &Selectable::normalColor)
        .template Field<Color>("highlightedColor", &Selectable::highlightedColor)
        .template Field<Color>("pressedColor", &Selectable::pressedColor)
        .template Field<Color>("disabledColor", &Selectable::disabledColor);
  }

 private:
  bool interactable_ = true;
  bool pressed_ = false;
  bool hovered_ = false;
};

}  // namespace eng
