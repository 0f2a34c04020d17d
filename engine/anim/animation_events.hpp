#pragma once
// Operations that animation events may call. Game components expose them by name:
//
//   AnimationEvents::Register<PlayerMovement>("SetDustFX", &PlayerMovement::SetDustFX);
//
// When a clip's event fires, every enabled component on the animator's object whose
// class (or a base of it) registered that name gets the call. Process-wide, like types.
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/animation_clip.hpp"
#include "engine/core/component.hpp"

namespace eng {

class AnimationEvents {
 public:
  // Calls the operation when c is of the registering class; false otherwise.
  using Invoker = std::function<bool(Component& c, const AnimationEvent& ev)>;

  template <class T>
  static void Register(const std::string& name, void (T::*fn)()) {
    Add(name, [fn](Component& c, const AnimationEvent&) { return Call<T>(c, [&](T& t) { (t.*fn)(); }); });
  }
  template <class T>
  static void Register(const std::string& name, void (T::*fn)(int)) {
    Add(name,
        [fn](Component& c, const AnimationEvent& e) { return Call<T>(c, [&](T& t) { (t.*fn)(e.intParameter); }); });
  }
  template <class T>
  static void Register(const std::string& name, void (T::*fn)(float)) {
    Add(name,
        [fn](Component& c, const AnimationEvent& e) { return Call<T>(c, [&](T& t) { (t.*fn)(e.floatParameter); }); });
  }
  template <class T>
  static void Register(const std::string& name, void (T::*fn)(const std::string&)) {
    Add(name,
        [fn](Component& c, const AnimationEvent& e) { return Call<T>(c, [&](T& t) { (t.*fn)(e.stringParameter); }); });
  }
  template <class T>
  static void Register(const std::string& name, void (T::*fn)(std::string)) {
    Add(name,
        [fn](Component& c, const AnimationEvent& e) { return Call<T>(c, [&](T& t) { (t.*fn)(e.stringParameter); }); });
  }

  static bool Has(const std::string& name);
  // Delivers ev to the object's enabled components; returns how many were called.
  static int Dispatch(Object& o, const AnimationEvent& ev);

 private:
  template <class T, class F>
  static bool Call(Component& c, F&& f) {
    T* t = dynamic_cast<T*>(&c);
    if (!t) return false;
    f(*t);
    return true;
  }
  static void Add(const std::string& name, Invoker inv);
};

}  // namespace eng
