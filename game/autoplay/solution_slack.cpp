/*
 * Measures how far each cue of a module's solution can shift in time before a simulated run fails.
 * MeasureSlack first runs the unmoved solution entering blue, then red, and stops if either fails.
 * The cues those runs report are then replayed with one of them shifted at a time, and the
 * smallest room found becomes the slack of the whole module.
 */
#include "game/autoplay/solution_slack.hpp"

#include <algorithm>
#include <cstdlib>

#include "engine/assets/asset_catalogue.hpp"
#include "engine/core/runtime.hpp"
#include "game/autoplay/module_trial.hpp"
#include "game/flow/config.hpp"

namespace dichroma {

namespace {

const char* ActionName(AutoplayCue::Action a) {
  switch (a) {
    case AutoplayCue::Action::Jump: return "jump";
    case AutoplayCue::Action::AirJump: return "airjump";
    case AutoplayCue::Action::BeRed: return "red";
    case AutoplayCue::Action::BeBlue: return "blue";
    default: return "?";
  }
}

}  // namespace

SlackReport MeasureSlack(eng::Runtime& rt, const std::string& module, int configIndex, int most, bool exhaustive) {
  SlackReport rep;
  TrialRun base;
  base.module = module;
  base.configIndex = configIndex;
  std::vector<Autoplayer::Step> cues;
  for (bool red : {false, true}) {
    base.enterRed = red;
    TrialResult r = RunTrial(rt, base);
    if (!r.passed) {
      rep.why = std::string("the stored solution fails entering ") + (red ? "red" : "blue") + ": " + r.why + " at x " +
                std::to_string(r.x);
      return rep;
    }
    cues = r.cues;
    std::string err;
    auto* cat = rt.Get<eng::AssetCatalogue>();
    if (auto config = cat ? cat->LoadNow<Config>("GameConfig", err) : nullptr) {
      const float speed = config->Configs.at(static_cast<size_t>(configIndex)).Speed;
      rep.seconds = speed > 0 ? r.moduleLength / speed : 0;
    }
  }
  rep.passed = true;
  rep.cues = static_cast<int>(cues.size());
  rep.inputsPerSecond = rep.seconds > 0 ? static_cast<float>(rep.cues) / rep.seconds : 0;
  rep.frames = most;
  std::string why;  // the latest failed shift
  // Past the first colour step both entries run in the same colour: a jump well after it
  // is moved entering blue only (a step moves at most 0.3 units a frame, off a spring).
  float firstColour = 1e9f;
  // Cues come in x order, so the first match is the earliest colour change. Without one, 1e9 keeps
  // the jumps below the limit and they are tried in both colours.
  for (const auto& c : cues)
    if (c.action == AutoplayCue::Action::BeRed || c.action == AutoplayCue::Action::BeBlue) {
      firstColour = c.x;
      break;
    }
  auto passes = [&](size_t i, int frames) {
    TrialRun s = base;
    s.steps = cues;
    (*s.steps)[i].frames = frames;
    // With the first colour cue at x 20, a jump at 25 moved 6 frames may start at 23.2, past 21,
    // and runs blue only; a jump at 22 may start at 20.2 and runs both.
    const bool both = cues[i].action != AutoplayCue::Action::Jump ||
                      cues[i].x - static_cast<float>(std::abs(frames)) * 0.3f < firstColour + 1.0f;
    for (bool red : {false, true}) {
      if (red && !both) break;
      s.enterRed = red;
      TrialResult r = RunTrial(rt, s);
      if (!r.passed) {
        why = std::string(ActionName(cues[i].action)) + " at x " + std::to_string(cues[i].x) + " moved " +
              std::to_string(frames) + " frames, entering " + (red ? "red" : "blue") + ": " + r.why + " at x " +
              std::to_string(r.x);
        return false;
      }
    }
    return true;
  };
  for (size_t i = 0; i < cues.size(); ++i) {
    CueSlack c{cues[i], 0, 0};
    for (int sign : {-1, 1}) {
      int& room = sign < 0 ? c.early : c.late;
      // The exhaustive search stops at the first shift that fails: passing 1 and 2 but not 3 gives
      // 2, even if 4 would pass.
      if (exhaustive) {
        while (room < most && passes(i, sign * (room + 1))) ++room;
      } else {
        room = passes(i, sign * most) ? most : 0;
      }
    }
    if (std::min(c.early, c.late) < rep.frames) {
      rep.frames = std::min(c.early, c.late);
      rep.why = why;
    }
    rep.perCue.push_back(c);
  }
  return rep;
}

}  // namespace dichroma
