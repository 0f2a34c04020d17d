#pragma once
// Base of the game's managers: one component of class T, reached through Instance(),
// found in the loaded scenes (inactive objects included) or created on demand on a new
// object named after the class. Surplus copies destroy their own object.
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>

#include "engine/core/registry.hpp"
#include "engine/core/runtime.hpp"

namespace dichroma {

template <class T>
class Singleton : public eng::Component {
 public:
  // Never null: finds the one T or creates it.
  static T* Instance() {
    std::lock_guard<std::recursive_mutex> lock(obj);
    // a stored instance that is gone counts as absent (never hand out a dead one)
    if (!_instance) {
      auto& rt = eng::Runtime::Current();
      if (rt.FindObjectOfType<T>(true)) {
        _instance = rt.FindObjectOfType<T>(true);
      } else {
        eng::Object* o = rt.CreateObject("");
        // attaching runs T's creation step now, which finds this component (re-entrant lock)
        T* c = o->AddComponent<T>();
        _instance = c;
        o->SetName(ClassName());
      }
    }
    return _instance.Get();
  }

  // True while an instance is stored (no lookup, no creation).
  static bool HasInstance() { return static_cast<bool>(_instance); }

  static std::string ClassName() {
    if (auto* ti = eng::TypeRegistry::Get().Find(typeid(T))) return ti->name;
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> d(abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status),
                                                  &std::free);
    std::string n = (status == 0 && d) ? d.get() : typeid(T).name();
    const size_t colon = n.rfind("::");
    return colon == std::string::npos ? n : n.substr(colon + 2);
  }

 protected:
  // Creation step: a component that is not the stored instance destroys its object at the
  // end of the frame; a derived class's own creation work still runs after this.
  void Awake() override {
    if (!_instance) Instance();
    if (_instance.Get() != static_cast<T*>(this)) runtime().Destroy(&object());
  }
  // Destruction step: forget the stored instance when it is this one. A surplus copy
  // going (every scene after the first holds its own audio manager) leaves the survivor
  // stored, so HasInstance keeps telling the truth for the rest of the run.
  void OnDestroy() override {
    if (_instance.Get() == static_cast<T*>(this)) _instance.Reset();
  }

 private:
  static inline std::recursive_mutex obj;
  static inline eng::Handle<T> _instance;
};

}  // namespace dichroma
