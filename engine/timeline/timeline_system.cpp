/*
 * Steps the enabled directors each frame with scaled or unscaled time, skipping those in manual
 * mode. Directors may be added or removed from inside Advance, so the list only grows or gets null
 * holes during the loop and is compacted afterwards.
 */
#include "engine/timeline/timeline_system.hpp"

#include <algorithm>

#include "engine/core/runtime.hpp"
#include "engine/timeline/playable_director.hpp"

namespace eng {

void TimelineSystem::AfterUpdate() {
  const double game = rt_.time().deltaTime();
  const double real = rt_.time().unscaledDeltaTime();
  iterating_ = true;
  // By index: directors enabled by a handler join at the end and run this frame.
  for (size_t i = 0; i < directors_.size(); ++i) {
    PlayableDirector* d = directors_[i];
    if (!d) continue;
    switch (d->timeUpdateMode) {
      case DirectorUpdateMode::GameTime: d->Advance(game); break;
      case DirectorUpdateMode::UnscaledGameTime: d->Advance(real); break;
      case DirectorUpdateMode::Manual: break;
    }
  }
  iterating_ = false;
  if (holes_) {
    directors_.erase(std::remove(directors_.begin(), directors_.end(), nullptr), directors_.end());
    holes_ = false;
  }
}

void TimelineSystem::Add(PlayableDirector* d) {
  if (std::find(directors_.begin(), directors_.end(), d) == directors_.end()) directors_.push_back(d);
}

void TimelineSystem::Remove(PlayableDirector* d) {
  auto it = std::find(directors_.begin(), directors_.end(), d);
  if (it == directors_.end()) return;
  // Erasing here would shift later directors down under the running index: removing entry 1 while
  // i is 1 would move entry 2 into its place and the loop would skip it.
  if (iterating_) {
    *it = nullptr;
    holes_ = true;
  } else {
    directors_.erase(it);
  }
}

size_t TimelineSystem::directorCount() const {
  return static_cast<size_t>(std::count_if(directors_.begin(), directors_.end(), [](auto* d) { return d != nullptr; }));
}

}  // namespace eng
