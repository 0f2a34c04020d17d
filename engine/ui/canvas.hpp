#pragma once
// Root of a screen-space UI tree. Its rectangle is the whole screen, measured in canvas
// units scaled from a reference resolution: with matchWidthOrHeight 0.5 a screen of twice
// the reference size has a scale factor of 2, and a wider screen blends the width and
// height ratios logarithmically (so a 2400x1080 phone is about 2147x966 units).
// Canvases draw after the world, lower sortingOrder first, each in hierarchy order.
#include "engine/core/component.hpp"
#include "engine/core/logical_screen.hpp"
#include "engine/core/math.hpp"

namespace eng {

class TypeRegistry;

class Canvas : public Component {
 public:
  Vec2 referenceResolution = kLogicalSize;
  float matchWidthOrHeight = 0.5f;  // 0: scale by width, 1: by height
  int sortingOrder = 0;

  // Canvas units -> pixels on a screen of this size (pixels).
  float ScaleFactor(Vec2 screenPixels) const;
  // Size in canvas units on a screen of this size, and on the current screen.
  Vec2 SizeFor(Vec2 screenPixels) const;
  Vec2 size() const;
  Rect rect() const {
    Vec2 s = size();
    return {0, 0, s.x, s.y};
  }
  // Screen pixels (bottom-left origin) -> canvas units.
  Vec2 ScreenToCanvas(Vec2 screenPixels, Vec2 screenSize) const;

  // True when no canvas sits above this one (nested canvases draw with their parent).
  bool isRootCanvas() const;
  // Screen size used for layout queries: the last one the UI system saw, else the input's.
  Vec2 screenSize() const;

  void OnEnable() override;
  void OnDisable() override;

  static void Register(TypeRegistry& reg);

 private:
  friend class UISystem;
  unsigned long order_ = 0;  // registration sequence, tie-break in one sortingOrder
};

}  // namespace eng
