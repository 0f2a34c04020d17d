#pragma once
// Stretches its interface image to the full screen (size in pixels).
#include "engine/core/component.hpp"

namespace dichroma {

class ImageProcess : public eng::Component {
 protected:
  void Awake() override;
};

}  // namespace dichroma
