#pragma once
// The short colour-change effect at the character for a touch in the lower left of the
// screen (left half, below 0.6 of the height): turn-blue first, then turn-red, alternating;
// one effect per touch, re-armed when the touch ends.
#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"

namespace eng {
class Object;
class TypeRegistry;
}  // namespace eng

namespace dichroma {

class FXChange : public eng::Component {
 public:
  eng::Handle<eng::Object> charaIn;
  eng::Handle<eng::Object> turnBlueFX;
  eng::Handle<eng::Object> turnRedFX;

  void OnEnable() override;
  void Update() override;

 private:
  // Which effect comes next: true = turn blue.
  bool isInner = true;
  // Armed: the next qualifying touch may start an effect.
  bool isChange = true;
  bool enabledOnce = false;
};

}  // namespace dichroma
