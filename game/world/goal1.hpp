#pragma once
// The end of the story: stops the character, saves the result, unlocks the endless mode,
// shows the closing message with the death count and, 1 s of game time later, keepOn.
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/routine.hpp"

namespace eng {
class Collider2D;
class Object;
class Text;
}  // namespace eng

namespace dichroma {

class Goal1 : public eng::Component {
 public:
  eng::Handle<eng::Object> Boy;
  eng::Handle<eng::Object> pauseButton;
  eng::Handle<eng::Object> keepOn;
  eng::Handle<eng::Object> showLevel;
  eng::Handle<eng::Text> tips;

  void OnTriggerEnter2D(eng::Collider2D& other) override;

  // The closing message for a death count.
  static std::string TipsText(int deathCount);

 private:
  eng::Routine keepon();
};

}  // namespace dichroma
