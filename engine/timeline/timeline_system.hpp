#pragma once
// Advances every enabled PlayableDirector once per frame in the AfterUpdate phase (after
// the per-frame calls, before routines and late calls), by each director's update mode.
#include <cstddef>
#include <vector>

#include "engine/core/system.hpp"

namespace eng {

class PlayableDirector;
class Runtime;

class TimelineSystem : public System {
 public:
  explicit TimelineSystem(Runtime& rt) : rt_(rt) {}
  void AfterUpdate() override;
  // By the director when enabled / disabled.
  void Add(PlayableDirector* d);
  void Remove(PlayableDirector* d);
  size_t directorCount() const;

 private:
  Runtime& rt_;
  std::vector<PlayableDirector*> directors_;
  bool iterating_ = false;
  bool holes_ = false;  // removed during iteration, compacted after
};

}  // namespace eng
