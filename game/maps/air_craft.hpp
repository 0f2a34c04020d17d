#pragma once
// One aircraft: drawn behind (6 in 10) or in front of the scenery, flies left, expires.
#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"

namespace eng {
class SpriteRenderer;
}

namespace dichroma {

class AirCraft : public eng::Component {
 public:
  float scale = 1;      // uniform scale (editor)
  float moveSpeed = 1;  // units per second
  eng::Handle<eng::SpriteRenderer> Sprite;
  float aliveTime = 0;  // seconds to live (editor)

 protected:
  void OnEnable() override;
  void FixedUpdate() override;

 private:
  bool enabledOnce_ = false;
};

}  // namespace dichroma
