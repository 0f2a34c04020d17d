#pragma once
// Operations a control may call when it is used, bound in content rather than code:
//
//   UiCalls::Register<menuManager>("continueGame", &menuManager::continueGame);
//   {"type": "Button", "fields": {"onClickCalls": [{"target": {"ref": "Menu"}, "method": "continueGame"}]}}
//
// A call reaches every enabled component on the target object whose class (or a base)
// registered that name. Operations returning a Routine run as the component's routine.
// One operation belongs to the target object itself: "SetActive" with its "bool"
// argument shows or hides it (a button that opens a panel):
//
//   {"target": {"ref": "PauseMenu/LevelPanel"}, "method": "SetActive", "bool": true}
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/registry.hpp"

namespace eng {

struct PersistentCall {
  Handle<Object> target;
  std::string method;
  bool boolArgument = false;  // "SetActive": the active flag to set
};

class UiCalls {
 public:
  using Invoker = std::function<bool(Component& c)>;

  template <class T>
  static void Register(const std::string& name, void (T::*fn)()) {
    Add(name, [fn](Component& c) {
      T* t = dynamic_cast<T*>(&c);
      if (t) (t->*fn)();
      return t != nullptr;
    });
  }
  template <class T>
  static void Register(const std::string& name, Routine (T::*fn)()) {
    Add(name, [fn](Component& c) {
      T* t = dynamic_cast<T*>(&c);
      if (t) t->StartCoroutine((t->*fn)());
      return t != nullptr;
    });
  }
  // The object's own operation, handled without a registration.
  static constexpr const char* kSetActive = "SetActive";
  static bool Has(const std::string& name);
  // Runs one call; returns how many components took it (0 logs a warning; 1 for the
  // object's own SetActive).
  static int Invoke(const PersistentCall& call);
  static void InvokeAll(const std::vector<PersistentCall>& calls);

 private:
  static void Add(const std::string& name, Invoker inv);
};

// {"target": {"ref": "id or path"}, "method": "Name"}
template <>
struct FieldTraits<PersistentCall> {
  static const char* Name() { return "call"; }
  static bool Read(const json& v, PersistentCall& o, LoadContext& ctx, std::string& err);
  static json Write(const PersistentCall& c);
};

}  // namespace eng
