#pragma once
// Base of clip kinds (the payload of a TimelineClip). Game code derives its clip kinds
// from it, or from BehaviourClip<B> when the clip is just a template behaviour, and
// registers them with TimelineRegistry::RegisterClip.
#include <memory>
#include <string>

#include "engine/timeline/playable_behaviour.hpp"

namespace eng {

class ClipAsset {
 public:
  virtual ~ClipAsset() = default;
  // A fresh behaviour for one playing of the timeline, normally a copy of the clip's
  // template behaviour, so authored values are never changed by playing. nullptr: the
  // clip runs nothing.
  virtual std::unique_ptr<PlayableBehaviour> CreateBehaviour() const = 0;
  std::string kindName;  // registered clip kind, set by the loader
};

}  // namespace eng
