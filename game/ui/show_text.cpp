#include "game/ui/show_text.hpp"

namespace dichroma {

// kind name, dismissing input action, on-screen button
TutorialHint::Kind ShowText::KindAt(size_t i) {
  switch (i) {
    case 0: return {"1", "Jump", "UIManager/jump", &isHelp1};
    case 1: return {"2", "Switch", "UIManager/switch", &isHelp2};
    default: return {"3", "Switch", "UIManager/switch", &isHelp3};
  }
}

}  // namespace dichroma
