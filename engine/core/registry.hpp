#pragma once
// Component classes and authored data assets declare their authored fields once; the
// content loader fills them from JSON and reports a bad value with the file and the JSON
// pointer. Register in the module's registration function:
//
//   auto& t = reg.Component<Spring>("Spring");
//   t.Field("force", &Spring::force).Field("target", &Spring::target);
//   reg.SetOrder<GameManager>(-100);   // runs before default-order classes
//
// Registering fields (TypeBuilder, FieldTraits) needs the whole JSON library: the .cpp
// files that register include engine/core/registry_fields.hpp; this header sees JSON only
// as a declaration, so the many files that look types up stay cheap to compile.
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/asset.hpp"
#include "engine/core/frame_calls.hpp"

namespace eng {

using json = nlohmann::json;
class Component;
class Object;

// Resolves references while field values are applied.
class LoadContext {
 public:
  virtual ~LoadContext() = default;
  // {"ref": "..."}: an object of the same file by id, else a path from its roots.
  virtual Object* ResolveObject(const std::string& ref) = 0;
  // Catalogue address -> loaded asset (nullptr and err on failure).
  virtual std::shared_ptr<Asset> ResolveAsset(const std::string& address, std::string& err) = 0;
  std::string file;  // for messages
};

template <class T, class Enable = void>
struct FieldTraits;  // Read(const json&, T&, LoadContext&, std::string& err) -> bool; Write(const T&) -> json; name

struct FieldInfo {
  std::string name;
  std::string typeName;
  // Apply a JSON value to the object (Component* or Asset*); "" on success, else the reason.
  std::function<std::string(void* obj, const json& value, LoadContext& ctx)> set;
  std::function<json(const void* obj)> get;
};

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  bool isComponent = true;
  std::function<std::unique_ptr<Component>()> createComponent;
  std::function<std::shared_ptr<Asset>()> createAsset;
  // The address of the T inside a Component* / Asset* (what field setters expect).
  std::function<void*(Component*)> castComponent;
  std::function<void*(Asset*)> castAsset;
  std::vector<FieldInfo> fields;
  int order = 0;                           // execution order (components): lower runs first
  uint8_t frameCalls = frame_calls::kAll;  // the per-step and per-frame calls the class has
  // Optional hook after all fields are set (data assets: derived values).
  std::function<void(void* obj)> afterLoad;
  const FieldInfo* FindField(const std::string& n) const {
    for (auto& f : fields)
      if (f.name == n) return &f;
    return nullptr;
  }
};

// Field(name, &T::member) lives in registry_fields.hpp.
template <class T>
class TypeBuilder;

class TypeRegistry {
 public:
  // Process-wide registry (types are code, the same for every runtime).
  static TypeRegistry& Get();

  template <class T>
  TypeBuilder<T> Component(const std::string& name) {
    auto& ti = Add(name, typeid(T));
    ti.isComponent = true;
    ti.createComponent = [] { return std::unique_ptr<eng::Component>(new T()); };
    ti.frameCalls = frame_calls::Of<T>();
    ti.castComponent = [](eng::Component* c) -> void* { return static_cast<T*>(c); };
    return TypeBuilder<T>(ti);
  }
  template <class T>
  TypeBuilder<T> DataAsset(const std::string& name) {
    auto& ti = Add(name, typeid(T));
    ti.isComponent = false;
    ti.createAsset = [] { return std::shared_ptr<Asset>(new T()); };
    ti.castAsset = [](Asset* a) -> void* { return static_cast<T*>(a); };
    return TypeBuilder<T>(ti);
  }
  // Execution order of a component class (lower first; default 0). Any time before use.
  template <class T>
  void SetOrder(int order) {
    SetOrder(typeid(T), order);
  }
  void SetOrder(std::type_index t, int order);

  const TypeInfo* Find(const std::string& name) const;
  const TypeInfo* Find(std::type_index t) const;
  int OrderOf(std::type_index t) const;
  std::vector<std::string> Names() const;

 private:
  TypeInfo& Add(const std::string& name, std::type_index t);
  std::vector<std::unique_ptr<TypeInfo>> types_;
  std::unordered_map<std::string, TypeInfo*> byName_;
  std::unordered_map<std::type_index, TypeInfo*> byType_;
  std::unordered_map<std::type_index, int> orders_;
};

}  // namespace eng
