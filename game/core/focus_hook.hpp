#pragma once
// A component's reaction to the window losing or regaining focus (a phone sending the
// game to the background), chained in front of the platform's focus callback for the
// component's life. Whoever was there before (the program's own flush) still hears every
// change first. Chain it in the creation step and unchain it when destroyed.
#include <functional>

#include "engine/core/handle.hpp"
#include "engine/core/platform.hpp"

namespace dichroma {

template <class T>
struct FocusHook {
  std::function<void(bool)> previous;
  const T* owner;
  eng::Handle<T> target;

  void operator()(bool focused) const {
    if (previous) previous(focused);
    if (T* t = target.Get()) t->OnFocusChanged(focused);
  }

  static void Chain(eng::Platform* platform, T* owner) {
    if (platform) platform->onFocusChanged = FocusHook{std::move(platform->onFocusChanged), owner, owner};
  }
  // Unhooks when ours is still the front of the chain; a hook of a gone component that
  // someone chained after is inert (its handle is dead).
  static void Unchain(eng::Platform* platform, const T* owner) {
    if (!platform) return;
    if (auto* hook = platform->onFocusChanged.template target<FocusHook>(); hook && hook->owner == owner) {
      auto previous = std::move(hook->previous);
      platform->onFocusChanged = std::move(previous);
    }
  }
};

}  // namespace dichroma
