// Finds a solution for a map module by searching with real physics, for level designers:
//
//   solve MODULE [--speeds 0,1,2,3,4] [--beam 4] [--no-airjump]
//   solve --report [LEVEL|MODULE ...]
//
// MODULE is the catalogue address ("Maps/L_1_a"). Prints JSON steps
// {"x": units from the module's start, "action": "jump"|"airjump"|"red"|"blue", "speeds": "10,9"}
// that tools/solve/store.py writes into the module's Tiled map as AutoplayCue points.
// A step list is kept only if it passes entering in either colour, with every step moved
// 2 frames either way (all together and each on its own), entering with no mid-air jumps
// in stock and with three, and (for modules with metabolic spikes) at eight clock phases.
//
// Mid-air jumps ("airjump") are searched only past the first item the module lays itself
// (World/Collectable): there the stock is known to be one or more whatever came before,
// since the player entering with none has just been handed one. The check entering with
// none is what makes the module fair without earlier cubes; entering with three, that
// spare stock breaks nothing (a press late at a ledge is then a jump in the air).
// --no-airjump keeps the search to jumps and colours.
//
// --report measures the stored solutions instead: per module and speed, the timing slack
// (frames each cue may move before the module fails, game/autoplay/solution_slack.hpp) and
// the inputs per second, as a Markdown table, then one line per level. Arguments are
// levels ("L_1": its modules), module addresses, or none for every module and link room.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/asset_catalogue.hpp"
#include "engine/core/files.hpp"
#include "engine/core/object_template.hpp"
#include "engine/core/runtime.hpp"
#include "engine/engine.hpp"
#include "game/autoplay/autoplayer.hpp"
#include "game/autoplay/module_trial.hpp"
#include "game/autoplay/solution_slack.hpp"
#include "game/flow/config.hpp"
#include "game/game.hpp"
#include "game/player/player_movement.hpp"
#include "tools/solve/headless_game.hpp"

using namespace dichroma;
using Action = AutoplayCue::Action;
using Steps = std::vector<Autoplayer::Step>;

namespace {

struct Cond {
  bool red = false;
  double delay = 0;
  int frames = 0;  // steps taken this many frames (1/60 s) late, early when negative
  int stock = 0;   // mid-air jumps in stock
  int cue = -1;    // the one step shifted, or all of them
};

// Frames every step may move (all together, and each on its own) in a kept solution: the
// content tests ask for 2, the search for 3 so that the kept list has more.
constexpr int kCheckFrames = 2, kSearchFrames = 3;

struct Solver {
  eng::Runtime& rt;
  int speed = 0;
  int trials = 0;

  TrialResult Run(const Steps& steps, const Cond& c, const std::string& module) {
    TrialRun s;
    s.module = module;
    s.configIndex = speed;
    s.enterRed = c.red;
    s.delay = c.delay;
    s.doubleJumps = c.stock;
    Steps shifted = steps;
    for (size_t i = 0; i < shifted.size(); ++i)
      if (c.cue < 0 || static_cast<size_t>(c.cue) == i) shifted[i].frames = c.frames;
    if (shifted.empty()) shifted.push_back({-100, Action::Jump});  // no steps at all, not the map's own
    s.steps = shifted;
    ++trials;
    return RunTrial(rt, s);
  }
  // Lowest progress over the conditions (passing counts as far beyond the end).
  float Score(const Steps& steps, const std::vector<Cond>& cs, const std::string& module, int* failed = nullptr) {
    float worst = 1e9f;
    for (size_t i = 0; i < cs.size(); ++i) {
      TrialResult r = Run(steps, cs[i], module);
      const float v = r.passed ? 1e6f : r.x;
      if (v < worst) {
        worst = v;
        if (failed) *failed = static_cast<int>(i);
      }
      if (!r.passed) break;  // one failure is enough to rank it
    }
    return worst;
  }
};

// Entering in either colour, every step moved 2 frames either way, with and without
// mid-air jumps in stock, and for metabolic spikes at eight phases of their clock; then
// each step moved 2 frames either way on its own (the slack the content tests ask for).
std::vector<Cond> FullCheck(bool metabolic, size_t steps) {
  std::vector<Cond> full;
  for (bool red : {false, true})
    for (int frames : {0, -kCheckFrames, kCheckFrames})
      for (int stock : {0, 3})
        for (double d : metabolic ? std::vector<double>{0, 1, 2, 3, 4, 5, 6, 7} : std::vector<double>{0})
          full.push_back({red, d, frames, stock});
  for (size_t i = 0; i < steps; ++i)
    for (bool red : {false, true})
      for (int frames : {-kCheckFrames, kCheckFrames}) full.push_back({red, 0, frames, 0, static_cast<int>(i)});
  return full;
}

const char* Name(Action a) {
  switch (a) {
    case Action::Jump: return "jump";
    case Action::AirJump: return "airjump";
    case Action::BeRed: return "red";
    default: return "blue";
  }
}

std::string Key(const Steps& s) {
  std::ostringstream o;
  for (auto& st : s) o << st.x << Name(st.action) << ';';
  return o.str();
}

// airFrom: module x past which the character is sure to hold a mid-air jump (the module's
// first own item), or a huge value for none.
Steps Search(Solver& sv, const std::string& module, float length, bool metabolic, int beamWidth, float airFrom) {
  // Search with every step 3 frames early in one colour and 3 late in the other (and with
  // and without mid-air jumps in stock), so that the steps found have room on both sides;
  // the check below asks for 2 in both colours.
  std::vector<Cond> primary = {{false, 0, -kSearchFrames, 0}, {true, 0, kSearchFrames, 3}};
  struct Node {
    Steps steps;
    float score;
  };
  std::vector<Node> beam = {{{}, sv.Score({}, primary, module)}};
  std::set<std::string> seen;
  for (int iter = 0; iter < 40; ++iter) {
    std::vector<Node> next;
    for (const Node& n : beam) {
      if (n.score >= 1e6f) {
        int failed = -1;
        const std::vector<Cond> full = FullCheck(metabolic, n.steps.size());
        if (sv.Score(n.steps, full, module, &failed) >= 1e6f) return n.steps;
        primary.push_back(full[static_cast<size_t>(failed)]);  // learn the condition that broke it
        next.push_back({n.steps, sv.Score(n.steps, primary, module)});
        continue;
      }
      const float fail = n.score;
      // New steps anywhere in the stretch before the failure (also between earlier ones),
      // and the latest step moved, so that an early choice can still be mended.
      std::vector<Steps> kids;
      auto add = [&](Steps s, Autoplayer::Step st) {
        for (const auto& o : s)
          if (std::fabs(o.x - st.x) < 0.2f) return;
        s.push_back(st);
        std::sort(s.begin(), s.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
        kids.push_back(std::move(s));
      };
      for (float x = std::max(0.0f, fail - 8.0f); x <= fail - 0.1f; x += 0.25f) add(n.steps, {x, Action::Jump});
      // A second jump in the flight that failed (the step is dropped unless the character
      // is in the air after a jump with stock, so it never stands for a plain jump).
      for (float x = std::max(airFrom, fail - 8.0f); x <= fail - 0.1f; x += 0.25f) add(n.steps, {x, Action::AirJump});
      // A jump and its second jump together: against a ledge higher than one jump reaches,
      // neither gets further on its own.
      for (float x = std::max(0.0f, fail - 8.0f); x <= fail - 0.1f; x += 0.5f)
        for (float d : {1.0f, 1.75f, 2.5f, 3.25f})
          if (x + d >= airFrom) {
            const size_t before = kids.size();
            add(n.steps, {x, Action::Jump});
            if (kids.size() > before) {
              Steps pair = kids.back();
              kids.pop_back();
              add(pair, {x + d, Action::AirJump});
            }
          }
      // A colour may be needed long before the place it fails (a colour spike first, then
      // the tiles of the other colour).
      for (float x = std::max(0.5f, fail - 20.0f); x <= fail - 0.3f; x += 1.0f)
        for (Action a : {Action::BeRed, Action::BeBlue}) add(n.steps, {x, a});
      // Any step moved, or dropped.
      for (size_t i = 0; i < n.steps.size(); ++i) {
        for (float d : {-1.0f, -0.5f, 0.5f, 1.0f}) {
          Steps s = n.steps;
          s[i].x += d;
          const bool apart =
              (i == 0 || s[i].x > s[i - 1].x + 0.2f) && (i + 1 == s.size() || s[i].x < s[i + 1].x - 0.2f);
          if (apart && s[i].x > 0) kids.push_back(s);
        }
        Steps s = n.steps;
        s.erase(s.begin() + static_cast<long>(i));
        kids.push_back(s);
      }
      for (auto& k : kids) {
        if (!seen.insert(Key(k)).second) continue;
        const float sc = sv.Score(k, primary, module);
        if (sc > n.score + 0.05f) next.push_back({k, sc});  // a step that changes nothing is dropped
      }
    }
    if (next.empty()) break;
    std::stable_sort(next.begin(), next.end(), [](const Node& a, const Node& b) {
      if (a.score != b.score) return a.score > b.score;
      return a.steps.size() < b.steps.size();
    });
    // Keep the beam varied: at most two nodes that fail at about the same place, so that a
    // line which gets a little less far but can still be finished is not crowded out.
    beam.clear();
    std::map<int, int> perPlace;
    for (auto& n : next) {
      if (static_cast<int>(beam.size()) >= beamWidth) break;
      if (++perPlace[static_cast<int>(std::lround(n.score * 2))] > 3) continue;
      beam.push_back(n);
    }
    if (std::getenv("SOLVE_VERBOSE"))
      for (auto& n : beam) std::fprintf(stderr, "    %.2f: %s\n", n.score, Key(n.steps).c_str());
    std::fprintf(stderr, "  speed %d iter %d best %.2f of %.0f (%zu steps, %d trials)\n", sv.speed, iter,
                 std::min(beam[0].score, 999.f), length, beam[0].steps.size(), sv.trials);
  }
  return {};
}

bool HasMetabolic(const eng::ObjectTemplate& o) {
  for (const auto& c : o.components)
    if (c.type && c.type->name == "MetabolicSpike") return true;
  for (const auto& ch : o.children)
    if (HasMetabolic(ch)) return true;
  return false;
}

// Module x of the first item the module lays itself (a CollCube child), or none.
std::optional<float> FirstOwnItem(const eng::ObjectTemplate& o, float x = 0) {
  std::optional<float> best;
  for (const auto& c : o.components)
    if (c.type && c.type->name == "CollCube") best = x;
  for (const auto& ch : o.children)
    if (auto b = FirstOwnItem(ch, x + ch.position.x); b && (!best || *b < *best)) best = b;
  return best;
}

// Most frames a cue is moved by the report: beyond that the timing is not what limits.
constexpr int kReportMost = 8;

int Report(eng::Runtime& rt, const std::vector<std::string>& args, const Config& config) {
  auto* cat = rt.Get<eng::AssetCatalogue>();
  std::vector<std::pair<std::string, std::string>> modules;  // level, address
  auto labelled = [&](const std::string& label, const std::string& also) {
    for (const auto& e : cat->manifest().entries())
      if (e.HasKey(label) && e.HasKey(also) && e.address != label)
        modules.push_back({label == "link" ? "link" : label, e.address});
  };
  if (args.empty()) {
    for (const auto& e : cat->manifest().entries())
      for (const auto& l : e.labels)
        if (l != "Maps" && e.HasKey("Maps")) modules.push_back({l, e.address});
    labelled("link", "link");
  }
  for (const auto& a : args) {
    if (a.find('/') != std::string::npos)
      modules.push_back({a.substr(a.find('/') + 1, a.rfind('_') - a.find('/') - 1), a});
    else if (a == "link") labelled("link", "link");
    else labelled(a, "Maps");
  }
  int worst = kReportMost;
  std::printf("| Module | Speed | Slack (frames) | Cues | Air jumps | Inputs/s |\n|---|---|---|---|---|---|\n");
  struct Level {
    int slack = kReportMost;
    float ips = 0, ipsSum = 0;
    int rows = 0;
    int airSlack = kReportMost;  // least slack of an airjump cue
    bool air = false;
  };
  std::vector<std::pair<std::string, Level>> levels;
  bool failed = false;
  for (const auto& [level, m] : modules) {
    auto it = std::find_if(levels.begin(), levels.end(), [&](const auto& l) { return l.first == level; });
    if (it == levels.end()) it = levels.insert(levels.end(), {level, Level{}});
    for (size_t sp = 0; sp < config.Configs.size(); ++sp) {
      SlackReport r = MeasureSlack(rt, m, static_cast<int>(sp), kReportMost, true);
      int airCues = 0, airSlack = kReportMost;
      for (const auto& c : r.perCue)
        if (c.step.action == Action::AirJump) {
          ++airCues;
          airSlack = std::min({airSlack, c.early, c.late});
        }
      std::printf("| %s | %g | %s%d | %d | %d | %.2f |", m.substr(m.find('/') + 1).c_str(),
                  double(config.Configs[sp].Speed), r.frames >= kReportMost ? ">=" : "", r.frames, r.cues, airCues,
                  double(r.inputsPerSecond));
      if (!r.passed || r.frames < 2) std::printf(" %s", r.why.c_str());
      std::printf("\n");
      failed = failed || !r.passed;
      worst = std::min(worst, r.frames);
      Level& l = it->second;
      l.slack = std::min(l.slack, r.frames);
      l.ips = std::max(l.ips, r.inputsPerSecond);
      l.ipsSum += r.inputsPerSecond;
      ++l.rows;
      if (airCues > 0) {
        l.air = true;
        l.airSlack = std::min(l.airSlack, airSlack);
      }
    }
  }
  std::printf(
      "\n| Level | Least slack (frames) | Least airjump slack | Inputs/s, mean | Inputs/s, most "
      "|\n|---|---|---|---|---|\n");
  for (const auto& [name, l] : levels) {
    const std::string air = l.air ? std::to_string(l.airSlack) : "-";
    std::printf("| %s | %d | %s | %.2f | %.2f |\n", name.c_str(), l.slack, air.c_str(),
                double(l.ipsSum / float(std::max(1, l.rows))), double(l.ips));
  }
  return failed ? 3 : worst < 2 ? 4 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: solve MODULE [--speeds 0,1,2,3,4] [--beam 4] [--no-airjump]\n       solve --report "
                 "[LEVEL|MODULE ...]\n");
    return 2;
  }
  const std::string module = argv[1];
  const bool report = module == "--report";
  std::vector<int> speeds = {0, 1, 2, 3, 4};
  int beam = 10;
  bool airjump = true;
  for (int i = 2; !report && i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--no-airjump") {
      airjump = false;
      continue;
    }
    if (i + 1 >= argc) break;
    ++i;
    if (a == "--speeds") {
      speeds.clear();
      std::stringstream ss(argv[i]);
      for (std::string t; std::getline(ss, t, ',');) speeds.push_back(std::atoi(t.c_str()));
    } else if (a == "--beam") {
      beam = std::max(1, std::atoi(argv[i]));
    }
  }
  const std::string content = DICHROMA_CONTENT_DIR;
  HeadlessGameOptions h;
  h.contentDir = content;
  h.seed = 1;
  h.setupGame = false;
  std::string err;
  auto game = MakeHeadlessGame(h, &err);
  if (!game) {
    std::fprintf(stderr, "solve: %s\n", err.c_str());
    return 1;
  }
  eng::Runtime& rt = *game;
  auto* cat = rt.Get<eng::AssetCatalogue>();
  if (!cat->manifest().Find("Player") && !cat->LoadManifest(content + "/catalogue.json")) return 1;
  rt.AddSystem<Autoplayer>(rt);
  if (report) {
    auto config = cat->LoadNow<Config>("GameConfig", err);
    if (!config) {
      std::fprintf(stderr, "solve: %s\n", err.c_str());
      return 1;
    }
    return Report(rt, std::vector<std::string>(argv + 2, argv + argc), *config);
  }
  auto prefab = cat->LoadNow<eng::Prefab>(module, err);
  if (!prefab) {
    std::fprintf(stderr, "solve: %s\n", err.c_str());
    return 1;
  }
  auto config = cat->LoadNow<Config>("GameConfig", err);
  if (const char* tryList = std::getenv("SOLVE_TRY")) {
    // debugging aid: SOLVE_TRY="12.5:jump,30:red" runs that list once per entry colour
    Steps steps;
    std::stringstream ss(tryList);
    for (std::string t; std::getline(ss, t, ',');) {
      const auto colon = t.find(':');
      steps.push_back(
          {std::strtof(t.substr(0, colon).c_str(), nullptr), AutoplayCue::ParseAction(t.substr(colon + 1))});
    }
    if (std::getenv("SOLVE_CHECK")) {
      // the whole check at each speed; prints the steps as a solution when all pass
      bool all = true;
      for (int sp : speeds) {
        Solver check{rt, sp, 0};
        std::vector<Cond> full = FullCheck(HasMetabolic(prefab->root), steps.size());
        int failed = -1;
        const float sc = check.Score(steps, full, module, &failed);
        std::fprintf(stderr, "speed entry %d: %s", sp, sc >= 1e6f ? "passed\n" : "failed");
        if (sc < 1e6f)
          std::fprintf(stderr, " at x %.2f (%s, delay %.0f, %d frames, stock %d, step %d)\n", sc,
                       full[size_t(failed)].red ? "red" : "blue", full[size_t(failed)].delay,
                       full[size_t(failed)].frames, full[size_t(failed)].stock, full[size_t(failed)].cue);
        all = all && sc >= 1e6f;
      }
      if (!all) return 3;
      nlohmann::json out = {{"module", module}, {"steps", nlohmann::json::array()}};
      if (const auto* entry = cat->manifest().Find(module)) out["file"] = entry->file;
      for (auto& st : steps)
        out["steps"].push_back(
            {{"x", std::round(double(st.x) * 100) / 100}, {"action", Name(st.action)}, {"speeds", ""}});
      std::cout << out.dump(1) << "\n";
      return 0;
    }
    Solver sv{rt, speeds.front(), 0};
    for (bool red : {false, true}) {
      TrialResult r = sv.Run(steps, {red, 0, 0, 0}, module);
      std::printf("%s: %s at x %.2f y %.2f (%s)\n", red ? "red" : "blue", r.passed ? "passed" : "failed", r.x, r.y,
                  r.why.c_str());
    }
    return 0;
  }
  const bool metabolic = HasMetabolic(prefab->root);
  const std::optional<float> item = airjump ? FirstOwnItem(prefab->root) : std::nullopt;
  // just past the item's centre: its trigger (0.32 across the middle) has been touched
  const float airFrom = item ? *item + 0.5f : 1e9f;
  if (item) std::fprintf(stderr, "%s: mid-air jumps searched past x %.2f\n", module.c_str(), double(airFrom));

  Solver sv{rt, 0, 0};
  // Solve the first speed; reuse a solution at every speed it passes; solve the rest.
  std::vector<int> open = speeds;
  nlohmann::json out = {{"module", module}, {"steps", nlohmann::json::array()}};
  if (const auto* entry = cat->manifest().Find(module)) out["file"] = entry->file;
  while (!open.empty()) {
    sv.speed = open.front();
    TrialRun probe;
    probe.module = module;
    const float length = RunTrial(rt, probe).moduleLength;
    std::fprintf(stderr, "%s: solving speed entry %d\n", module.c_str(), sv.speed);
    Steps s = Search(sv, module, length, metabolic, beam, airFrom);
    if (s.empty() && sv.Score({}, {Cond{}}, module) < 1e6f) {
      std::fprintf(stderr, "%s: no solution at speed entry %d\n", module.c_str(), sv.speed);
      return 3;
    }
    std::vector<int> covered, rest;
    for (int sp : open) {
      Solver check{rt, sp, 0};
      std::vector<Cond> full = FullCheck(metabolic, s.size());
      (sp == sv.speed || check.Score(s, full, module) >= 1e6f ? covered : rest).push_back(sp);
    }
    std::string list;
    if (covered.size() != speeds.size())
      for (int sp : covered) {
        if (!list.empty()) list += ",";
        list += std::to_string(static_cast<int>(config->Configs[static_cast<size_t>(sp)].Speed));
      }
    for (auto& st : s)
      out["steps"].push_back(
          {{"x", std::round(double(st.x) * 100) / 100}, {"action", Name(st.action)}, {"speeds", list}});
    open = rest;
  }
  std::fprintf(stderr, "%s: %d trials\n", module.c_str(), sv.trials);
  std::cout << out.dump(1) << "\n";
  return 0;
}
