#pragma once
// Reads and writes a small record of named members ({"Speed": 10, "Gravity": 3}) through
// the members' field traits, for records that sit inside a data asset's lists:
//
//   bool Read(...) { return ReadRecord(v, o, ctx, err, "(Speed, Gravity)",
//                                      Member("Speed", &ConfigInfo::Speed), Member("Gravity", &ConfigInfo::Gravity)); }
//
// Every member is optional (an absent one keeps its default); an unknown one is a fault,
// since a misspelt member would silently leave a 0 speed or an empty level name.
#include <string>

#include "engine/core/registry.hpp"

namespace dichroma {

template <class T, class F>
struct RecordMember {
  const char* name;
  F T::*field;
};

template <class T, class F>
constexpr RecordMember<T, F> Member(const char* name, F T::*field) {
  return {name, field};
}

// false with err "/Member: reason" (or "expected an object <members>, got ...").
template <class T, class... F>
bool ReadRecord(const eng::json& v, T& o, eng::LoadContext& ctx, std::string& err, const char* members,
                RecordMember<T, F>... m) {
  if (!v.is_object()) {
    err = std::string("expected an object ") + members + ", got " + v.type_name();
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

}  // namespace dichroma
