#pragma once
// Launches the character up with the configured spring force and speeds it up by the
// force's horizontal part until it lands (at least 0.3 s later).
#include "engine/core/component.hpp"

namespace eng {
class Animator;
class Collider2D;
}  // namespace eng

namespace dichroma {

class Spring : public eng::Component {
 public:
  void OnEnable() override;
  void OnTriggerEnter2D(eng::Collider2D& other) override;

 private:
  eng::Animator* anim = nullptr;
};

}  // namespace dichroma
