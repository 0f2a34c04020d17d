#pragma once
// Base of the UI elements that draw something (Image, Text). The drawn colour is color
// times the tint that a button, switch or slider sets for its pressed/disabled looks.
#include <SDL_rect.h>
#include <SDL_render.h>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace eng {

class Graphic : public Component {
 public:
  Color color = Color::White();
  // Takes pointers: hit-tested, and blocks elements drawn below it.
  bool raycastTarget = true;

  Color tint() const { return tint_; }
  void SetTint(Color c) { tint_ = c; }
  Color drawColor() const { return color * tint_; }

  // Draw into dst: where the element's rect lands on screen (pixels, top-left origin)
  // after the transform scales of the element and its parents. zoom: those scales
  // multiplied ((1, 1) without any; dst is the laid-out rect times zoom about the pivots).
  // scale: pixels per canvas unit.
  virtual void DrawGraphic(SDL_Renderer* r, const SDL_FRect& dst, float scale, Vec2 zoom) = 0;
  // A scene's load: make ready what drawing into dst will need (no transform scales).
  virtual void PrepareGraphic(SDL_Renderer* r, const SDL_FRect& dst) {
    (void)r;
    (void)dst;
  }
  // After every element of the scene was prepared: free what only preparing needed.
  virtual void AfterPrepare() {}

 private:
  Color tint_ = Color::White();
};

}  // namespace eng
