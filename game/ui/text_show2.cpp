#include "game/ui/text_show2.hpp"

namespace dichroma {

// kind name, dismissing input action, on-screen button
TutorialHint::Kind textShow2::KindAt(size_t i) {
  switch (i) {
    case 0: return {"1", "Switch", "UIManager/switch", &isHelp1};
    default: return {"2", "Switch", "UIManager/switch", &isHelp2};
  }
}

}  // namespace dichroma
