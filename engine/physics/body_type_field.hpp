#pragma once
// Authored body types: "Dynamic", "Kinematic", "Static", or their numbers 0, 1, 2.
#include "engine/core/registry.hpp"
#include "engine/physics/rigidbody2d.hpp"

namespace eng {

template <>
struct FieldTraits<RigidbodyType2D> {
  static const char* Name() { return "RigidbodyType2D"; }
  static bool Read(const json& v, RigidbodyType2D& o, LoadContext&, std::string& err);
  static json Write(const RigidbodyType2D& t);
};

}  // namespace eng
