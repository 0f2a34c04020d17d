#pragma once
// The per-scene conductor of a level: takes the layout seed, loads the speed list, creates
// the character and releases it once the map is laid out; turns a death into the death
// panel and the death counters; the back key, taps on a waiting dialog, scene changes,
// the revival countdown and the dialog timeline's pause and resume.
#include <memory>

#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/core/routine.hpp"
#include "game/core/singleton.hpp"
#include "game/flow/config.hpp"
#include "game/flow/config_info.hpp"

namespace eng {
class Object;
class PlayableDirector;
}  // namespace eng

namespace dichroma {

class PlayerMovement;

class GameManager : public Singleton<GameManager> {
 public:
  enum class GameState : int32_t { Playing = 0, Dialog = 1, DialogWait = 2, Choosing = 3 };

  // The character stands here relative to a link room's origin (the first one is "zero"):
  // on its floor, 2 units up, half a unit in. World units.
  static constexpr eng::Vec3 kPlayerOffset{0.5f, 2.5f, 0};

  // The character's movement component; null until the character exists.
  PlayerMovement* Player() const;

  // Entry 0 of the speed list; moves the position there.
  const ConfigInfo& TopConfig();
  // One entry further (stays at the last); does not change the entry in force.
  const ConfigInfo& NextConfig();
  // The entry at the current position (refreshes the entry in force).
  const ConfigInfo& CurConfig();

  // The level map is laid out: releases a character waiting for it.
  void InitMap();
  void NewGame();
  void NextLevel();
  void MainMenu();
  // Starts the revival countdown (also started by the advertising manager).
  void Reborn();
  // Revival countdown: "3", "2", "1", "" on physics steps, then the character runs again.
  eng::Routine RebornRoutine();
  // A dialog line waits for the player (the level runs: no pause menu, alive, before the
  // goal).
  bool DialogWaits() const;
  // A tap or key meant for the character continues a waiting line instead: true when it
  // did, and the press is then the dialog's alone (no jump, no switch).
  bool ContinueDialog();
  void PauseTimeline(eng::PlayableDirector* director);
  void ResumeTimeline();
  void FinishDialog();
  // The window lost focus or the app went to the background (false), or focus came back
  // (true); called by the platform while this manager lives. A loss saves what the record
  // still holds and, while the level runs, opens the pause menu and stops the game at
  // once; coming back leaves the menu open for the player.
  void OnFocusChanged(bool focused);

  // Pause menu open; one of its sub-panels (level or staff list) open.
  bool isPauseShow = false;
  bool isLevelShow = false;
  // Goal reached (never cleared within a scene).
  bool isGoalShow = false;
  // Copy of the character's death flag, refreshed each frame.
  bool gameOver = false;
  // The death of the current life has been handled.
  bool showDeath = false;
  bool playerReady = false;
  // Authored true in scenes without a map generator (endless): the character is never frozen.
  bool mapReady = false;

  // Position in the speed list; shared by every scene of the process.
  static inline int32_t _index = 0;

  // Layout seed of this scene: the clock's milliseconds at creation, 0 to 999.
  int32_t CurrentSeed = 0;
  GameState gameState = GameState::Playing;
  // Director of the story timeline paused last.
  eng::Handle<eng::PlayableDirector> CurrentDirector;

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  eng::Object* Zero();
  void InitPlayer();
  eng::Routine SetConfig();
  // The entry at i, or a zero entry (logged) when the list is missing or empty.
  const ConfigInfo& Entry(int i);

  eng::Handle<PlayerMovement> player;
  eng::Handle<eng::Object> _zero;
  bool isAddDeathNumber = false;
  std::shared_ptr<Config> config;
  const ConfigInfo* curConfig = nullptr;
  bool configFaultLogged = false;
};

}  // namespace dichroma
