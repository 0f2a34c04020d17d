#pragma once
// Keyboard and gamepad focus for one panel. While a scope is active, the topmost one (the
// last drawn) owns the keys: it shows a frame around one of its controls, the arrows, WASD
// and the d-pad move that frame to the nearest control in that direction, Enter, Space and
// the gamepad's A activate it, and the back keys press its back button. Controls under a
// nested active scope belong to that scope. The UI system does the work (UISystem::
// AfterInput); a scope only holds what the panel's author chose and where the focus is.
//
// Opening a panel (enabling its scope) puts the focus on firstSelected, the panel's main
// action, or on its first control in reading order when that is not set or cannot be used.
// A pointer press on one of its controls moves the focus there.
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"

namespace eng {

class Button;
class Runtime;
class Selectable;
class TypeRegistry;

class FocusScope : public Component {
 public:
  // ---- authored ----
  Handle<Selectable> firstSelected;
  // Pressed by the gamepad's B, and by Escape / the back button / the gamepad's Back when
  // escapeIsBack. Empty: the back keys pass through to the game.
  Handle<Button> backButton;
  // False where the game itself answers the back key for this panel (the level's pause
  // menu: the game manager closes it); the gamepad's B still presses backButton.
  bool escapeIsBack = true;

  Selectable* focused() const;
  // Moves the focus (nothing when s is not under this scope is the caller's to check).
  void Focus(Selectable* s);

  static void Register(TypeRegistry& reg);
  // Whether any scope of this runtime is active and enabled.
  static bool AnyEnabled(const Runtime& rt);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Handle<Selectable> focused_;
  static inline std::vector<FocusScope*> enabled_;
};

}  // namespace eng
