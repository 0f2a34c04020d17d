#pragma once
// One step of a stored solution: an action the autoplayer takes when the character
// passes this object's x. Map modules, link rooms and tutorial tracks carry them (a
// Tiled point object of class "AutoplayCue" with the properties below).
//
//   action  "jump"     jump now, or at the next landing when in the air here
//           "airjump"  jump again in the air: only when the character is in the air here
//                      after a jump or a spring, with a mid-air jump in stock and none
//                      spent since it left the ground; else the step is dropped
//           "red"      be red: switch only when the character is blue
//           "blue"     be blue: switch only when the character is red
//   speeds  base speeds the step applies to, "10,9" (empty: every speed)
#include <string>
#include <vector>

#include "engine/core/component.hpp"

namespace dichroma {

class AutoplayCue : public eng::Component {
 public:
  enum class Action { Jump, AirJump, BeRed, BeBlue, Invalid };

  std::string action;
  std::string speeds;

  Action Kind() const;
  // Whether the step applies at this base speed (units per second).
  bool AppliesAt(float baseSpeed) const;

  // The cues enabled in the running scenes, in enable order.
  static const std::vector<AutoplayCue*>& Enabled() { return enabled_; }

  static Action ParseAction(const std::string& s);
  // "10, 9" -> {10, 9}; false and why on a bad list.
  static bool ParseSpeeds(const std::string& s, std::vector<float>& out, std::string& why);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::vector<float> speedList_;
  static inline std::vector<AutoplayCue*> enabled_;
};

}  // namespace dichroma
