#pragma once
// Liveness-tested references to objects and components. A Handle never dangles: once
// its target is destroyed, Get() answers nullptr and operator bool false.
#include <memory>

namespace eng {

// One per object or component; flipped to false when the target is destroyed.
struct Life {
  bool alive = true;
};
using LifeToken = std::shared_ptr<Life>;

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  // T must provide Token() (Object and Component do).
  Handle(T* p) : ptr_(p), life_(p ? p->Token() : nullptr) {}
  template <class U>
  Handle(const Handle<U>& o) : ptr_(o.ptr_), life_(o.life_) {}

  T* Get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool Alive() const { return Get() != nullptr; }
  // True while the handle was never set (differs from "set, then destroyed").
  bool Empty() const { return ptr_ == nullptr; }
  void Reset() {
    ptr_ = nullptr;
    life_.reset();
  }
  bool operator==(const Handle& o) const { return Get() == o.Get(); }
  bool operator==(const T* p) const { return Get() == p; }

 private:
  template <class U>
  friend class Handle;
  T* ptr_ = nullptr;
  std::shared_ptr<Life> life_;
};

}  // namespace eng
