/*
 * Finds operations by name and runs them on the components of a target object. Registration stores
 * invokers in a table, and an invoker returns true when the component is of its class. Reading a
 * call from content checks its name against that table, so operations must be registered before
 * the content is read. SetActive is handled apart, on the object itself.
 */
#include "engine/ui/ui_calls.hpp"

#include <unordered_map>

#include "engine/core/registry_fields.hpp"
#include "engine/core/runtime.hpp"

namespace eng {

namespace {
std::unordered_map<std::string, std::vector<UiCalls::Invoker>>& Table() {
  // Built on first use, so registering from a static initialiser works in whatever order those
  // run.
  static std::unordered_map<std::string, std::vector<UiCalls::Invoker>> t;
  return t;
}
}  // namespace

void UiCalls::Add(const std::string& name, Invoker inv) { Table()[name].push_back(std::move(inv)); }

bool UiCalls::Has(const std::string& name) { return name == kSetActive || Table().count(name) != 0; }

int UiCalls::Invoke(const PersistentCall& call) {
  Object* o = call.target.Get();
  if (o && call.method == kSetActive) {
    o->SetActive(call.boolArgument);
    return 1;
  }
  auto it = Table().find(call.method);
  // A target that is gone gives 0 without the warning below.
  if (!o || it == Table().end()) return 0;
  int n = 0;
  // a snapshot: an operation may add or destroy components
  std::vector<Handle<Component>> comps;
  for (auto& c : o->components()) comps.emplace_back(c.get());
  for (auto& h : comps) {
    Component* c = h.Get();
    // Checked just before each call, since an earlier operation may have destroyed or disabled
    // this component.
    if (!c || !c->isActiveAndEnabled()) continue;
    // Several classes can share a name. The first invoker that accepts the component ends the
    // search, so one registered for both a base and its derived class runs just once.
    for (auto& inv : it->second)
      if (inv(*c)) {
        ++n;
        break;
      }
  }
  if (n == 0)
    Runtime::Current().log().Warning("control call \"" + call.method + "\": nothing on \"" + o->name() + "\" takes it");
  return n;
}

void UiCalls::InvokeAll(const std::vector<PersistentCall>& calls) {
  // copy: a call may load a scene or destroy the control
  const std::vector<PersistentCall> list = calls;
  for (auto& c : list) Invoke(c);
}

bool FieldTraits<PersistentCall>::Read(const json& v, PersistentCall& o, LoadContext& ctx, std::string& err) {
  if (!v.is_object() || !v.contains("method") || !v["method"].is_string()) {
    err = "expected {\"target\": {\"ref\": ...}, \"method\": \"Name\"}";
    return false;
  }
  o.method = v["method"].get<std::string>();
  if (!UiCalls::Has(o.method)) {
    err = "no operation \"" + o.method + "\" is registered for controls";
    return false;
  }
  // The flag is required for SetActive, so a forgotten one is an error rather than a silent false.
  if (o.method == UiCalls::kSetActive) {
    auto b = v.find("bool");
    if (b == v.end() || !b->is_boolean()) {
      err = "\"SetActive\" needs \"bool\": true or false";
      return false;
    }
    o.boolArgument = b->get<bool>();
  }
  if (!v.contains("target")) {
    err = "the call has no target";
    return false;
  }
  if (!FieldTraits<Handle<Object>>::Read(v["target"], o.target, ctx, err)) {
    err = "target: " + err;
    return false;
  }
  return true;
}

json FieldTraits<PersistentCall>::Write(const PersistentCall& c) {
  json j{{"method", c.method}};
  if (c.method == UiCalls::kSetActive) j["bool"] = c.boolArgument;
  return j;
}

}  // namespace eng
