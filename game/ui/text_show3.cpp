#include "game/ui/text_show3.hpp"

namespace dichroma {

// kind name, dismissing input action, on-screen button
TutorialHint::Kind textShow3::KindAt(size_t i) {
  switch (i) {
    case 0: return {"1", "Switch", "UIManager/switch", &isHelp1};
    case 1: return {"2", "Switch", "UIManager/switch", &isHelp2};
    case 2: return {"3", "Jump", "UIManager/jump", &isHelp3};
    default: return {"4", "Switch", "UIManager/switch", &isHelp4};
  }
}

}  // namespace dichroma
