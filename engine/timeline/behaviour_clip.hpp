#pragma once
// A clip kind that is nothing but a template behaviour: each playing gets a field-by-field
// copy of `behaviour` (its copy constructor).
#include <memory>

#include "engine/timeline/clip_asset.hpp"

namespace eng {

template <class B>
class BehaviourClip : public ClipAsset {
 public:
  B behaviour;
  std::unique_ptr<PlayableBehaviour> CreateBehaviour() const override { return std::make_unique<B>(behaviour); }
};

}  // namespace eng
