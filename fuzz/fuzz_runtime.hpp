#pragma once
// One headless runtime per fuzz process with every engine component class registered,
// and a catalogue stand-in that knows no assets (the loaders must report, not crash).
#include <memory>
#include <string>

#include "engine/core/registry.hpp"
#include "engine/core/runtime.hpp"
#include "engine/engine.hpp"

namespace fuzz {

inline eng::Runtime& SharedRuntime() {
  static eng::Runtime* rt = [] {
    eng::RegisterEngineTypes();
    eng::RuntimeOptions o;
    o.headless = true;
    auto* r = new eng::Runtime(o);
    r->log().SetQuiet(true);
    return r;
  }();
  return *rt;
}

// A catalogue template with an inner reference and a child, for instances and Tiled
// kinds named "Spike".
inline std::shared_ptr<const eng::Prefab> Spike() {
  static const std::shared_ptr<const eng::Prefab> p = [] {
    SharedRuntime();  // component classes registered
    auto f = std::make_shared<eng::Prefab>();
    f->root.name = "Spike";
    f->root.id = "root";
    eng::ComponentTemplate body;
    body.type = eng::TypeRegistry::Get().Find("BoxCollider2D");
    body.fields = {{"size", {1, 1}}};
    f->root.components.push_back(body);
    eng::ObjectTemplate child;
    child.name = "Eye";
    eng::ComponentTemplate cam;
    cam.type = eng::TypeRegistry::Get().Find("FollowCamera");
    cam.fields = {{"target", {{"ref", "root"}}}};
    child.components.push_back(cam);
    f->root.children.push_back(child);
    return f;
  }();
  return p;
}

class NoAssets : public eng::LoadContext {
 public:
  eng::Object* ResolveObject(const std::string&) override { return nullptr; }
  std::shared_ptr<eng::Asset> ResolveAsset(const std::string& address, std::string& err) override {
    err = "no asset \"" + address + "\" in the fuzz catalogue";
    return nullptr;
  }
};

}  // namespace fuzz
