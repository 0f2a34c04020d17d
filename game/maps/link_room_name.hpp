#pragma once
// Link room templates are named with two numbers after hyphens: the speed the room is
// made for, then its length in world units ("link-10-30": speed 10, 30 units long).
#include <memory>
#include <string>
#include <vector>

namespace eng {
class Prefab;
}  // namespace eng

namespace dichroma {

// Every digit run that directly follows a hyphen, empty runs included ("a--7" -> "", "7").
std::vector<std::string> HyphenNumbers(const std::string& name);
// A speed as plain decimal text with no trailing zeros: 10 -> "10", 7.5 -> "7.5".
std::string FormatSpeed(float speed);

struct LinkRoomChoice {
  std::shared_ptr<eng::Prefab> room;  // null when the list has no usable room
  float length = 0;
  bool hasLength = false;  // the name carried a second number
  bool exact = false;      // the first number equals the formatted speed
};
// The first room whose first hyphen-number equals FormatSpeed(speed). With no exact match,
// the room whose speed is nearest (first of equals), with a warning in the game's log.
LinkRoomChoice ChooseLinkRoom(const std::vector<std::shared_ptr<eng::Prefab>>& rooms, float speed);

}  // namespace dichroma
