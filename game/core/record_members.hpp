#pragma once
// Field traits for a small record of named members ({"Speed": 10, "Gravity": 3}) that
// sits in a data asset's list. The record names its members once:
//
//   struct ConfigInfo {
//     float Speed = 0, Gravity = 0;
//     static constexpr auto Members() { return std::tuple{Member("Speed", &ConfigInfo::Speed), ...}; }
//   };
//   template <> struct eng::FieldTraits<ConfigInfo> {   // declared beside the record
//     static const char* Name() { return "ConfigInfo"; }
//     static bool Read(const json& v, ConfigInfo& o, LoadContext& ctx, std::string& err);
//     static json Write(const ConfigInfo& c);
//   };
//
// and its .cpp defines Read and Write through RecordTraits<ConfigInfo>
// (game/core/record_traits.hpp, which needs the whole JSON library).
//
// Every member is optional (an absent one keeps its default); an unknown one is a fault,
// since a misspelt member would silently leave a 0 speed or spawn no collectables.
#include <tuple>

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

}  // namespace dichroma
