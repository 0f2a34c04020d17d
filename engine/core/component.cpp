/*
 * Connects a component to its runtime: enable changes become lifecycle calls, and routines go to
 * the scheduler under this owner.
 */
#include "engine/core/component.hpp"

#include "engine/core/registry.hpp"
#include "engine/core/runtime.hpp"

namespace eng {

void Component::SetEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  // Before Awake, or while inactive or destroyed, only the flag changes. It is stored first, so
  // code run by the calls below already sees the new state.
  if (!object_ || !object_->activeInHierarchy() || !awoken_ || destroyed()) return;
  if (e) runtime().CallEnable(this);
  else runtime().CallDisable(this);
}

std::string Component::TypeName() const {
  if (auto* ti = TypeRegistry::Get().Find(typeid(*this))) return ti->name;
  return typeid(*this).name();
}

RoutineHandle Component::StartCoroutine(Routine r) { return runtime().scheduler().Start(std::move(r), this, life_); }

void Component::StopCoroutine(RoutineHandle h) { runtime().scheduler().Stop(h); }

void Component::StopAllCoroutines() { runtime().scheduler().StopAll(this); }

}  // namespace eng
