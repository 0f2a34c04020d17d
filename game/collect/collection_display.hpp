#pragma once
// Shows the character's stored mid-air jumps in its child text "Value".
#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"

namespace eng {
class Text;
}

namespace dichroma {

class PlayerMovement;

class CollectionDisplay : public eng::Component {
 public:
  eng::Handle<eng::Text> valueText;
  eng::Handle<PlayerMovement> player;

  void UpdateValue(int value);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  int subscription_ = 0;  // id in the character's UpdateJumpTimes, 0 when none
};

}  // namespace dichroma
