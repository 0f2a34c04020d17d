#pragma once
// Insets from the four edges of a rect, in canvas units: a layout group's padding.
// Authored as {"left": 10, "right": 10, "top": 20, "bottom": 0} (missing edges are 0) or
// [left, right, top, bottom].
#include <string>

#include "engine/core/registry.hpp"

namespace eng {

struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
  constexpr bool operator==(const RectOffset&) const = default;
};

template <>
struct FieldTraits<RectOffset> {
  static const char* Name() { return "RectOffset"; }
  static bool Read(const json& v, RectOffset& o, LoadContext&, std::string& err);
  static json Write(const RectOffset& o);
};

}  // namespace eng
