#pragma once
// Scene objects: a named node with a transform, children in order and components.
// Objects are created through the Runtime (CreateObject, Instantiate) and destroyed with
// Runtime::Destroy, which takes effect at the end of the frame.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/frame_calls.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/transform.hpp"

namespace eng {

class Component;
class Scene;
class Runtime;

class Object {
 public:
  Object(Runtime& rt, std::string name);
  ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void SetLayer(int l) { layer_ = l; }

  // Own flag, and whether it and every ancestor are active.
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Activating runs creation (first time) and enable calls of the subtree's components;
  // deactivating runs disable calls. Immediate, not deferred.
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  Object* parent() const { return parent_; }
  const std::vector<Object*>& children() const { return childView_; }
  Object* GetChild(size_t i) const { return i < childView_.size() ? childView_[i] : nullptr; }
  size_t childCount() const { return childView_.size(); }
  // Reparent (nullptr: to the scene root). worldPositionStays keeps the world transform.
  void SetParent(Object* parent, bool worldPositionStays = true);
  Object* root();
  bool IsChildOf(const Object* ancestor) const;

  // Direct child by name (inactive children included).
  Object* FindChild(std::string_view name) const;
  // Relative path of child names, "DialogBox/Name/Text" (inactive included).
  Object* Find(std::string_view path) const;

  Scene* scene() const { return scene_; }
  Runtime& runtime() const { return rt_; }
  bool destroyed() const { return destroyPending_ || !life_->alive; }
  const LifeToken& Token() const { return life_; }

  // Attach a component. On an active object its creation and enable calls run before
  // this returns; on an inactive one they wait for the first activation.
  template <class T, class... A>
  T* AddComponent(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    SetFrameCalls(*c, frame_calls::Of<T>());
    return static_cast<T*>(AddComponent(std::move(c)));
  }
  Component* AddComponent(std::unique_ptr<Component> c);

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // Changes whenever a component is attached or removed (for lookups cached by type).
  unsigned componentsVersion() const { return componentsVersion_; }

  // c as a T, or nullptr. A final class has no subclasses, so an exact type test (a name
  // pointer compare, far cheaper than dynamic_cast) says the same.
  // (C is Component: a parameter, so that the test waits until Component is complete)
  template <class T, class C>
  static T* As(C* c) {
    if constexpr (std::is_final_v<T> && requires { static_cast<T*>(c); })
      return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
    else return dynamic_cast<T*>(c);
  }

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* p = As<T>(c.get()); p && !IsComponentGone(c.get())) return p;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* p = As<T>(c.get()); p && !IsComponentGone(c.get())) out.push_back(p);
    return out;
  }
  // Depth first, this object first. Inactive descendants skipped unless includeInactive.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* p = GetComponent<T>()) return p;
    for (auto* ch : childView_)
      if (auto* p = ch->GetComponentInChildren<T>(includeInactive)) return p;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Object* o = this; o; o = o->parent_)
      if (auto* p = o->GetComponent<T>()) return p;
    return nullptr;
  }

  // Engine internals.
  bool dontDestroyOnLoad = false;
  void MarkDestroyPending() { destroyPending_ = true; }
  bool destroyPending() const { return destroyPending_; }
  void SetSceneRecursive(Scene* s);
  std::unique_ptr<Object> DetachChild(Object* child);
  void AttachChild(std::unique_ptr<Object> child, size_t index = SIZE_MAX);
  void KillLife() { life_->alive = false; }
  void RemoveComponent(Component* c);
  void RefreshActiveInHierarchy(bool parentActive);
  // Called by Runtime while building objects in a batch (no lifecycle calls yet).
  void SetActiveSilently(bool a) { activeSelf_ = a; }
  // Attach without telling the runtime (no lifecycle calls, never updated): for the
  // throwaway objects a content loader builds to check field values before loading.
  template <class C>
  void AttachDetached(std::unique_ptr<C> c) {
    c->object_ = this;
    components_.push_back(std::move(c));
    ++componentsVersion_;
  }

 private:
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto* p : GetComponents<T>()) out.push_back(p);
    for (auto* ch : childView_) ch->CollectInChildren<T>(out, includeInactive);
  }
  static bool IsComponentGone(const Component* c);
  static void SetFrameCalls(Component& c, uint8_t calls);
  void RebuildChildView();

  friend class Runtime;
  friend class Scene;
  friend class Transform;
  Runtime& rt_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyPending_ = false;
  Object* parent_ = nullptr;
  Scene* scene_ = nullptr;
  Transform transform_;
  std::vector<std::unique_ptr<Object>> children_;
  std::vector<Object*> childView_;
  std::vector<std::unique_ptr<Component>> components_;
  unsigned componentsVersion_ = 0;
  LifeToken life_ = std::make_shared<Life>();
};

}  // namespace eng
