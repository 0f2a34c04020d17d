#pragma once
// One map module (or link room) run on its own with real physics and the real content:
// the link room of the speed, the module, the closing link room, the character entering
// in the chosen colour at the chosen speed, and the autoplayer playing the module's
// solution (or the given steps). How the solution tests and the solver check a solution.
//
// The runtime needs the project and the catalogue loaded and an Autoplayer system.
#include <optional>
#include <string>
#include <vector>

#include "game/autoplay/autoplayer.hpp"

namespace eng {
class Runtime;
}

namespace dichroma {

struct TrialRun {
  std::string module;   // catalogue address of the module; empty: link room only
  int configIndex = 0;  // entry of "GameConfig"
  bool enterRed = false;
  // Seconds the character waits at the start: shifts the metabolic clock's phase (its
  // spikes flip every 4 s from when the module is laid).
  double delay = 0;
  double frameDt = 1.0 / 60;
  // Mid-air jumps in stock on entry: a press that comes as the character leaves a ledge
  // is a jump in the air with stock and a jump at the next landing without.
  int doubleJumps = 0;
  // Steps at x relative to the module's start, replacing the module's own cues.
  std::optional<std::vector<Autoplayer::Step>> steps;
};

struct TrialResult {
  bool passed = false;     // reached the module's end + kTrialRunOut alive
  float x = 0;             // where the run ended, relative to the module's start
  float y = 0;             // height there (world units)
  float moduleLength = 0;  // from the module's "Ground" tile layer
  std::string why;         // what ended a failed run ("died", "fell", "stuck", a load error)
  // The module's own cues that apply at the trial's speed, x from the module's start
  // (also when plan.steps replaced them), in x order.
  std::vector<Autoplayer::Step> cues;
};

// Units of flat link room after the module the character must also cross alive (a jump
// over the module's last stretch lands there).
constexpr float kTrialRunOut = 8;

TrialResult RunTrial(eng::Runtime& rt, const TrialRun& plan);

// Catalogue address of the link room for an entry of the speed list ("link-10-30").
std::string LinkRoomFor(eng::Runtime& rt, int configIndex);

}  // namespace dichroma
