#include "engine/anim/animation_events.hpp"

#include <unordered_map>

#include "engine/core/object.hpp"

namespace eng {

namespace {
std::unordered_map<std::string, std::vector<AnimationEvents::Invoker>>& Table() {
  static std::unordered_map<std::string, std::vector<AnimationEvents::Invoker>> t;
  return t;
}
}  // namespace

void AnimationEvents::Add(const std::string& name, Invoker inv) { Table()[name].push_back(std::move(inv)); }

bool AnimationEvents::Has(const std::string& name) { return Table().count(name) != 0; }

int AnimationEvents::Dispatch(Object& o, const AnimationEvent& ev) {
  auto it = Table().find(ev.function);
  if (it == Table().end()) return 0;
  const auto& invokers = it->second;
  int calls = 0;
  // By index: a called operation may add components to the object.
  for (size_t i = 0; i < o.components().size(); ++i) {
    Component* c = o.components()[i].get();
    if (!c->enabled() || c->destroyed()) continue;
    // One call per component, even when a class and its base both registered the name.
    for (auto& inv : invokers)
      if (inv(*c, ev)) {
        ++calls;
        break;
      }
  }
  return calls;
}

}  // namespace eng
