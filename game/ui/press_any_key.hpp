#pragma once
// The title screen: waits for any key or touch, then shows the menu proper.
#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"

namespace eng {
class Object;
class Text;
}  // namespace eng

namespace dichroma {

class PressAnyKey : public eng::Component {
 public:
  bool isSet = false;
  // ---- authored ----
  eng::Handle<eng::Object> press;
  eng::Handle<eng::Object> menu;
  eng::Handle<eng::Object> tile;
  // Caption of the start button: "新游戏" for a new player, else "继续".
  eng::Handle<eng::Text> continue1;

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace dichroma
