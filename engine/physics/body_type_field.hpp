#pragma once
// Authored body types: "Dynamic", "Kinematic", "Static", or their numbers 0, 1, 2.
#include "engine/core/registry.hpp"
#include "engine/physics/rigidbody2d.hpp"

namespace eng {

template <>
struct FieldTraits<RigidbodyType2D> {
  static const char* Name() { return "RigidbodyType2D"; }
  static bool Read(const json& v, RigidbodyType2D& o, LoadContext&, std::string& err) {
    static const char* kNames[] = {"Dynamic", "Kinematic", "Static"};
    if (v.is_number_integer()) {
      int i = v.get<int>();
      if (i < 0 || i > 2) { err = "body type " + std::to_string(i) + " out of range 0..2"; return false; }
      o = static_cast<RigidbodyType2D>(i);
      return true;
    }
    if (v.is_string()) {
      for (int i = 0; i < 3; ++i)
        if (v.get<std::string>() == kNames[i]) { o = static_cast<RigidbodyType2D>(i); return true; }
      err = "unknown body type \"" + v.get<std::string>() + "\" (Dynamic, Kinematic or Static)";
      return false;
    }
    err = "expected a body type name or number, got " + std::string(v.type_name());
    return false;
  }
  static json Write(const RigidbodyType2D& t) {
    static const char* kNames[] = {"Dynamic", "Kinematic", "Static"};
    return kNames[static_cast<int>(t)];
  }
};

}  // namespace eng
