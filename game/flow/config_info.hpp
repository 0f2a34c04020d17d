#pragma once
// One speed setting of the "GameConfig" list: running speed and the physics that go with it.
#include <string>

#include "engine/core/math.hpp"
#include "engine/core/registry.hpp"
#include "game/core/record_members.hpp"

namespace dichroma {

class ConfigInfo {
 public:
  // Running speed in world units per second (whole numbers: 10, 9, 8...).
  float Speed = 0;
  // Gravity scale of the character while airborne.
  float Gravity = 0;
  // Push given by a spring.
  eng::Vec2 SpringForce{0, 0};
  // Running speed while slowed down by a speed bump.
  float Bump = 0;
  // Duration of that slowdown, seconds.
  float BumpTime = 0;

  // The members as the speed list file names them.
  static constexpr auto Members() {
    return std::tuple{Member("Speed", &ConfigInfo::Speed), Member("Gravity", &ConfigInfo::Gravity),
                      Member("SpringForce", &ConfigInfo::SpringForce), Member("Bump", &ConfigInfo::Bump),
                      Member("BumpTime", &ConfigInfo::BumpTime)};
  }
};

}  // namespace dichroma

namespace eng {
// {"Speed": 10, "Gravity": 3, "SpringForce": [0, 18], "Bump": 4, "BumpTime": 0.5}
template <>
struct FieldTraits<dichroma::ConfigInfo> {
  static const char* Name() { return "ConfigInfo"; }
  static bool Read(const json& v, dichroma::ConfigInfo& o, LoadContext& ctx, std::string& err);
  static json Write(const dichroma::ConfigInfo& c);
};
}  // namespace eng
