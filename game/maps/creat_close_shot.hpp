#pragma once
// One row of close-up scenery pieces at random gaps, drifting left as a whole.
#include <memory>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"

namespace eng {
class Prefab;
}  // namespace eng

namespace dichroma {

class creatCloseShot : public eng::Component {
 public:
  eng::Handle<eng::Object> zero;                      // where the row starts
  std::vector<std::shared_ptr<eng::Prefab>> grids;    // pieces to pick from
  std::vector<eng::Handle<eng::Object>> willDestory;  // the laid pieces, in order
  int roomsNum = 5;                                   // pieces in the row
  float len = 6;                                      // gap before the next piece; redrawn (5-11 first, then 2-15)
  float moveSpeed = 1;                                // drift, units per second
  eng::Vec3 nowPosition{};

 protected:
  void Awake() override;
  void FixedUpdate() override;
};

}  // namespace dichroma
