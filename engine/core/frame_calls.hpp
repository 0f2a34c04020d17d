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
using Call = void (Component::*)();
template <class T, class = void>
struct HasFixedUpdate : std::true_type {};
template <class T>
struct HasFixedUpdate<T, std::void_t<decltype(&T::FixedUpdate)>>
    : std::bool_constant<!std::is_same_v<decltype(&T::FixedUpdate), Call>> {};
template <class T, class = void>
struct HasUpdate : std::true_type {};
template <class T>
struct HasUpdate<T, std::void_t<decltype(&T::Update)>>
    : std::bool_constant<!std::is_same_v<decltype(&T::Update), Call>> {};
template <class T, class = void>
struct HasLateUpdate : std::true_type {};
template <class T>
struct HasLateUpdate<T, std::void_t<decltype(&T::LateUpdate)>>
    : std::bool_constant<!std::is_same_v<decltype(&T::LateUpdate), Call>> {};

template <class T>
constexpr uint8_t Of() {
  return static_cast<uint8_t>((HasFixedUpdate<T>::value ? kFixedUpdate : 0) | (HasUpdate<T>::value ? kUpdate : 0) |
                              (HasLateUpdate<T>::value ? kLateUpdate : 0));
}

}  // namespace frame_calls
}  // namespace eng
