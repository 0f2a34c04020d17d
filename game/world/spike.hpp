#pragma once
// A touch spike: toggles between solid (tint alpha 1, collider on) and ghost (alpha 0.4,
// collider off) once per touch that lies in the lower 60 % of the left half of the screen.
// It starts opposite to its authored alphaEqualsOne; a normal spike never toggles.
#include "engine/core/component.hpp"

namespace eng {
class Collider2D;
class SpriteRenderer;
}  // namespace eng

namespace dichroma {

class Spike : public eng::Component {
 public:
  // Solid state (true = solid); inverted once when first enabled.
  bool alphaEqualsOne = false;
  bool isNormal = false;

  void OnEnable() override;
  void Update() override;

  // The touch region shared with the colour-change effect: x below half the width in
  // pixels (rounded down), y below 0.6 of the height.
  static bool InToggleRegion(float x, float y, int screenWidth, int screenHeight);

 private:
  void SetAlphaAndCollision(bool& flag);

  eng::SpriteRenderer* sprite = nullptr;
  eng::Collider2D* coll = nullptr;
  bool isChange = true;
  bool enabledOnce = false;
};

}  // namespace dichroma
