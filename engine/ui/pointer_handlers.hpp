#pragma once
// Interfaces a component implements to take pointer events on its UI element. The UI
// system hit-tests each pointer against the elements and sends the event to the nearest
// object, from the hit element up its parents, whose enabled components implement it.
#include "engine/ui/pointer_event_data.hpp"

namespace eng {

// Finger or mouse button went down on the element.
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};

// The finger that went down on the element lifted (wherever it is now).
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};

// Down and up on the same element.
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};

// The finger that went down on the element moved (every frame it is held and moves).
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};

// The mouse came over or left the element (desktop hover looks).
class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& e) = 0;
};

class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& e) = 0;
};

}  // namespace eng
