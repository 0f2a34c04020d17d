#include "game/flow/config_info.hpp"

#include "game/core/record_members.hpp"

namespace eng {

namespace {
using dichroma::ConfigInfo;
using dichroma::Member;
constexpr auto kSpeed = Member("Speed", &ConfigInfo::Speed);
constexpr auto kGravity = Member("Gravity", &ConfigInfo::Gravity);
constexpr auto kSpringForce = Member("SpringForce", &ConfigInfo::SpringForce);
constexpr auto kBump = Member("Bump", &ConfigInfo::Bump);
constexpr auto kBumpTime = Member("BumpTime", &ConfigInfo::BumpTime);
}  // namespace

bool FieldTraits<ConfigInfo>::Read(const json& v, ConfigInfo& o, LoadContext& ctx, std::string& err) {
  return dichroma::ReadRecord(v, o, ctx, err, "(Speed, Gravity, SpringForce, Bump, BumpTime)", kSpeed, kGravity,
                              kSpringForce, kBump, kBumpTime);
}

json FieldTraits<ConfigInfo>::Write(const ConfigInfo& c) {
  return dichroma::WriteRecord(c, kSpeed, kGravity, kSpringForce, kBump, kBumpTime);
}

}  // namespace eng
