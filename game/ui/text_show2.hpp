#pragma once
// Tutorial hint trigger with two kinds, both switch.
#include "game/ui/tutorial_hint.hpp"

namespace dichroma {

class textShow2 : public TutorialHint {
 protected:
  size_t KindCount() const override { return 2; }
  Kind KindAt(size_t i) override;

 private:
  bool isHelp1 = false;
  bool isHelp2 = false;
};

}  // namespace dichroma
