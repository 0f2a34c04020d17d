#pragma once
// How much room a module's stored solution leaves the player: each cue is moved on its
// own by k frames (1/60 s) earlier and later, entering red and blue with no mid-air jumps
// in stock (a late press at a ledge is then a jump at the next landing, the strict case),
// and the slack is the largest k that still passes for every cue. A cue that can move as
// far as asked either way counts as that far. What the solver's report and the content
// tests measure (nothing in the campaign is frame-perfect: every module has 2 or more).
#include <string>
#include <vector>

#include "game/autoplay/autoplayer.hpp"

namespace eng {
class Runtime;
}

namespace dichroma {

struct CueSlack {
  Autoplayer::Step step;  // x from the module's start
  int early = 0;          // frames it may come earlier (capped at the asked most)
  int late = 0;           // frames it may come later
};

struct SlackReport {
  bool passed = false;        // the stored solution passes unmoved in either colour
  std::string why;            // why it did not, or the first shift that failed
  int frames = 0;             // the least slack of any cue (the asked most without cues)
  int cues = 0;               // cues at this speed
  float seconds = 0;          // module length over the base speed
  float inputsPerSecond = 0;  // cues over seconds
  std::vector<CueSlack> perCue;
};

// most: the largest shift tried. exhaustive: try 1, 2 ... most and report each cue's
// slack; otherwise only most itself is tried (a pass/fail check, four runs per cue).
SlackReport MeasureSlack(eng::Runtime& rt, const std::string& module, int configIndex, int most, bool exhaustive);

}  // namespace dichroma
