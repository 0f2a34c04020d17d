#pragma once
// The character plays itself from the stored solutions: each frame, right after input,
// the autoplayer looks at which AutoplayCue objects the character has passed and presses
// the virtual buttons "Jump" and "Switch" as a player would. It also dismisses tutorial
// hints with their own action and taps on through dialog waits after a reading pause.
//
// Made by the program with --autoplay, by tests and by the benchmarks; it lives as long
// as the runtime, across scene loads.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/system.hpp"
#include "game/autoplay/autoplay_cue.hpp"

namespace eng {
class Runtime;
}

namespace dichroma {

class PlayerMovement;

class Autoplayer : public eng::System {
 public:
  // A solution step at a world x, for trials of a solution that is not in the scene.
  struct Step {
    float x = 0;
    AutoplayCue::Action action = AutoplayCue::Action::Jump;
    // Taken this many frames (1/60 s) later than at x, earlier when negative: the x moves
    // by frames times the character's run per frame, so a shift means the same time at
    // every speed. How the solver measures a solution's timing slack.
    int frames = 0;
  };

  explicit Autoplayer(eng::Runtime& rt);

  // Use these steps instead of the scene's cues (empty: back to the scene's cues).
  void SetSteps(std::vector<Step> steps);
  // Seconds a dialog line waiting for a tap stays before the autoplayer taps on.
  double readingPause = 1.0;

  // What the autoplayer has done since it was made.
  struct Counts {
    int jumps = 0;           // "Jump" presses for a cue
    int switches = 0;        // "Switch" presses for a colour step
    int missedJumps = 0;     // jump steps passed again in the air before the last one fired
    int airJumps = 0;        // "Jump" presses in the air for an airjump step
    int missedAirJumps = 0;  // airjump steps dropped: on the ground, no stock, or one spent
    int hints = 0;           // tutorial hints dismissed
    int dialogTaps = 0;      // dialog waits tapped on
  };
  const Counts& counts() const { return counts_; }

  // The world moved by dx along x (the endless mode keeping near the origin): what the
  // player has passed and is waiting for moves with it.
  void ShiftWorld(float dx);
  void AfterInput() override;
  void OnSceneLoaded(eng::Scene& s) override;

 private:
  void Collect(float from, float to, float baseSpeed, float perFrame, std::vector<Step>& out);
  void Act(PlayerMovement& p, float x, bool airJump);
  bool Hint();
  void Dialog();

  eng::Runtime& rt_;
  std::optional<std::vector<Step>> steps_;
  std::vector<bool> stepTaken_;  // per step of steps_ with a frame shift
  std::optional<float> lastX_;
  std::optional<Step> jump_;    // waiting for the ground
  std::optional<Step> colour_;  // waiting until the colour is right
  bool airJumped_ = false;      // pressed for an airjump since the last ground
  uint64_t hintPressFrame_ = 0;
  double dialogWaitSince_ = -1;
  Counts counts_;
};

}  // namespace dichroma
