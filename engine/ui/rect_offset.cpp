/*
 * Converts edge insets between JSON and RectOffset, reading an array or an object and writing the
 * object form.
 */
#include "engine/ui/rect_offset.hpp"

#include "engine/core/registry_fields.hpp"

namespace eng {

// Values are stored as they are parsed, so a false return can leave o partly changed. The array
// [10, 10, 20, 0] sets left and right to 10, top to 20 and bottom to 0.
bool FieldTraits<RectOffset>::Read(const json& v, RectOffset& o, LoadContext&, std::string& err) {
  float* edges[4] = {&o.left, &o.right, &o.top, &o.bottom};
  static constexpr const char* kNames[4] = {"left", "right", "top", "bottom"};
  if (v.is_array()) {
    if (v.size() != 4) {
      err = "expected [left, right, top, bottom]";
      return false;
    }
    for (size_t i = 0; i < 4; ++i) {
      if (!v[i].is_number()) {
        err = "expected [left, right, top, bottom] numbers";
        return false;
      }
      *edges[i] = v[i].get<float>();
    }
    return true;
  }
  if (v.is_object()) {
    // Edges that are not named keep the value o came in with, and an empty object is accepted.
    for (auto it = v.begin(); it != v.end(); ++it) {
      int k = 0;
      while (k < 4 && it.key() != kNames[k]) ++k;
      if (k == 4) {
        err = "unknown edge \"" + it.key() + "\" (left, right, top, bottom)";
        return false;
      }
      if (!it->is_number()) {
        err = "edge \"" + it.key() + "\" is not a number";
        return false;
      }
      *edges[k] = it->get<float>();
    }
    return true;
  }
  err = "expected {\"left\", \"right\", \"top\", \"bottom\"} or [left, right, top, bottom], got " +
        std::string(v.type_name());
  return false;
}

json FieldTraits<RectOffset>::Write(const RectOffset& o) {
  return json{{"left", o.left}, {"right", o.right}, {"top", o.top}, {"bottom", o.bottom}};
}

}  // namespace eng
