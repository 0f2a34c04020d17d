#pragma once
// Moves its object (a camera, usually) after a target in the late per-frame phase:
// target's drawn position + offset (where an interpolated body is seen, not its last
// physics step), smoothed by a critically damped spring.
#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"

namespace eng {

class FollowCamera : public Component {
 public:
  Handle<Object> target;
  // The usual camera depth; depth does not change an orthographic view.
  Vec3 offset{0, 0, -10};
  float smoothTime = 0.125f;  // seconds; 0 follows exactly
  Vec3 velocity{};            // carried by the smoothing

  void SetTarget(Object* t) { target = t; }
  // Jump onto the target at once (scene start, revival) and stop any drift.
  void Snap();

  void LateUpdate() override;
};

}  // namespace eng
