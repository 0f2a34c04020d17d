#pragma once
// Where text sits in its rect. Authored as a name ("MiddleCenter") or its number.
#include <string>

#include "engine/core/registry.hpp"

namespace eng {

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

// 0 left, 1 centre, 2 right; 0 upper, 1 middle, 2 lower.
inline int HorizontalOf(TextAnchor a) { return static_cast<int>(a) % 3; }
inline int VerticalOf(TextAnchor a) { return static_cast<int>(a) / 3; }

template <>
struct FieldTraits<TextAnchor> {
  static const char* Name() { return "TextAnchor"; }
  static constexpr const char* kNames[9] = {"UpperLeft", "UpperCenter", "UpperRight",
                                            "MiddleLeft", "MiddleCenter", "MiddleRight",
                                            "LowerLeft", "LowerCenter", "LowerRight"};
  static bool Read(const json& v, TextAnchor& o, LoadContext&, std::string& err) {
    if (v.is_number_integer()) {
      int i = v.get<int>();
      if (i < 0 || i > 8) { err = "alignment " + std::to_string(i) + " is not 0..8"; return false; }
      o = static_cast<TextAnchor>(i);
      return true;
    }
    if (v.is_string()) {
      for (int i = 0; i < 9; ++i)
        if (v.get<std::string>() == kNames[i]) { o = static_cast<TextAnchor>(i); return true; }
      err = "unknown alignment \"" + v.get<std::string>() + "\" (UpperLeft .. LowerRight)";
      return false;
    }
    err = "expected an alignment name or 0..8, got " + std::string(v.type_name());
    return false;
  }
  static json Write(const TextAnchor& a) { return kNames[static_cast<int>(a)]; }
};

}  // namespace eng
