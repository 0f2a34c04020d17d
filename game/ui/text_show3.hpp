#pragma once
// Tutorial hint trigger with four kinds; 3 jump, the others switch.
#include "game/ui/tutorial_hint.hpp"

namespace dichroma {

class textShow3 : public TutorialHint {
 protected:
  size_t KindCount() const override { return 4; }
  Kind KindAt(size_t i) override;

 private:
  bool isHelp1 = false;
  bool isHelp2 = false;
  bool isHelp3 = false;
  bool isHelp4 = false;
};

}  // namespace dichroma
