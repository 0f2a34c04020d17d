/*
 * Keeps the object tree consistent: children owned in order, a raw-pointer view of them, parent
 * and scene links, and a cached active flag per node. DetachChild and AttachChild hand ownership
 * over and rebuild the view; SetParent wraps them with the world-transform and activation work.
 * Active flags are refreshed through the whole subtree before the runtime is asked for enable or
 * disable calls, and inside a batch those calls wait for its end.
 */
#include "engine/core/object.hpp"

#include <algorithm>

#include "engine/core/component.hpp"
#include "engine/core/runtime.hpp"
#include "engine/core/scene.hpp"

namespace eng {

Object::Object(Runtime& rt, std::string name) : rt_(rt), name_(std::move(name)), transform_(*this) {}

// Kills the life tokens before any member is destroyed, so a Handle to this object or its
// components already answers nullptr while component destructors run.
Object::~Object() {
  life_->alive = false;
  for (auto& c : components_) c->life_->alive = false;
}

bool Object::IsComponentGone(const Component* c) { return c->destroyed(); }

void Object::SetFrameCalls(Component& c, uint8_t calls) { c.frameCalls_ = calls; }

// Must follow every change to children_, since lookups from outside walk the view and would
// otherwise miss a child or keep a dangling pointer.
void Object::RebuildChildView() {
  childView_.clear();
  childView_.reserve(children_.size());
  for (auto& c : children_) childView_.push_back(c.get());
}

Component* Object::AddComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->object_ = this;
  components_.push_back(std::move(c));
  // Ownership, back pointer and version are all settled before the runtime is told, because
  // creation calls may run there and look this component up.
  ++componentsVersion_;
  rt_.OnComponentAdded(raw);
  return raw;
}

void Object::RemoveComponent(Component* c) {
  auto it = std::find_if(components_.begin(), components_.end(), [c](auto& p) { return p.get() == c; });
  if (it != components_.end()) {
    components_.erase(it);
    ++componentsVersion_;
  }
}

void Object::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // A root has no parent to ask, so being in a scene stands in for an active one; an object
  // without either stays inactive.
  const bool parentActive = parent_ ? parent_->activeInHierarchy_ : (scene_ != nullptr);
  // Compared with the refreshed value below: under an inactive parent the effective state does not
  // change, so no lifecycle calls are made.
  const bool was = activeInHierarchy_;
  RefreshActiveInHierarchy(parentActive);
  if (rt_.inBatch()) return;  // batch end delivers the calls
  if (!was && activeInHierarchy_) rt_.ActivateSubtree(this);
  if (was && !activeInHierarchy_) rt_.DeactivateSubtree(this);
}

void Object::RefreshActiveInHierarchy(bool parentActive) {
  activeInHierarchy_ = parentActive && activeSelf_;
  for (auto& ch : children_) ch->RefreshActiveInHierarchy(activeInHierarchy_);
}

Object* Object::root() {
  Object* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

bool Object::IsChildOf(const Object* ancestor) const {
  for (const Object* o = this; o; o = o->parent_)
    if (o == ancestor) return true;
  return false;
}

Object* Object::FindChild(std::string_view name) const {
  // A child awaiting destruction is skipped, so a replacement of the same name is found in the
  // same frame.
  for (auto& c : children_)
    if (c->name_ == name && !c->destroyPending_) return c.get();
  return nullptr;
}

Object* Object::Find(std::string_view path) const {
  const Object* cur = this;
  while (!path.empty() && cur) {
    const size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    // Empty parts are ignored, so "/A//B" finds the same object as "A/B", and an empty path
    // returns this object.
    if (!part.empty()) cur = cur->FindChild(part);
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Object*>(cur);
}

void Object::SetSceneRecursive(Scene* s) {
  scene_ = s;
  for (auto& c : children_) c->SetSceneRecursive(s);
}

std::unique_ptr<Object> Object::DetachChild(Object* child) {
  auto it = std::find_if(children_.begin(), children_.end(), [child](auto& p) { return p.get() == child; });
  if (it == children_.end()) return nullptr;
  auto out = std::move(*it);
  children_.erase(it);
  out->parent_ = nullptr;
  out->transform_.Touch();  // its world values now come from its own local ones
  RebuildChildView();
  return out;
}

void Object::AttachChild(std::unique_ptr<Object> child, size_t index) {
  child->parent_ = this;
  child->transform_.Touch();  // now under this parent
  child->SetSceneRecursive(scene_);
  // An index at or past the end appends, which is what the SIZE_MAX default relies on.
  if (index >= children_.size()) children_.push_back(std::move(child));
  else children_.insert(children_.begin() + static_cast<long>(index), std::move(child));
  RebuildChildView();
}

void Object::SetParent(Object* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  if (newParent && newParent->IsChildOf(this)) return;  // would make a cycle
  // World values are read before detaching, while they still include the old parent.
  const Vec3 wp = transform_.position();
  const float wr = transform_.rotation();
  const Vec3 ws = transform_.lossyScale();
  std::unique_ptr<Object> self;
  if (parent_) self = parent_->DetachChild(this);
  else if (scene_) self = scene_->DetachRoot(this);
  // Neither a parent nor a scene gave up ownership, so there is nothing to hand over.
  if (!self) return;
  const bool was = activeInHierarchy_;
  if (newParent) {
    newParent->AttachChild(std::move(self));
  } else {
    // DetachChild leaves scene_ set, so an object taken from its parent becomes a root of the same
    // scene.
    Scene& target = scene_ ? *scene_ : rt_.scenes().activeScene();
    target.AddRoot(std::move(self));
  }
  if (worldPositionStays) {
    Vec3 ps = newParent ? newParent->transform_.lossyScale() : Vec3{1, 1, 1};
    // World scale 2 under a parent of scale 4 becomes local 0.5; a parent axis of 0 gives 0 rather
    // than infinity.
    auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    transform_.localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
    transform_.SetRotation(wr);
    transform_.SetPosition(wp);
  } else {
    transform_.Touch();
  }
  // Runs after the transform is settled, so enable calls already see the final placement.
  RefreshActiveInHierarchy(newParent ? newParent->activeInHierarchy_ : true);
  if (!rt_.inBatch()) {
    if (!was && activeInHierarchy_) rt_.ActivateSubtree(this);
    if (was && !activeInHierarchy_) rt_.DeactivateSubtree(this);
  }
}

}  // namespace eng
