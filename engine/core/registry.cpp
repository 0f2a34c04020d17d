/*
 * Stores one TypeInfo per registered name, finds it by name or by C++ type, and reads colours and
 * object references from JSON. Each TypeInfo lives on the heap, owned by types_, so the raw
 * pointers in both maps stay valid as more types are added. Orders are kept apart, keyed by type,
 * which lets SetOrder run before or after a class is registered.
 */
#include "engine/core/registry.hpp"

#include <cstdio>

#include "engine/core/object.hpp"
#include "engine/core/registry_fields.hpp"

namespace eng {

TypeRegistry& TypeRegistry::Get() {
  static TypeRegistry r;
  return r;
}

TypeInfo& TypeRegistry::Add(const std::string& name, std::type_index t) {
  if (auto it = byName_.find(name); it != byName_.end()) {
    // registering again (a second test runtime) replaces the field list
    it->second->fields.clear();
    // The same TypeInfo is handed back, so pointers to it held elsewhere stay valid; its order and
    // afterLoad hook carry over unless the new registration sets them again.
    return *it->second;
  }
  auto ti = std::make_unique<TypeInfo>();
  ti->name = name;
  ti->type = t;
  if (auto o = orders_.find(t); o != orders_.end()) ti->order = o->second;
  TypeInfo* raw = ti.get();
  types_.push_back(std::move(ti));
  byName_[name] = raw;
  byType_[t] = raw;
  return *raw;
}

void TypeRegistry::SetOrder(std::type_index t, int order) {
  orders_[t] = order;
  if (auto it = byType_.find(t); it != byType_.end()) it->second->order = order;
}

const TypeInfo* TypeRegistry::Find(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index t) const {
  auto it = byType_.find(t);
  return it == byType_.end() ? nullptr : it->second;
}

// An order recorded by SetOrder wins over one given through TypeBuilder::Order, which reaches only
// the TypeInfo; a type found in neither map gets 0.
int TypeRegistry::OrderOf(std::type_index t) const {
  if (auto o = orders_.find(t); o != orders_.end()) return o->second;
  if (auto it = byType_.find(t); it != byType_.end()) return it->second->order;
  return 0;
}

std::vector<std::string> TypeRegistry::Names() const {
  std::vector<std::string> out;
  for (auto& t : types_) out.push_back(t->name);
  return out;
}

bool FieldTraits<Color>::Read(const json& v, Color& o, LoadContext&, std::string& err) {
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    unsigned r = 0, g = 0, b = 0, a = 255;
    // sscanf accepts fewer digits and ignores trailing text, so the length is tested too.
    // "#FF8000" gives 1, 0.502 and 0, and a stays 255, which becomes an alpha of 1.
    if ((s.size() == 7 && std::sscanf(s.c_str(), "#%2x%2x%2x", &r, &g, &b) == 3) ||
        (s.size() == 9 && std::sscanf(s.c_str(), "#%2x%2x%2x%2x", &r, &g, &b, &a) == 4)) {
      o = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
      return true;
    }
    err = "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + s + "\"";
    return false;
  }
  if (v.is_array()) {
    float f[4] = {1, 1, 1, 1};
    if (v.size() < 3 || v.size() > 4) {
      err = "expected [r, g, b] or [r, g, b, a]";
      return false;
    }
    for (size_t i = 0; i < v.size(); ++i) {
      if (!v[i].is_number()) {
        err = "colour components must be numbers";
        return false;
      }
      f[i] = v[i].get<float>();
    }
    o = {f[0], f[1], f[2], f[3]};
    return true;
  }
  if (v.is_object()) {
    // Members left out stay at 1: {"r": 0} reads as 0, 1, 1, 1.
    float f[4] = {1, 1, 1, 1};
    static const char* keys[] = {"r", "g", "b", "a"};
    for (int i = 0; i < 4; ++i) {
      auto it = v.find(keys[i]);
      if (it == v.end()) continue;
      if (!it->is_number()) {
        err = std::string("colour member ") + keys[i] + " is not a number";
        return false;
      }
      f[i] = it->get<float>();
    }
    o = {f[0], f[1], f[2], f[3]};
    return true;
  }
  err = "expected a colour, got " + std::string(v.type_name());
  return false;
}

// A null reference is a success that sets isNull and leaves out untouched, so callers must test
// isNull before they use out.
bool ReadRefTarget(const json& v, Object*& out, bool& isNull, LoadContext& ctx, std::string& err) {
  isNull = false;
  if (v.is_null()) {
    isNull = true;
    return true;
  }
  if (!v.is_object() || !v.contains("ref") || !v["ref"].is_string()) {
    err = "expected a reference {\"ref\": \"id or path\"} or null";
    return false;
  }
  const std::string ref = v["ref"].get<std::string>();
  out = ctx.ResolveObject(ref);
  if (!out) {
    err = "dangling reference \"" + ref + "\"";
    return false;
  }
  return true;
}

}  // namespace eng
