/*
 * Converts a RangedFloat to and from its two-number JSON object, putting the key at fault into the
 * error.
 */
#include "game/audio/ranged_float.hpp"

#include "engine/core/registry_fields.hpp"

namespace eng {

bool FieldTraits<dichroma::RangedFloat>::Read(const json& v, dichroma::RangedFloat& o, LoadContext&, std::string& err) {
  if (!v.is_object()) {
    err = "expected {\"minValue\": number, \"maxValue\": number}";
    return false;
  }
  double lo = 0, hi = 0;
  auto mn = v.find("minValue");
  auto mx = v.find("maxValue");
  if (mn == v.end() || !detail::ReadNumber(*mn, lo, err)) {
    // An absent key skips ReadNumber, so an err that came in empty is still empty and becomes
    // "missing".
    err = "/minValue: " + (err.empty() ? std::string("missing") : err);
    return false;
  }
  if (mx == v.end() || !detail::ReadNumber(*mx, hi, err)) {
    err = "/maxValue: " + (err.empty() ? std::string("missing") : err);
    return false;
  }
  // Assigned after both reads succeed, so a failed read leaves o unchanged.
  o.minValue = static_cast<float>(lo);
  o.maxValue = static_cast<float>(hi);
  return true;
}

json FieldTraits<dichroma::RangedFloat>::Write(const dichroma::RangedFloat& r) {
  return json{{"minValue", r.minValue}, {"maxValue", r.maxValue}};
}

}  // namespace eng
