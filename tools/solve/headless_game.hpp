#pragma once
// A seeded headless runtime of the game on the built content, as the solver and the
// benchmarks run it: the engine installed, the project read, the game set up, finished
// catalogue loads handed over at once (a run gives the same frames however busy the
// machine is), the log quiet.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/assets/asset_catalogue.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/runtime.hpp"
#include "engine/engine.hpp"
#include "engine/platform/headless_platform.hpp"
#include "game/game.hpp"

namespace dichroma {

struct HeadlessGameOptions {
  std::string contentDir;
  uint32_t seed = 7;  // the shared random generator's
  // A headless platform (frame length, picture size; frames drawn when keepFrames), or
  // none: frames then take the length given to Runtime::Frame.
  bool platform = false;
  eng::HeadlessPlatform::Options platformOptions{};
  bool keepFrames = false;
  // The clock's millisecond, which a level takes as its seed; -1: the real clock.
  int clockMillisecond = -1;
  // false: the game's types only (the solver adds its own autoplayer and nothing else).
  bool setupGame = true;
};

// nullptr, and err set, when the project file cannot be read.
inline std::unique_ptr<eng::Runtime> MakeHeadlessGame(const HeadlessGameOptions& h, std::string* err = nullptr) {
  eng::RuntimeOptions o;
  o.headless = true;
  o.contentDir = h.contentDir;
  o.randomSeed = h.seed;
  o.hasRandomSeed = true;
  auto rt = std::make_unique<eng::Runtime>(o);
  rt->log().SetQuiet(true);
  if (h.platform) {
    auto p = std::make_unique<eng::HeadlessPlatform>(h.platformOptions);
    p->SetKeepLastFrame(h.keepFrames);
    rt->SetPlatform(std::move(p));
  }
  eng::InstallEngine(*rt);
  if (!h.setupGame) RegisterGameTypes();
  rt->Get<eng::AssetCatalogue>()->SetSettledDelivery(true);
  if (!eng::LoadProject(*rt, h.contentDir + "/project.json")) {
    if (err) *err = "cannot read " + h.contentDir + "/project.json";
    return nullptr;
  }
  if (h.setupGame) SetupGame(*rt);
  if (h.clockMillisecond >= 0)
    rt->clock().SetSource([ms = h.clockMillisecond] {
      eng::LocalTime t;
      t.millisecond = ms;
      return t;
    });
  return rt;
}

}  // namespace dichroma
