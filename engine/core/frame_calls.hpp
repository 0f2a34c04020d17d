#pragma once
// Which of the per-step and per-frame calls a component class overrides. The runtime keeps
// one call list per kind and puts a component only on the lists of the calls its class
// has: of ~570 live components in a level, a few dozen have an Update, so the frame no
// longer walks all of them three or four times to call empty functions.
#include <cstdint>
#include <type_traits>

namespace eng {

class Component;

namespace frame_calls {

enum : uint8_t {
  kFixedUpdate = 1,
  kUpdate = 2,
  kLateUpdate = 4,
  kAll = kFixedUpdate | kUpdate | kLateUpdate,
};

// &T::Update names Component::Update exactly when no class between overrides it. When the
// name cannot be taken (an override declared private or protected, or overloaded), the
// class is taken to have the call: a list with one component too many only costs a call.
// (A requires-expression, not a partial specialisation: clang reports an inaccessible
// member there as an error instead of a failed match.)
using Call = void (Component::*)();
template <class T>
constexpr bool HasFixedUpdate() {
  if constexpr (requires { &T::FixedUpdate; }) return !std::is_same_v<decltype(&T::FixedUpdate), Call>;
  else return true;
}
template <class T>
constexpr bool HasUpdate() {
  if constexpr (requires { &T::Update; }) return !std::is_same_v<decltype(&T::Update), Call>;
  else return true;
}
template <class T>
constexpr bool HasLateUpdate() {
  if constexpr (requires { &T::LateUpdate; }) return !std::is_same_v<decltype(&T::LateUpdate), Call>;
  else return true;
}

template <class T>
constexpr uint8_t Of() {
  return static_cast<uint8_t>((HasFixedUpdate<T>() ? kFixedUpdate : 0) | (HasUpdate<T>() ? kUpdate : 0) |
                              (HasLateUpdate<T>() ? kLateUpdate : 0));
}

}  // namespace frame_calls
}  // namespace eng
