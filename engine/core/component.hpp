#pragma once
// Base of every behaviour attached to an Object. The Runtime calls the lifecycle
// operations below; each says when. Frame calls reach only components that are enabled,
// on an object active in the hierarchy, and already started.
#include <string>

#include "engine/core/frame_calls.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"

namespace eng {

class Collider2D;
class Runtime;

class Component {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  Object& object() const { return *object_; }
  Transform& transform() const { return object_->transform(); }
  Runtime& runtime() const { return object_->runtime(); }
  const std::string& name() const { return object_->name(); }
  const std::string& tag() const { return object_->tag(); }
  bool CompareTag(std::string_view t) const { return object_->CompareTag(t); }

  bool enabled() const { return enabled_; }
  // Runs OnEnable/OnDisable at once when the object is active in the hierarchy.
  void SetEnabled(bool e);
  bool isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy(); }
  bool destroyed() const { return !life_->alive || destroyPending_; }
  const LifeToken& Token() const { return life_; }
  int executionOrder() const { return order_; }
  unsigned long creationSequence() const { return seq_; }
  bool started() const { return started_; }
  // frame_calls bits of the per-step and per-frame calls its class overrides (all of
  // them for a component attached without its type at hand).
  uint8_t frameCalls() const { return frameCalls_; }
  // Components added to objects or marked for destruction so far in this process (main
  // thread): unchanged means no object's components changed since (the physics world's
  // tile poll looks at the layers' objects only then).
  static unsigned changes() { return changes_; }
  // Registered class name ("PlayerMovement"); the C++ type name when unregistered.
  std::string TypeName() const;

  template <class T>
  T* GetComponent() const {
    return object_->GetComponent<T>();
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    return object_->GetComponentInChildren<T>(includeInactive);
  }

  // Stepped routines owned by this component. The routine runs at once up to its first
  // wait; it ends when the owner is destroyed or StopAllCoroutines is called.
  RoutineHandle StartCoroutine(Routine r);
  void StopCoroutine(RoutineHandle h);
  void StopAllCoroutines();

  // ---- lifecycle, called by the Runtime ----
  // Creation: once, when attached to an active object (inside AddComponent/Instantiate/scene
  // load, in execution order), or when its object is first activated. May create/destroy.
  virtual void Awake() {}
  // Each time it becomes enabled and active in the hierarchy (first time right after Awake).
  virtual void OnEnable() {}
  // Before the first physics step or frame call, at the next start point of the frame.
  virtual void Start() {}
  // Per frame (phase 5).
  virtual void Update() {}
  // Late per frame (phase 7), after routines.
  virtual void LateUpdate() {}
  // Per physics step, before the physics world steps (0.02 s of game time).
  virtual void FixedUpdate() {}
  // After a physics step, once per overlap start of a trigger with another collider
  // (both sides are called). May create or destroy objects.
  virtual void OnTriggerEnter2D(Collider2D& other) { (void)other; }
  // When disabled, deactivated, or before destruction.
  virtual void OnDisable() {}
  // At the end-of-frame flush that carries out a Destroy, or when the scene unloads.
  virtual void OnDestroy() {}

 private:
  friend class Object;
  friend class Runtime;
  // Runtime::Destroy has just marked it (its destroy calls come at the flush).
  void MarkedForDestroy() {
    ++changes_;
    OnDestroyMarked();
  }
  // For engine components that act on the mark at once, as a collider leaving the next step.
  virtual void OnDestroyMarked() {}
  static inline unsigned changes_ = 0;
  Object* object_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable delivered and not yet matched by OnDisable
  bool destroyPending_ = false;
  uint8_t frameCalls_ = frame_calls::kAll;
  int order_ = 0;          // execution order of its class
  unsigned long seq_ = 0;  // creation sequence (tie-break in one order)
  LifeToken life_ = std::make_shared<Life>();
};

}  // namespace eng
