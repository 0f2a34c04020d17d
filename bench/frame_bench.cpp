// Frame cost of the game as it is played, headless, on the stored solutions:
//
//   bench_frame_bench levels [LEVEL...] the story levels (default L_1..L_5, L_11..L_15, F_1) at
//                                 top speed: logic + physics per frame
//                                 (mean, median, p99, max) and the run's speed over real time
//   bench_frame draw [LEVEL]      the same for one level (default: the heaviest, L_5) with
//                                 every frame drawn into the software renderer at 1280x720
//   bench_frame endless [MIN]     the endless mode for MIN minutes of game time (default 10)
//   bench_frame day [HOURS [SEED...]]  the endless mode for HOURS (default 24) per seed
//                                 (default 1 2 3): deaths, x range, memory, log size
//   bench_frame soak [MIN]        the endless mode for MIN minutes (default 60): resident
//                                 memory and frame cost per 5-minute window
//   bench_frame panels [WxH] [LEVEL...]  every story level (default L_1..L_15) in a fresh
//                                 runtime started from the menu (3 frames), drawn at 1920x1080 unless
//                                 WxH is given, on autoplay through the goal and 3 s of the
//                                 completion panel: the first drawn frame, the worst level
//                                 frame, the frame showing the panel, panel frames, p99
//   bench_frame shot LEVEL FILE [WxH] [from-menu] [FRAME...]   PNGs of what draw mode
//                                 draws (at 1280x720 unless WxH is given) at the given
//                                 frames (default 200): FILE_<frame>.png; from-menu: the
//                                 level loaded after 3 menu frames (its pictures prepared)
//
// Run a Release (RelWithDebInfo) build on an otherwise idle machine.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "engine/assets/asset_catalogue.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/files.hpp"
#include "engine/core/runtime.hpp"
#include "engine/engine.hpp"
#include "engine/platform/headless_platform.hpp"
#include "engine/render/texture.hpp"
#include "game/autoplay/autoplayer.hpp"
#include "game/flow/game_manager.hpp"
#include "game/flow/player_data.hpp"
#include "game/game.hpp"
#include "game/maps/creat_endless_map.hpp"
#include "game/player/player_movement.hpp"
#include "tools/solve/headless_game.hpp"

using namespace dichroma;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double kDt = 1.0 / 60;

long StatusKb(const char* key) {
  std::ifstream in("/proc/self/status");
  const std::string k = key;
  for (std::string line; std::getline(in, line);)
    if (line.rfind(k, 0) == 0) return std::strtol(line.c_str() + k.size(), nullptr, 10);
  return -1;
}

struct Game {
  std::unique_ptr<eng::Runtime> rt;
  Autoplayer* autoplayer = nullptr;
  eng::HeadlessPlatform* platform = nullptr;

  explicit Game(bool draw, int width = 1280, int height = 720, uint32_t seed = 7) {
    HeadlessGameOptions h;
    h.contentDir = DICHROMA_CONTENT_DIR;
    h.seed = seed;
    h.platform = true;
    h.platformOptions.frameDt = kDt;
    h.platformOptions.width = width;
    h.platformOptions.height = height;
    h.keepFrames = draw;
    h.clockMillisecond = 500;
    rt = MakeHeadlessGame(h);
    platform = static_cast<eng::HeadlessPlatform*>(rt->platform());
    autoplayer = &rt->AddSystem<Autoplayer>(*rt);
  }
};

struct Stats {
  std::vector<double> us;  // per frame
  double gameSeconds = 0;
  double Mean() const { return us.empty() ? 0 : std::accumulate(us.begin(), us.end(), 0.0) / double(us.size()); }
  double Pct(double p) const {
    if (us.empty()) return 0;
    std::vector<double> s = us;
    std::sort(s.begin(), s.end());
    return s[std::min(s.size() - 1, static_cast<size_t>(p * double(s.size())))];
  }
  double Max() const { return us.empty() ? 0 : *std::max_element(us.begin(), us.end()); }
  double Speed() const {
    const double wall = std::accumulate(us.begin(), us.end(), 0.0) * 1e-6;
    return wall > 0 ? gameSeconds / wall : 0;
  }
};

PlayerMovement* Player() { return GameManager::HasInstance() ? GameManager::Instance()->Player() : nullptr; }

// One frame, timed. The frame's own wall time: logic, physics, and drawing when on.
double TimedFrame(eng::Runtime& rt) {
  const auto t0 = Clock::now();
  rt.Frame(kDt);
  return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
}

// Plays the level to its goal (or a death, or two minutes of game time).
Stats PlayLevel(Game& g, const std::string& level, bool& completed) {
  Stats s;
  GameManager::_index = 0;
  PlayerMovement::ResetColourFlag();
  g.rt->scenes().LoadSceneNow(level);
  completed = false;
  for (int i = 0; i < 120 * 60; ++i) {
    s.us.push_back(TimedFrame(*g.rt));
    s.gameSeconds += kDt;
    PlayerMovement* p = Player();
    if (!p) continue;
    if (p->isDead) break;
    if (GameManager::Instance()->isGoalShow || !p->isActiveAndEnabled()) {
      completed = true;
      break;
    }
  }
  return s;
}

void Print(const char* what, const Stats& s) {
  // the first frames of a level lay out its map (a few ms): "laid out" is the mean after them
  const size_t skip = std::min<size_t>(10, s.us.size());
  const double after =
      s.us.size() > skip ? std::accumulate(s.us.begin() + long(skip), s.us.end(), 0.0) / double(s.us.size() - skip) : 0;
  std::printf("%-10s frames %6zu  mean %6.1f us  laid out %6.1f  median %6.1f  p99 %7.1f  max %8.1f  x%.0f real time\n",
              what, s.us.size(), s.Mean(), after, s.Pct(0.5), s.Pct(0.99), s.Max(), s.Speed());
}

int Levels(std::vector<std::string> levels) {
  if (levels.empty()) levels = {"L_1", "L_2", "L_3", "L_4", "L_5", "L_11", "L_12", "L_13", "L_14", "L_15", "F_1"};
  Game g(false);
  for (const std::string& level : levels) {
    bool done = false;
    PlayLevel(g, level, done);  // warm the caches of the first run
    Stats s = PlayLevel(g, level, done);
    Print(level.c_str(), s);
    if (!done) std::printf("  (%s was not finished)\n", level.c_str());
  }
  std::printf("peak resident %ld kB\n", StatusKb("VmHWM:"));
  return 0;
}

int Draw(const std::string& level) {
  Game g(true);
  bool done = false;
  PlayLevel(g, level, done);
  Stats s = PlayLevel(g, level, done);
  Print((level + " 720p").c_str(), s);
  std::printf("frames drawn %d; peak resident %ld kB; picture copies for the software renderer %zu kB\n",
              g.platform->framesDrawn(), StatusKb("VmHWM:"), eng::Texture::AllCopyBytes() / 1024);
  return done ? 0 : 1;
}

// A level from its first drawn frame through the goal and `after` frames of the completion
// panel, in a fresh runtime: every first use of a picture is in it.
int Panels(int width, int height, const std::vector<std::string>& levels) {
  std::printf(
      "%dx%d, software renderer, ms: first drawn frame, worst frame before the goal, the frame "
      "showing the completion panel, panel frames (median, worst), all frames (p99, worst)\n",
      width, height);
  int failures = 0;
  Stats every;
  for (const std::string& level : levels) {
    Game g(true, width, height);
    // from the menu, as the game starts a level
    g.rt->scenes().LoadSceneNow("Menu");
    for (int i = 0; i < 3; ++i) g.rt->Frame(kDt);
    GameManager::_index = 0;
    PlayerMovement::ResetColourFlag();
    g.rt->scenes().LoadSceneNow(level);
    Stats all, before, panel;
    double completion = -1;
    constexpr int kAfter = 180;
    int after = -1;
    for (int i = 0; i < 120 * 60 && after < kAfter; ++i) {
      const double us = TimedFrame(*g.rt);
      all.us.push_back(us);
      PlayerMovement* p = Player();
      if (after >= 0) {
        panel.us.push_back(us);
        ++after;
        continue;
      }
      if (p && p->isDead) break;
      if (p && GameManager::Instance()->isGoalShow) {
        completion = us;
        after = 0;
        continue;
      }
      before.us.push_back(us);
    }
    every.us.insert(every.us.end(), all.us.begin(), all.us.end());
    if (completion < 0) {
      std::printf("%-5s did not reach the goal (%zu frames)\n", level.c_str(), all.us.size());
      ++failures;
      continue;
    }
    std::printf(
        "%-5s first %6.2f  worst level %6.2f  completion %6.2f  panel %5.2f / %5.2f  all p99 %5.2f / %6.2f"
        "  (%zu frames)\n",
        level.c_str(), all.us.front() / 1e3, before.Max() / 1e3, completion / 1e3, panel.Pct(0.5) / 1e3,
        panel.Max() / 1e3, all.Pct(0.99) / 1e3, all.Max() / 1e3, all.us.size());
  }
  std::printf("every level's frames: median %.2f ms, p99 %.2f ms, worst %.2f ms; peak resident %ld kB\n",
              every.Pct(0.5) / 1e3, every.Pct(0.99) / 1e3, every.Max() / 1e3, StatusKb("VmHWM:"));
  return failures ? 1 : 0;
}

// Pictures of what draw mode draws, to compare the drawing before and after a change.
int Shots(const std::string& level, const std::string& file, int width, int height, std::vector<int> frames,
          bool fromMenu) {
  if (frames.empty()) frames.push_back(200);
  std::sort(frames.begin(), frames.end());
  Game g(true, width, height);
  if (fromMenu) {
    // the level's pictures then prepared at its load instead of at their first frame
    g.rt->scenes().LoadSceneNow("Menu");
    for (int i = 0; i < 3; ++i) g.rt->Frame(kDt);
  }
  GameManager::_index = 0;
  PlayerMovement::ResetColourFlag();
  g.rt->scenes().LoadSceneNow(level);
  int at = 0;
  for (int f : frames) {
    for (; at < f; ++at) g.rt->Frame(kDt);
    const std::string path = file + "_" + std::to_string(f) + ".png";
    std::string err;
    if (!g.platform->SaveLastFrame(path, &err)) {
      std::fprintf(stderr, "%s: %s\n", path.c_str(), err.c_str());
      return 1;
    }
    std::printf("%s\n", path.c_str());
  }
  return 0;
}

// The endless mode for the given game time; prints a line per window of `window` minutes.
int Endless(double minutes, double window) {
  Game g(false);
  g.rt->scenes().LoadSceneNow("endless1");
  Stats all, part;
  long rssAfterMinute = -1, rssMax = 0;
  const int frames = static_cast<int>(minutes * 60 * 60);
  const int perWindow = static_cast<int>(window * 60 * 60);
  // the timings' own memory taken (and touched) up front: it is not the game's growth
  all.us.assign(static_cast<size_t>(frames), 0.0);
  part.us.assign(static_cast<size_t>(perWindow), 0.0);
  for (int i = 1; i <= frames; ++i) {
    const double us = TimedFrame(*g.rt);
    all.us[static_cast<size_t>(i - 1)] = us;
    part.us[static_cast<size_t>((i - 1) % perWindow)] = us;
    all.gameSeconds += kDt;
    part.gameSeconds += kDt;
    PlayerMovement* p = Player();
    if (p && p->isDead) {
      std::printf("died after %.1f s at x %.1f\n", all.gameSeconds, p->transform().position().x);
      return 1;
    }
    if (i == 60 * 60) rssAfterMinute = StatusKb("VmRSS:");
    if (i % perWindow == 0) {
      const long rss = StatusKb("VmRSS:");
      rssMax = std::max(rssMax, rss);
      char name[32];
      std::snprintf(name, sizeof name, "%3.0f min", i / 3600.0);
      Print(name, part);
      std::printf("           resident %ld kB\n", rss);
      part.gameSeconds = 0;
    }
  }
  Print("all", all);
  auto* e = g.rt->FindObjectOfType<CreatEndlessMap>();
  std::printf("score %d m; resident after 1 min %ld kB, highest later %ld kB (growth %ld kB); peak %ld kB\n",
              e ? e->score : -1, rssAfterMinute, rssMax, rssMax - rssAfterMinute, StatusKb("VmHWM:"));
  return 0;
}

// A day (or `hours`) of the endless mode per seed, untimed: deaths, how far the character's
// x strays from the origin while the world recentres, resident memory and the log's size.
int Day(double hours, const std::vector<uint32_t>& seeds) {
  int failures = 0;
  for (uint32_t seed : seeds) {
    Game g(false, 1280, 720, seed);
    g.rt->scenes().LoadSceneNow("endless1");
    const long frames = static_cast<long>(hours * 3600 * 60);
    float minX = 1e30f, maxX = -1e30f;
    int deaths = 0;
    const auto t0 = Clock::now();
    for (long i = 0; i < frames; ++i) {
      g.rt->Frame(kDt);
      PlayerMovement* p = Player();
      if (!p) continue;
      if (p->isDead) {
        ++deaths;
        std::printf("seed %u: died after %.1f h at x %.1f\n", seed, i / 216000.0, p->transform().position().x);
        break;
      }
      const float x = p->transform().position().x;
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
    }
    auto* e = g.rt->FindObjectOfType<CreatEndlessMap>();
    std::uintmax_t logBytes = 0;
    for (const char* f : {"MyLogs.txt", "MyLogs.old.txt"}) {
      std::error_code ec;
      const auto n = std::filesystem::file_size(eng::files::Join(g.rt->dataDir(), f), ec);
      if (!ec) logBytes += n;
    }
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    std::printf(
        "seed %u: %.1f h of game time in %.0f s, deaths %d, score %d m, true distance %.0f, x %.1f..%.1f, "
        "moved back %.0f, resident %ld kB (peak %ld kB), log %ju bytes\n",
        seed, hours, wall, deaths, e ? e->score : -1, e ? maxX - e->shifted : 0.0, minX, maxX, e ? -e->shifted : 0.0,
        StatusKb("VmRSS:"), StatusKb("VmHWM:"), logBytes);
    if (deaths) ++failures;
  }
  return failures ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "levels";
  if (mode == "levels") return Levels(std::vector<std::string>(argv + 2, argv + argc));
  if (mode == "draw") return Draw(argc > 2 ? argv[2] : "L_5");
  if (mode == "endless") return Endless(argc > 2 ? std::atof(argv[2]) : 10, 2.5);
  if (mode == "shot" && argc > 3) {
    std::vector<int> frames;
    int w = 1280, h = 720;
    bool fromMenu = false;
    for (int i = 4; i < argc; ++i) {
      if (std::strcmp(argv[i], "from-menu") == 0) {
        fromMenu = true;
        continue;
      }
      int sw = 0, sh = 0;
      if (std::sscanf(argv[i], "%dx%d", &sw, &sh) == 2) {
        w = sw;
        h = sh;
        continue;
      }
      frames.push_back(std::atoi(argv[i]));
    }
    return Shots(argv[2], argv[3], w, h, frames, fromMenu);
  }
  if (mode == "panels") {
    int w = 1920, h = 1080;
    std::vector<std::string> levels;
    for (int i = 2; i < argc; ++i) {
      int sw = 0, sh = 0;
      if (std::sscanf(argv[i], "%dx%d", &sw, &sh) == 2) {
        w = sw;
        h = sh;
      } else {
        levels.push_back(argv[i]);
      }
    }
    if (levels.empty())
      for (int i = 1; i <= 15; ++i) levels.push_back("L_" + std::to_string(i));
    return Panels(w, h, levels);
  }
  if (mode == "soak") return Endless(argc > 2 ? std::atof(argv[2]) : 60, 5);
  if (mode == "day") {
    std::vector<uint32_t> seeds;
    for (int i = 3; i < argc; ++i) seeds.push_back(static_cast<uint32_t>(std::strtoul(argv[i], nullptr, 10)));
    if (seeds.empty()) seeds = {1, 2, 3};
    return Day(argc > 2 ? std::atof(argv[2]) : 24, seeds);
  }
  std::fprintf(
      stderr,
      "usage: bench_frame levels [LEVEL...] | draw [LEVEL] | panels [WxH] [LEVEL...] | endless [MIN] | soak [MIN] | "
      "day [HOURS [SEED...]] | shot LEVEL FILE [WxH] [from-menu] [FRAME...]\n");
  return 2;
}
