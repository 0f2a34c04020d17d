/*
 * Converts a text anchor to and from JSON, taking a number or a name and writing the name. A
 * number is the index into kNames, so that array has to keep the order of the enum. When reading
 * fails, the anchor keeps its old value and err tells why.
 */
#include "engine/ui/text_anchor.hpp"

#include "engine/core/registry_fields.hpp"

namespace eng {

bool FieldTraits<TextAnchor>::Read(const json& v, TextAnchor& o, LoadContext&, std::string& err) {
  if (v.is_number_integer()) {
    int i = v.get<int>();
    if (i < 0 || i > 8) {
      err = "alignment " + std::to_string(i) + " is not 0..8";
      return false;
    }
    o = static_cast<TextAnchor>(i);
    return true;
  }
  if (v.is_string()) {
    for (int i = 0; i < 9; ++i)
      if (v.get<std::string>() == kNames[i]) {
        o = static_cast<TextAnchor>(i);
        return true;
      }
    err = "unknown alignment \"" + v.get<std::string>() + "\" (UpperLeft .. LowerRight)";
    return false;
  }
  err = "expected an alignment name or 0..8, got " + std::string(v.type_name());
  return false;
}

json FieldTraits<TextAnchor>::Write(const TextAnchor& a) { return kNames[static_cast<int>(a)]; }

}  // namespace eng
