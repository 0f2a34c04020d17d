#pragma once
// Layout of a UI element inside its parent's rectangle, in canvas units (1920x1080 at the
// reference resolution; origin bottom-left, y up). Anchors are fractions of the parent
// rectangle; sizeDelta is what the element adds to the anchored span, so with both anchors
// at one point it is the element's size, and with anchors (0,0)-(1,1) and sizeDelta (0,0)
// the element fills its parent (a full-screen backdrop).
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace eng {

class Canvas;
class TypeRegistry;

class UIRect : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};       // 0..1 of the element's own size
  Vec2 anchoredPosition{0, 0};  // pivot offset from the anchor reference point
  Vec2 sizeDelta{100, 100};

  // The element's rectangle inside a parent rectangle (both in canvas units).
  static Rect Compute(const Rect& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 anchoredPosition,
                      Vec2 sizeDelta);
  Rect Compute(const Rect& parent) const {
    return Compute(parent, anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta);
  }
  // Current rectangle in canvas units, composed up to the canvas (objects without a
  // UIRect take their parent's rectangle). Without a canvas above: relative to a
  // reference-size screen.
  Rect rect() const;
  Vec2 size() const {
    Rect r = rect();
    return {r.w, r.h};
  }
  // Sets sizeDelta so the element is this size with its current anchors.
  void SetSize(Vec2 size);
  Canvas* canvas() const;

  static void Register(TypeRegistry& reg);
};

}  // namespace eng
