#pragma once
// Main-menu actions (bound to the menu's buttons), the menu scene's start-up work (frame
// rate, settings, music) and the version label in the bottom-right corner.
#include "engine/core/component.hpp"
#include "engine/core/routine.hpp"
#include "engine/ui/button.hpp"

namespace eng {
class TypeRegistry;
}

namespace dichroma {

class menuManager : public eng::Component {
 public:
  // Size of the version label, screen pixels.
  static constexpr float width = 350.0f;
  static constexpr float height = 35.0f;
  // The endless-mode button (authored): starts the endless mode once unlocked; until then
  // it looks dimmed, carries the padlock `endlessLock` and a press shows `endlessHint`.
  eng::Handle<eng::Button> endlessButton;
  eng::Handle<eng::Object> endlessLock;
  eng::Handle<eng::Object> endlessHint;
  // How long the locked hint stays, real seconds.
  static constexpr double kHintSeconds = 2.5;

  // The endless mode's scene.
  static constexpr const char* kEndlessScene = "endless1";
  // Loads "endless1" once the endless mode is unlocked; otherwise shows the hint saying
  // that the final level unlocks it.
  void NewGameForEndless();
  // Loads build index 0.
  void Level0();
  void QuitGame();
  // Loads the level after the highest completed one, within 1 .. last build index.
  void continueGame();

  // The version label's text ("Version：" and the application version).
  static std::string VersionText();

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void DrawVersion();
  eng::Routine HideHint();
  int overlayHandler_ = 0;
  eng::RoutineHandle hintRoutine_;
};

}  // namespace dichroma
