// Loading a story level (L_5) in-process, up to the moment its map is laid out (the map
// generator has reported the map ready to the game manager): the scene file, the
// interface, the character, the map modules and link rooms, the layout. Headless, on the
// real content, with the catalogue's settled delivery as headless runs of the program use.
//
// Warm: the catalogue already holds the level's assets (a restart or the next level).
// Cold: a fresh runtime each time (the files stay in the system's page cache).
// Counter "frames": frames from the scene load to the laid-out map.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/assets/asset_catalogue.hpp"
#include "engine/core/runtime.hpp"
#include "engine/engine.hpp"
#include "engine/platform/headless_platform.hpp"
#include "game/flow/game_manager.hpp"
#include "game/flow/player_data.hpp"
#include "game/game.hpp"
#include "tools/solve/headless_game.hpp"

namespace {

constexpr const char* kLevel = "L_5";
constexpr int kMaxFrames = 600;

std::unique_ptr<eng::Runtime> MakeRuntime() {
  dichroma::PlayerData::Reset();
  dichroma::HeadlessGameOptions h;
  h.contentDir = DICHROMA_CONTENT_DIR;
  h.platform = true;
  return dichroma::MakeHeadlessGame(h);
}

// Load the level and run frames until its map is laid out; the frames it took, or -1.
int LoadAndLayOut(eng::Runtime& rt) {
  if (!rt.scenes().LoadSceneNow(kLevel)) return -1;
  for (int f = 0; f < kMaxFrames; ++f) {
    auto* gm = rt.FindObjectOfType<dichroma::GameManager>(true);
    if (gm && gm->mapReady) return f;
    rt.Frame(1.0 / 60.0);
  }
  return -1;
}

void BM_StoryLevelWarm(benchmark::State& state) {
  auto rt = MakeRuntime();
  int frames = LoadAndLayOut(*rt);  // fills the catalogue
  for (auto _ : state) {
    state.PauseTiming();
    rt->scenes().LoadSceneNow("Menu");
    rt->Frame(1.0 / 60.0);
    state.ResumeTiming();
    frames = LoadAndLayOut(*rt);
    if (frames < 0) state.SkipWithError("the level did not lay out its map");
  }
  state.counters["frames"] = frames;
}

void BM_StoryLevelCold(benchmark::State& state) {
  int frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto rt = MakeRuntime();
    state.ResumeTiming();
    frames = LoadAndLayOut(*rt);
    state.PauseTiming();
    if (frames < 0) state.SkipWithError("the level did not lay out its map");
    rt.reset();
    state.ResumeTiming();
  }
  state.counters["frames"] = frames;
}

}  // namespace

BENCHMARK(BM_StoryLevelWarm)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_StoryLevelCold)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK_MAIN();
