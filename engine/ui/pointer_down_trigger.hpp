#pragma once
// Forwards pointer-down on its element to code: game code adds handlers to onPointerDown
// (the on-screen jump and switch halves of the screen use one).
#include "engine/core/component.hpp"
#include "engine/ui/event.hpp"
#include "engine/ui/pointer_handlers.hpp"

namespace eng {

class TypeRegistry;

class PointerDownTrigger : public Component, public IPointerDownHandler {
 public:
  Event<PointerEventData&> onPointerDown;
  void OnPointerDown(PointerEventData& e) override { onPointerDown.Invoke(e); }

  static void Register(TypeRegistry& reg);
};

}  // namespace eng
