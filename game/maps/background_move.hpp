#pragma once
// Drifts a background layer slowly along its own left.
#include "engine/core/component.hpp"

namespace dichroma {

class BackgroundMove : public eng::Component {
 public:
  // Units per second.
  static constexpr float MoveSpeed = 0.01f;

 protected:
  void FixedUpdate() override;
};

}  // namespace dichroma
