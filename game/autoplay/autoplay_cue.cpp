/*
 * Turns a cue's authored action and speeds into what the autoplayer asks for, and keeps the list
 * of enabled cues. Awake parses the speeds once and logs bad text, while the action is parsed
 * again at every Kind call. Enabling and disabling add and remove the cue's raw pointer in the
 * shared list.
 */
#include "game/autoplay/autoplay_cue.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/runtime.hpp"

namespace dichroma {

AutoplayCue::Action AutoplayCue::ParseAction(const std::string& s) {
  if (s == "jump") return Action::Jump;
  if (s == "airjump") return Action::AirJump;
  if (s == "red") return Action::BeRed;
  if (s == "blue") return Action::BeBlue;
  return Action::Invalid;
}

bool AutoplayCue::ParseSpeeds(const std::string& s, std::vector<float>& out, std::string& why) {
  out.clear();
  size_t i = 0;
  while (i < s.size()) {
    size_t end = s.find(',', i);
    if (end == std::string::npos) end = s.size();
    std::string item = s.substr(i, end - i);
    item.erase(0, item.find_first_not_of(" \t"));
    item.erase(item.find_last_not_of(" \t") + 1);
    char* stop = nullptr;
    const float v = std::strtof(item.c_str(), &stop);
    if (item.empty() || *stop != '\0' || !std::isfinite(v) || v <= 0) {
      why = "\"" + item + "\" is not a positive speed";
      return false;
    }
    out.push_back(v);
    // Steps past the comma: "10, 9" gives "10", then " 9" trimmed to "9". A trailing comma ends
    // the loop and is accepted, but an empty item before a comma is an error.
    i = end + 1;
  }
  return true;
}

AutoplayCue::Action AutoplayCue::Kind() const { return ParseAction(action); }

bool AutoplayCue::AppliesAt(float baseSpeed) const {
  if (speedList_.empty()) return true;
  return std::any_of(speedList_.begin(), speedList_.end(), [&](float v) { return std::fabs(v - baseSpeed) < 0.01f; });
}

void AutoplayCue::Awake() {
  const std::string where = "AutoplayCue \"" + object().name() + "\"";
  if (Kind() == Action::Invalid)
    runtime().log().Error(where + ": unknown action \"" + action +
                          "\" (jump, airjump, red or blue); the step is skipped");
  std::string why;
  if (!ParseSpeeds(speeds, speedList_, why)) {
    runtime().log().Error(where + ": bad speeds \"" + speeds + "\": " + why + "; the step is skipped");
    // Matches no known action, so Kind returns Invalid and the autoplayer passes over this cue,
    // whatever speeds were parsed before the error.
    action = "invalid";
  }
}

void AutoplayCue::OnEnable() {
  if (std::find(enabled_.begin(), enabled_.end(), this) == enabled_.end()) enabled_.push_back(this);
}

void AutoplayCue::OnDisable() { std::erase(enabled_, this); }

}  // namespace dichroma
