#pragma once
// What the player sees at the moment of death, before the death panel comes up: a hit
// flash at the character that grows and fades, and a short shake of the camera. Runs on
// real time, so it plays the same whatever the time scale.
#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"

namespace eng {
class Object;
class SpriteRenderer;
}  // namespace eng

namespace dichroma {

class PlayerMovement;

class DeathFX : public eng::Component {
 public:
  // The flash: a child with a sprite, inactive until a death.
  eng::Handle<eng::Object> hit;
  float hitSeconds = 0.4f;   // real seconds the flash lasts
  float hitScale = 2.2f;     // size it grows to (from 0.6)
  float shakeUnits = 0.18f;  // camera shake at its start, world units
  float shakeSeconds = 0.3f;

  void Awake() override;
  void Update() override;

 private:
  PlayerMovement* player = nullptr;
  eng::SpriteRenderer* hitSprite = nullptr;
  bool wasDead = false;
  float age = -1;  // real seconds since the death; below 0: no flash playing
};

}  // namespace dichroma
