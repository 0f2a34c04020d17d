/*
 * Drives the registered animators in the order they were first enabled, choosing game or real time
 * for each.
 */
#include "engine/anim/animation_system.hpp"

#include <algorithm>

#include "engine/anim/animator.hpp"
#include "engine/core/runtime.hpp"

namespace eng {

void AnimationSystem::Add(Animator& a) { animators_.emplace_back(&a); }

void AnimationSystem::AfterUpdate() {
  const Time& time = rt_.time();
  // Animators enabled by an event during this pass join next frame.
  const size_t n = animators_.size();
  bool dead = false;
  for (size_t i = 0; i < n; ++i) {
    // Fetched by index because an event fired in Advance may enable new animators and so grow the
    // vector.
    Animator* a = animators_[i].Get();
    if (!a) {
      dead = true;
      continue;
    }
    if (!a->isActiveAndEnabled() || a->destroyed()) continue;
    a->Advance(a->updateMode == AnimatorUpdateMode::UnscaledTime ? time.unscaledDeltaTime() : time.deltaTime());
  }
  // Erased after the loop so that indices hold while it runs.
  if (dead) std::erase_if(animators_, [](const Handle<Animator>& h) { return !h; });
}

}  // namespace eng
