#pragma once
// A range of floats authored as {"minValue": a, "maxValue": b}; audio events draw a
// uniform value from it for each play.
#include <string>

#include "engine/core/registry.hpp"

namespace dichroma {

struct RangedFloat {
  float minValue = 0;
  float maxValue = 0;
};

}  // namespace dichroma

namespace eng {

template <>
struct FieldTraits<dichroma::RangedFloat> {
  static const char* Name() { return "RangedFloat"; }
  static bool Read(const json& v, dichroma::RangedFloat& o, LoadContext&, std::string& err) {
    if (!v.is_object()) { err = "expected {\"minValue\": number, \"maxValue\": number}"; return false; }
    double lo = 0, hi = 0;
    auto mn = v.find("minValue");
    auto mx = v.find("maxValue");
    if (mn == v.end() || !detail::ReadNumber(*mn, lo, err)) { err = "/minValue: " + (err.empty() ? std::string("missing") : err); return false; }
    if (mx == v.end() || !detail::ReadNumber(*mx, hi, err)) { err = "/maxValue: " + (err.empty() ? std::string("missing") : err); return false; }
    o.minValue = static_cast<float>(lo);
    o.maxValue = static_cast<float>(hi);
    return true;
  }
  static json Write(const dichroma::RangedFloat& r) { return json{{"minValue", r.minValue}, {"maxValue", r.maxValue}}; }
};

}  // namespace eng
