#pragma once
// Advances every enabled Animator once per frame, between the per-frame calls and the
// routines, with the frame's game time (or real time for unscaled animators).
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/system.hpp"

namespace eng {

class Animator;
class Runtime;

class AnimationSystem : public System {
 public:
  explicit AnimationSystem(Runtime& rt) : rt_(rt) {}
  // Called by an Animator when first enabled; destroyed animators drop out by themselves.
  void Add(Animator& a);
  void AfterUpdate() override;
  size_t animatorCount() const { return animators_.size(); }

 private:
  Runtime& rt_;
  std::vector<Handle<Animator>> animators_;  // in order of first enable
};

}  // namespace eng
