#pragma once
// Releases an aircraft at a random height between two markers every 5 to 15 seconds.
#include <memory>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"

namespace eng {
class Prefab;
}  // namespace eng

namespace dichroma {

class creatAirCraft : public eng::Component {
 public:
  std::shared_ptr<eng::Prefab> airCraft;  // the aircraft template
  eng::Handle<eng::Object> DownPos;       // lowest release height (its y)
  eng::Handle<eng::Object> UpPos;         // highest release height (its y)
  eng::Handle<eng::Object> close;         // release x and z
  float interval = 0;                     // seconds until the next release (first: editor)

 protected:
  void Update() override;
  void FixedUpdate() override;
};

}  // namespace dichroma
