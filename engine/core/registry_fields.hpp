/*
 * Turns JSON values into typed members and back. TypeBuilder::Field calls MakeField, which ties a
 * member pointer to the FieldTraits of its type and stores the pair of closures, set and get, in
 * the TypeInfo. When set runs, the matching Read fills a temporary or returns false with a reason
 * in err, and set passes that reason on as its result. Readers of lists and vectors put the
 * position in front of the reason, while references and assets are looked up through the
 * LoadContext, so their targets must be resolvable by then.
 */
#pragma once
// Field registration and the readers and writers of field values (FieldTraits): the
// part of the type registry that needs the whole JSON library. Include it only from the
// .cpp files that register fields or read them; headers take engine/core/registry.hpp.
//
// Field types: bool, int, float, double, std::string, enums (as int), Vec2, Vec3, Color,
// std::vector of those, Handle<Object>, Handle<SomeComponent> ({"ref": "id or path"}),
// std::shared_ptr<SomeAsset> (catalogue address as a string), and any type with a
// FieldTraits specialisation.
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/json_text.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
// template fields (std::shared_ptr<Prefab>) need Prefab whole to be told from other assets
#include "engine/core/object_template.hpp"
#include "engine/core/registry.hpp"

namespace eng {

// A field of class T read and written through FieldTraits<F>.
template <class T, class F>
FieldInfo MakeField(const char* name, F T::*member) {
  FieldInfo fi;
  fi.name = name;
  fi.typeName = FieldTraits<F>::Name();
  // obj must be the address of the T itself, as castComponent or castAsset returns it: a
  // static_cast from void* cannot adjust for a base class at another offset.
  fi.set = [member](void* obj, const json& v, LoadContext& ctx) -> std::string {
    std::string err;
    // The value is read into a temporary and moved in only on success, so a rejected value leaves
    // the member as it was, usually at its default. F must therefore be default-constructible.
    F tmp{};
    if (!FieldTraits<F>::Read(v, tmp, ctx, err)) return err.empty() ? "bad value" : err;
    static_cast<T*>(obj)->*member = std::move(tmp);
    return {};
  };
  fi.get = [member](const void* obj) { return FieldTraits<F>::Write(static_cast<const T*>(obj)->*member); };
  return fi;
}

// Returned by the registry for chained calls. It holds a reference to the registry's own TypeInfo,
// so each call changes the registered type at once and there is no final step to commit.
template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}
  template <class F>
  TypeBuilder& Field(const char* name, F T::*member) {
    info_.fields.push_back(MakeField(name, member));
    return *this;
  }
  TypeBuilder& Order(int o) {
    info_.order = o;
    return *this;
  }
  TypeBuilder& AfterLoad(std::function<void(T&)> fn) {
    // The hook is stored without its type and gets the same kind of pointer as the field setters:
    // the address of the T.
    info_.afterLoad = [fn = std::move(fn)](void* o) { fn(*static_cast<T*>(o)); };
    return *this;
  }
  TypeInfo& info() { return info_; }

 private:
  TypeInfo& info_;
};

// ---------------- field traits ----------------

namespace detail {
inline bool ReadNumber(const json& v, double& out, std::string& err) {
  if (!v.is_number()) {
    err = "expected a number, got " + std::string(v.type_name());
    return false;
  }
  // out is written before the check, so it may hold a refused number; callers use it only when the
  // result is true.
  out = v.get<double>();
  err = ContentNumberProblem(out);
  return err.empty();
}
// Reads up to n floats, of which the first minN are required; n must not exceed the four names in
// keys. Components that are left out keep what the caller put in out, so it must be filled
// beforehand. A failure can leave out partly written, which is why the callers pass a local array.
inline bool ReadFloats(const json& v, float* out, size_t n, size_t minN, std::string& err) {
  // [x, y, ...] or {"x":..,"y":..}
  static const char* keys[] = {"x", "y", "z", "w"};
  if (v.is_array()) {
    if (v.size() < minN || v.size() > n) {
      err = "expected an array of " + std::to_string(n) + " numbers";
      return false;
    }
    for (size_t i = 0; i < v.size(); ++i) {
      if (!v[i].is_number()) {
        err = "expected numbers in the array";
        return false;
      }
      // The number is checked as a double, before it is narrowed to float. A problem in the second
      // element is reported as "/1: " and the reason.
      if (err = ContentNumberProblem(v[i].get<double>()); !err.empty()) {
        err = "/" + std::to_string(i) + ": " + err;
        return false;
      }
      out[i] = v[i].get<float>();
    }
    return true;
  }
  if (v.is_object()) {
    for (size_t i = 0; i < n; ++i) {
      auto it = v.find(keys[i]);
      if (it == v.end()) {
        // With n = 3 and minN = 2, {"x": 1, "y": 2} is accepted without z, while {"x": 1} fails at
        // y.
        if (i < minN) {
          err = std::string("missing member ") + keys[i];
          return false;
        }
        continue;
      }
      if (!it->is_number()) {
        err = std::string("member ") + keys[i] + " is not a number";
        return false;
      }
      if (err = ContentNumberProblem(it->get<double>()); !err.empty()) {
        err = std::string("/") + keys[i] + ": " + err;
        return false;
      }
      out[i] = it->get<float>();
    }
    return true;
  }
  err = "expected an array or object of numbers, got " + std::string(v.type_name());
  return false;
}
}  // namespace detail

template <>
struct FieldTraits<bool> {
  static const char* Name() { return "bool"; }
  static bool Read(const json& v, bool& o, LoadContext&, std::string& err) {
    if (!v.is_boolean()) {
      err = "expected true or false, got " + std::string(v.type_name());
      return false;
    }
    o = v.get<bool>();
    return true;
  }
  static json Write(const bool& v) { return v; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static const char* Name() { return "int"; }
  static bool Read(const json& v, T& o, LoadContext&, std::string& err) {
    // A number written with a fraction or exponent, even 3.0, is stored as floating point and
    // refused here.
    if (!v.is_number_integer()) {
      err = "expected an integer, got " + std::string(v.type_name());
      return false;
    }
    // get<T>() would wrap 4294967297 to 1
    const bool fits =
        v.is_number_unsigned()
            ? v.get<unsigned long long>() <= static_cast<unsigned long long>(std::numeric_limits<T>::max())
            : v.get<long long>() >= static_cast<long long>(std::numeric_limits<T>::min()) &&
                  (std::is_unsigned_v<T> ||
                   v.get<long long>() <= static_cast<long long>(std::numeric_limits<T>::max()));
    // Parsed non-negative numbers are stored unsigned and negative ones signed, hence the two
    // comparisons. In a uint8_t field 255 passes, 256 exceeds the maximum, and -1 is below the
    // minimum of 0.
    if (!fits) {
      err = v.dump() + " does not fit a " + (std::is_unsigned_v<T> ? "non-negative " : "") + "integer of this field";
      return false;
    }
    o = v.get<T>();
    return true;
  }
  static json Write(const T& v) { return v; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static const char* Name() { return "float"; }
  static bool Read(const json& v, T& o, LoadContext&, std::string& err) {
    double d;
    // Integers are accepted as well, so 2 and 2.0 give the same value.
    if (!detail::ReadNumber(v, d, err)) return false;
    o = static_cast<T>(d);
    return true;
  }
  static json Write(const T& v) { return v; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_enum_v<T>>> {
  static const char* Name() { return "enum"; }
  static bool Read(const json& v, T& o, LoadContext&, std::string& err) {
    if (!v.is_number_integer()) {
      err = "expected an integer (enum), got " + std::string(v.type_name());
      return false;
    }
    // Content holds the number and not the enumerator's name, so renumbering an enum changes what
    // existing content means.
    o = static_cast<T>(v.get<int>());
    return true;
  }
  static json Write(const T& v) { return static_cast<int>(v); }
};

template <>
struct FieldTraits<std::string> {
  static const char* Name() { return "string"; }
  static bool Read(const json& v, std::string& o, LoadContext&, std::string& err) {
    if (!v.is_string()) {
      err = "expected a string, got " + std::string(v.type_name());
      return false;
    }
    o = v.get<std::string>();
    return true;
  }
  static json Write(const std::string& v) { return v; }
};

template <>
struct FieldTraits<Vec2> {
  static const char* Name() { return "Vec2"; }
  static bool Read(const json& v, Vec2& o, LoadContext&, std::string& err) {
    float f[2] = {0, 0};
    if (!detail::ReadFloats(v, f, 2, 2, err)) return false;
    o = {f[0], f[1]};
    return true;
  }
  static json Write(const Vec2& v) { return json::array({v.x, v.y}); }
};

template <>
struct FieldTraits<Vec3> {
  static const char* Name() { return "Vec3"; }
  static bool Read(const json& v, Vec3& o, LoadContext&, std::string& err) {
    float f[3] = {0, 0, 0};
    // Two components are enough: [3, 4] gives z = 0 from the initial f.
    if (!detail::ReadFloats(v, f, 3, 2, err)) return false;
    o = {f[0], f[1], f[2]};
    return true;
  }
  static json Write(const Vec3& v) { return json::array({v.x, v.y, v.z}); }
};

// [r, g, b(, a)] in 0..1, or "#RRGGBB" / "#RRGGBBAA"
template <>
struct FieldTraits<Color> {
  static const char* Name() { return "Color"; }
  static bool Read(const json& v, Color& o, LoadContext&, std::string& err);
  static json Write(const Color& c) { return json::array({c.r, c.g, c.b, c.a}); }
};

template <class T>
struct FieldTraits<std::vector<T>> {
  static const char* Name() { return "list"; }
  static bool Read(const json& v, std::vector<T>& o, LoadContext& ctx, std::string& err) {
    if (!v.is_array()) {
      err = "expected an array, got " + std::string(v.type_name());
      return false;
    }
    o.clear();
    for (size_t i = 0; i < v.size(); ++i) {
      // A fresh item for each element keeps one element's values from leaking into the next, for
      // instance where a reader leaves parts unset.
      T item{};
      if (!FieldTraits<T>::Read(v[i], item, ctx, err)) {
        // Nested readers have already added their own position, so a bad y in the third Vec2 of a
        // list reads "/2: /1: " and the reason. Elements read so far remain in o, but MakeField
        // discards them with its temporary.
        err = "/" + std::to_string(i) + ": " + err;
        return false;
      }
      o.push_back(std::move(item));
    }
    return true;
  }
  static json Write(const std::vector<T>& v) {
    json a = json::array();
    for (auto& x : v) a.push_back(FieldTraits<T>::Write(x));
    return a;
  }
};

// Object and component references: {"ref": "id-or-path"} or null.
bool ReadRefTarget(const json& v, Object*& out, bool& isNull, LoadContext& ctx, std::string& err);

template <class T>
struct FieldTraits<Handle<T>> {
  static const char* Name() { return "ref"; }
  static bool Read(const json& v, Handle<T>& o, LoadContext& ctx, std::string& err) {
    Object* target = nullptr;
    bool isNull = false;
    if (!ReadRefTarget(v, target, isNull, ctx, err)) return false;
    if (isNull) {
      o = nullptr;
      return true;
    }
    if constexpr (std::is_same_v<T, Object>) {
      o = target;
    } else {
      // The reference names an object, and the component is looked up on it now. The target's
      // components must therefore exist before fields are applied, or the lookup fails.
      T* c = target->template GetComponent<T>();
      if (!c) {
        err = "object \"" + v["ref"].get<std::string>() + "\" has no component of the wanted type";
        return false;
      }
      o = c;
    }
    return true;
  }
  // References are not written back: the result is null whatever the handle points to, and reading
  // it in again would clear the field.
  static json Write(const Handle<T>&) { return nullptr; }
};

// Asset references: "address" (catalogue) or null.
template <class T>
struct FieldTraits<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
  static const char* Name() { return "asset"; }
  static bool Read(const json& v, std::shared_ptr<T>& o, LoadContext& ctx, std::string& err) {
    if (v.is_null()) {
      o.reset();
      return true;
    }
    if (!v.is_string()) {
      err = "expected an asset address string, got " + std::string(v.type_name());
      return false;
    }
    auto a = ctx.ResolveAsset(v.get<std::string>(), err);
    if (!a) {
      // A reason given by the resolver is kept; this general one only fills in when there is none.
      if (err.empty()) err = "asset \"" + v.get<std::string>() + "\" not found";
      return false;
    }
    // The cast checks that the asset is of the field's class and shares ownership with a, so the
    // field keeps the asset alive.
    auto t = std::dynamic_pointer_cast<T>(a);
    if (!t) {
      err = "asset \"" + v.get<std::string>() + "\" is of another kind";
      return false;
    }
    o = std::move(t);
    return true;
  }
  // Writes the address, the form that Read takes, and not the asset's content.
  static json Write(const std::shared_ptr<T>& a) { return a ? json(a->address) : json(nullptr); }
};

}  // namespace eng
