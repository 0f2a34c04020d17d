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
  static bool Read(const json& v, dichroma::RangedFloat& o, LoadContext&, std::string& err);
  static json Write(const dichroma::RangedFloat& r);
};

}  // namespace eng
