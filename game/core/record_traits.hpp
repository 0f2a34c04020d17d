#pragma once
// Reading and writing the records of game/core/record_members.hpp: the whole JSON
// library, so only the .cpp files that define a record's field traits include it.
#include <string>
#include <tuple>

#include "engine/core/registry_fields.hpp"
#include "game/core/record_members.hpp"

namespace dichroma {

// false with err "/Member: reason", or "expected an object {A, B}, got array".
template <class T, class... F>
bool ReadRecord(const eng::json& v, T& o, eng::LoadContext& ctx, std::string& err, RecordMember<T, F>... m) {
  if (!v.is_object()) {
    std::string names;
    ((names += (names.empty() ? "" : ", ") + std::string(m.name)), ...);
    err = "expected an object {" + names + "}, got " + v.type_name();
    return false;
  }
  for (auto it = v.begin(); it != v.end(); ++it) {
    const std::string& k = it.key();
    bool known = false, ok = true;
    ((!known && k == m.name ? (known = true, ok = eng::FieldTraits<F>::Read(*it, o.*m.field, ctx, err)) : false), ...);
    if (!known) {
      err = "unknown member";
      ok = false;
    }
    if (!ok) {
      err = "/" + k + ": " + err;
      return false;
    }
  }
  return true;
}

template <class T, class... F>
eng::json WriteRecord(const T& o, RecordMember<T, F>... m) {
  eng::json j = eng::json::object();
  ((j[m.name] = eng::FieldTraits<F>::Write(o.*m.field)), ...);
  return j;
}

template <class T>
struct RecordTraits {
  static bool Read(const eng::json& v, T& o, eng::LoadContext& ctx, std::string& err) {
    return std::apply([&](auto... m) { return ReadRecord(v, o, ctx, err, m...); }, T::Members());
  }
  static eng::json Write(const T& o) {
    return std::apply([&](auto... m) { return WriteRecord(o, m...); }, T::Members());
  }
};

}  // namespace dichroma
