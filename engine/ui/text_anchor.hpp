#pragma once
// Where text sits in its rect. Authored as a name ("MiddleCenter") or its number.
#include <string>

#include "engine/core/registry.hpp"

namespace eng {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

// 0 left, 1 centre, 2 right; 0 upper, 1 middle, 2 lower.
inline int HorizontalOf(TextAnchor a) { return static_cast<int>(a) % 3; }
inline int VerticalOf(TextAnchor a) { return static_cast<int>(a) / 3; }

template <>
struct FieldTraits<TextAnchor> {
  static const char* Name() { return "TextAnchor"; }
  static constexpr const char* kNames[9] = {"UpperLeft",   "UpperCenter", "UpperRight",  "MiddleLeft", "MiddleCenter",
                                            "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight"};
  static bool Read(const json& v, TextAnchor& o, LoadContext&, std::string& err);
  static json Write(const TextAnchor& a);
};

}  // namespace eng
