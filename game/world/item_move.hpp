#pragma once
// A mover: its animator stays off until the character enters the trigger, then plays the
// authored state "itemMove". Logs the name of every object that enters.
#include "engine/core/component.hpp"

namespace eng {
class Animator;
class Collider2D;
}  // namespace eng

namespace dichroma {

class ItemMove : public eng::Component {
 public:
  void OnEnable() override;
  void OnTriggerEnter2D(eng::Collider2D& other) override;

 private:
  eng::Animator* anim = nullptr;
  bool enabledOnce = false;
};

}  // namespace dichroma
