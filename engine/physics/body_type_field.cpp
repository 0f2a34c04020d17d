/*
 * Reads a body type from JSON as a name or as an index into the same name list, and writes it back
 * as the name, so an authored 2 is saved as "Static".
 */
#include "engine/physics/body_type_field.hpp"

#include "engine/core/registry_fields.hpp"

namespace eng {

bool FieldTraits<RigidbodyType2D>::Read(const json& v, RigidbodyType2D& o, LoadContext&, std::string& err) {
  static const char* kNames[] = {"Dynamic", "Kinematic", "Static"};
  if (v.is_number_integer()) {
    int i = v.get<int>();
    // The range is checked before the cast, so o keeps its old value on failure.
    if (i < 0 || i > 2) {
      err = "body type " + std::to_string(i) + " out of range 0..2";
      return false;
    }
    o = static_cast<RigidbodyType2D>(i);
    return true;
  }
  // Names match exactly, including case: "static" is an error.
  if (v.is_string()) {
    for (int i = 0; i < 3; ++i)
      if (v.get<std::string>() == kNames[i]) {
        o = static_cast<RigidbodyType2D>(i);
        return true;
      }
    err = "unknown body type \"" + v.get<std::string>() + "\" (Dynamic, Kinematic or Static)";
    return false;
  }
  err = "expected a body type name or number, got " + std::string(v.type_name());
  return false;
}

json FieldTraits<RigidbodyType2D>::Write(const RigidbodyType2D& t) {
  static const char* kNames[] = {"Dynamic", "Kinematic", "Static"};
  return kNames[static_cast<int>(t)];
}

}  // namespace eng
