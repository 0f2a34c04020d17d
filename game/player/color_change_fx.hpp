#pragma once
// On each colour-change effect object: its animation calls Finish at its end.
#include "engine/core/component.hpp"

namespace dichroma {

class ColorChangeFX : public eng::Component {
 public:
  // Hides the effect object.
  void Finish();
};

}  // namespace dichroma
