#pragma once
// Tutorial hint trigger with up to three kinds; 1 jump, 2 and 3 switch.
#include "game/ui/tutorial_hint.hpp"

namespace dichroma {

class ShowText : public TutorialHint {
 protected:
  size_t KindCount() const override { return 3; }
  Kind KindAt(size_t i) override;

 private:
  bool isHelp1 = false;
  bool isHelp2 = false;
  bool isHelp3 = false;
};

}  // namespace dichroma
