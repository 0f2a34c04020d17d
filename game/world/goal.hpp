#pragma once
// The end of a story level: the character creeps on at 0.1, the result is saved and the
// completion panel shown.
#include "engine/core/component.hpp"

namespace eng {
class Collider2D;
}

namespace dichroma {

class Goal : public eng::Component {
 public:
  void OnTriggerEnter2D(eng::Collider2D& other) override;
};

}  // namespace dichroma
