#pragma once
// The in-game interface of a level scene: pause menu (with level list and staff panels),
// death panel with its speed choices, level-complete panel with a grade image, the
// subtitle line and the story's dialog panel. One per level scene.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/async_handle.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/routine.hpp"
#include "game/core/singleton.hpp"

namespace eng {
class Object;
class PlayableDirector;
class Sprite;
class Text;
class TypeRegistry;
}  // namespace eng

namespace dichroma {

class DialogPanel;

class UIManager : public Singleton<UIManager> {
 public:
  // ---- authored ----
  // Root of the pause menu: an Animator with "PauseShow"/"PauseClose" and an Image whose
  // override sprite is the menu background.
  eng::Handle<eng::Object> PauseMenu;
  eng::Handle<eng::Object> PausePanel;
  // Children used: "retry", "difficulty", "back", "reborn" (buttons), "selectDiff" (panel).
  eng::Handle<eng::Object> deadPanel;
  eng::Handle<eng::Object> pauseButton;
  // The game manager enables its Button only while the character is alive.
  eng::Handle<eng::Object> Btn_Resume;
  // The level list; shown by its content, closed with the menu by ClosePauseMenu.
  eng::Handle<eng::Object> LevelPanel;
  // Children used: "Image" (Image), "higher", "next" (buttons).
  eng::Handle<eng::Object> LevelComplete;
  eng::Handle<eng::Object> StaffPanel;

  // The panel on the child "Dialog", found at creation.
  eng::Handle<dichroma::DialogPanel> DialogPanel;

  // Stepped routines; the menu's waits count real time (0.21 s open/close, 0.1 s panels).
  eng::Routine OpenPauseMenu();
  eng::Routine ClosePauseMenu();
  eng::Routine OpenLevelMenu();
  eng::Routine OpenStaffMenu();
  void CloseStaffMenu();

  // Button actions (authored or wired at creation).
  void Resume();
  void PauseBtn();
  void StaffBtn();
  void ChooseLevel();

  // Show (true) or hide the death panel; the pause button takes the opposite state.
  // Hiding also stops a panel still waiting to come up.
  void deadUI(bool state);
  // At a death: the pause button goes at once, the panel comes up (deadUI(true))
  // kDeathPanelDelay seconds of real time later, so the player first sees what killed the
  // character, with the hit effect, before the panel covers the view.
  void DeadUIAfterDeath();
  static constexpr float kDeathPanelDelay = 0.6f;
  // The death panel has been asked for and is about to come up.
  bool deathPanelPending() const { return deadShowToken_ != 0; }
  // Show the level-complete panel with the grade image of the base speed; the story's
  // timeline stops and its dialog box closes.
  void Complete();
  // Stop the story's timeline and close the dialog box (the level is over).
  void EndStory();
  // Replace the subtitle; showing it again restarts whatever plays when it appears.
  void SetSubtitle(const std::string& text);

  // Subtitle line for a base speed s and a draw r in [0, 1] (r unused from 10 up).
  static std::string SubtitleFor(float s, float r);
  // Grade image number for a base speed: 10+ -> 1, 8+ -> 3, below -> 2.
  static int GradeImageFor(float s);
  // Stars in the completion panel's header, as the grade image shows: 3, 2 or 1.
  static int StarsFor(float s);

  // Grade images loaded so far (by number).
  const std::map<int, std::shared_ptr<eng::Sprite>>& gradeImages() const { return LevelCompleteImage; }

 protected:
  void Awake() override;
  // Closes the dialog box once the story's timeline has run to its end.
  void Update() override;

 private:
  friend void RegisterUiTypes(eng::TypeRegistry& reg);
  std::string GetSubtitle();
  void SetOverrideSprite(const char* resource);
  eng::Routine ShowDeadPanelLater(unsigned token);
  // The death panel's title: the authored one, or "被挡住了" for a run given up at a wall.
  void ShowDeathTitle();
  std::string deadTitle_;

  std::map<int, std::shared_ptr<eng::Sprite>> LevelCompleteImage;
  eng::Handle<eng::Object> selectDiff;
  eng::Handle<eng::Text> subtitle;
  // The story timeline started at creation, until it ends or the level is completed.
  eng::Handle<eng::PlayableDirector> story_;
  // Bumped by each opening and closing of the pause menu (see OpenPauseMenu).
  int pauseGeneration_ = 0;
  // The grade images' load: held so it is delivered (and the images kept) with the scene.
  eng::AsyncHandle<std::vector<std::shared_ptr<eng::Sprite>>> completeLoad_;
  // Non-zero while a death panel waits to come up; a newer call replaces the waiting one.
  unsigned deadShowToken_ = 0, lastDeadShowToken_ = 0;
};

}  // namespace dichroma
