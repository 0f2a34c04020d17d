#pragma once
// Timeline clip kind of one dialog line: each playing gets a copy of its template behaviour.
#include <memory>

#include "engine/timeline/clip_asset.hpp"
#include "game/ui/dialog_behaviour.hpp"

namespace dichroma {

class DialogClip : public eng::ClipAsset {
 public:
  dichroma::DialogBehaviour DialogBehaviour;

  std::unique_ptr<eng::PlayableBehaviour> CreateBehaviour() const override {
    return std::make_unique<dichroma::DialogBehaviour>(DialogBehaviour);
  }
};

}  // namespace dichroma
