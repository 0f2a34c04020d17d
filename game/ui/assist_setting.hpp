#pragma once
// The assist switches of the settings panel, beside the audio ones: "coyote time" (a jump
// still counts as one from the ground for a moment after running off a ledge). Off unless
// the player turns it on. Kept in the preference store, apart from the save record, and
// written at once on each change.
#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"

namespace eng {
class Toggle;
}

namespace dichroma {

class AssistSetting : public eng::Component {
 public:
  // The coyote-time switch.
  eng::Handle<eng::Toggle> coyoteTime;

 protected:
  void Awake() override;
};

}  // namespace dichroma
