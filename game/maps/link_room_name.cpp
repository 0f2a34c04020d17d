/*
 * Picks a link room by the numbers in its template name. HyphenNumbers cuts out the digit runs,
 * FormatSpeed writes the wanted speed in the same form, and ChooseLinkRoom compares the two as
 * text before falling back to the smallest numeric distance.
 */
#include "game/maps/link_room_name.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/core/object_template.hpp"
#include "engine/core/runtime.hpp"

namespace dichroma {

std::vector<std::string> HyphenNumbers(const std::string& name) {
  // Same matches as the pattern "(?<=-)[0-9]*": at every position right after a hyphen,
  // the (possibly empty) run of digits there.
  std::vector<std::string> out;
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] != '-') continue;
    size_t j = i + 1;
    while (j < name.size() && name[j] >= '0' && name[j] <= '9') ++j;
    // For a hyphen at the very end, i + 1 equals the size, which substr accepts, giving an empty
    // run.
    out.push_back(name.substr(i + 1, j - i - 1));
  }
  return out;
}

std::string FormatSpeed(float speed) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, speed, std::chars_format::fixed);
  return std::string(buf, r.ptr);
}

namespace {
const std::string& NameOf(const eng::Prefab& p) { return p.root.name; }

bool ParseLength(const std::vector<std::string>& nums, float& out) {
  // On failure out keeps its old value, so callers must go by the result, not the length.
  if (nums.size() < 2 || nums[1].empty()) return false;
  out = std::strtof(nums[1].c_str(), nullptr);
  return true;
}
}  // namespace

LinkRoomChoice ChooseLinkRoom(const std::vector<std::shared_ptr<eng::Prefab>>& rooms, float speed) {
  LinkRoomChoice c;
  const std::string want = FormatSpeed(speed);
  for (auto& r : rooms) {
    if (!r) continue;
    auto nums = HyphenNumbers(NameOf(*r));
    // Compared as text: "010" does not equal "10" here, yet has distance 0 in the search below.
    if (!nums.empty() && nums[0] == want) {
      c.room = r;
      c.exact = true;
      c.hasLength = ParseLength(nums, c.length);
      return c;
    }
  }
  // No room for this speed (a fractional speed never matches): the nearest speed serves.
  float best = std::numeric_limits<float>::infinity();
  for (auto& r : rooms) {
    if (!r) continue;
    auto nums = HyphenNumbers(NameOf(*r));
    if (nums.empty() || nums[0].empty()) continue;
    const float d = std::fabs(std::strtof(nums[0].c_str(), nullptr) - speed);
    // Strictly less, so for speed 7.5 with rooms for 7 and 8, both 0.5 away, the earlier in the
    // list stays.
    if (d < best) {
      best = d;
      c.room = r;
      c.hasLength = ParseLength(nums, c.length);
    }
  }
  // Without a current runtime the choice is still returned, just not logged.
  if (auto* rt = eng::Runtime::CurrentOrNull()) {
    if (c.room)
      rt->log().Warning("no link room for speed " + want + "; using the nearest, \"" + NameOf(*c.room) + "\"");
    else
      rt->log().Error("no link room for speed " + want + ": none of " + std::to_string(rooms.size()) +
                      " link rooms names a speed");
  }
  return c;
}

}  // namespace dichroma
