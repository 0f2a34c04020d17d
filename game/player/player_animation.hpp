#pragma once
// Feeds the character's animator each frame: "speed" (absolute horizontal velocity),
// "velocityY" (signed), "jump" and "ground" from the movement component.
#include "engine/core/component.hpp"

namespace eng {
class Animator;
class Rigidbody2D;
}  // namespace eng

namespace dichroma {

class PlayerMovement;

class PlayerAnimation : public eng::Component {
 public:
  void OnEnable() override;
  void Update() override;

 private:
  void Find();

  eng::Animator* anim = nullptr;
  eng::Rigidbody2D* rb = nullptr;
  PlayerMovement* controller = nullptr;
  bool found = false;
};

}  // namespace dichroma
