#include "game/autoplay/module_trial.hpp"

#include <cmath>

#include "engine/assets/asset_catalogue.hpp"
#include "engine/core/object_template.hpp"
#include "engine/core/runtime.hpp"
#include "engine/render/tilemap.hpp"
#include "game/flow/config.hpp"
#include "game/flow/game_manager.hpp"
#include "game/flow/speed_controller.hpp"
#include "game/maps/link_room_name.hpp"
#include "game/player/player_movement.hpp"

namespace dichroma {

namespace {

constexpr const char* kTrialScene = "AutoplayTrial";
constexpr float kZeroX = 0, kZeroY = -3;
// Game seconds without 0.5 units of progress that count as stuck against a wall.
constexpr double kStuckSeconds = 3;
// Height of the character's centre under every floor a module may have (floors stand at
// world y -1, the ground's bottom at -3).
constexpr float kFallen = -2.5f;

// The level blocks every story scene holds, in scene order.
const char* const kBlocks[] = {"Level/Logger", "Level/GameManager", "Level/Camera", "UI/InGame", "Audio/Manager",
                               "Level/Collect"};

std::shared_ptr<eng::Prefab> Load(eng::Runtime& rt, const std::string& address, std::string& err) {
  auto* cat = rt.Get<eng::AssetCatalogue>();
  if (!cat) {
    err = "no asset catalogue";
    return nullptr;
  }
  return cat->LoadNow<eng::Prefab>(address, err);
}

float GroundWidth(const eng::Prefab& p, float fallback) {
  for (const auto& ch : p.root.children)
    if (ch.name == "Ground")
      for (const auto& c : ch.components)
        if (c.type && c.type->name == "Tilemap") return static_cast<float>(c.fields.value("width", fallback));
  return fallback;
}

}  // namespace

std::string LinkRoomFor(eng::Runtime& rt, int configIndex) {
  std::string err;
  auto* cat = rt.Get<eng::AssetCatalogue>();
  auto config = cat ? cat->LoadNow<Config>("GameConfig", err) : nullptr;
  if (!config || configIndex < 0 || configIndex >= static_cast<int>(config->Configs.size())) return "";
  const float speed = config->Configs[static_cast<size_t>(configIndex)].Speed;
  std::vector<std::shared_ptr<eng::Prefab>> rooms;
  for (const auto& e : cat->manifest().entries())
    if (std::find(e.labels.begin(), e.labels.end(), "link") != e.labels.end())
      if (auto p = cat->LoadNow<eng::Prefab>(e.address, err)) rooms.push_back(p);
  LinkRoomChoice c = ChooseLinkRoom(rooms, speed);
  return c.room ? c.room->root.name : "";
}

TrialResult RunTrial(eng::Runtime& rt, const TrialSpec& spec) {
  TrialResult r;
  std::string err;
  auto* cat = rt.Get<eng::AssetCatalogue>();
  auto config = cat ? cat->LoadNow<Config>("GameConfig", err) : nullptr;
  if (!config || spec.configIndex < 0 || spec.configIndex >= static_cast<int>(config->Configs.size())) {
    r.why = "no speed entry " + std::to_string(spec.configIndex) + (err.empty() ? "" : ": " + err);
    return r;
  }
  const float speed = config->Configs[static_cast<size_t>(spec.configIndex)].Speed;
  const std::string linkAddress = LinkRoomFor(rt, spec.configIndex);
  auto link = linkAddress.empty() ? nullptr : Load(rt, linkAddress, err);
  if (!link) {
    r.why = "no link room for speed " + std::to_string(speed);
    return r;
  }
  std::shared_ptr<eng::Prefab> module;
  if (!spec.module.empty()) {
    module = Load(rt, spec.module, err);
    if (!module) {
      r.why = err;
      return r;
    }
  }
  LinkRoomChoice choice = ChooseLinkRoom({link}, speed);
  const float linkLength = choice.hasLength ? choice.length : 30.0f;
  r.moduleLength = module ? GroundWidth(*module, 50) : linkLength;

  std::vector<eng::ObjectTemplate> roots;
  for (const char* b : kBlocks) {
    auto p = Load(rt, b, err);
    if (!p) {
      r.why = err;
      return r;
    }
    roots.push_back(p->root);
  }
  eng::ObjectTemplate zero;
  zero.name = "zero";
  zero.position = {kZeroX, kZeroY, 0};
  roots.insert(roots.begin() + 2, zero);
  rt.scenes().RegisterBuilder(kTrialScene, [roots](eng::Runtime& r2, eng::Scene&) { r2.InstantiateMany(roots); });

  // The base speed and the list position the character reads when it is made.
  GameManager::_index = spec.configIndex;
  SpeedController::Instance()->SetSpeed(speed);
  if (!rt.scenes().LoadSceneNow(kTrialScene)) {
    r.why = "the trial scene did not load";
    return r;
  }
  GameManager* gm = GameManager::Instance();
  PlayerMovement* p = gm->Player();
  if (!p) {
    r.why = "no character";
    return r;
  }
  // Every character starts red; a module is entered in whatever colour the link room left.
  PlayerMovement::SetColourFlag(spec.enterRed);

  p->SetDoubleJumpTimes(spec.doubleJumps);
  const float start = kZeroX + linkLength;  // the module's start
  rt.Instantiate(*link, {kZeroX, kZeroY, 0}, 0);
  if (module) rt.Instantiate(*module, {start, kZeroY, 0}, 0);
  rt.Instantiate(*link, {start + r.moduleLength, kZeroY, 0}, 0);

  auto* ap = rt.Get<Autoplayer>();
  if (ap) {
    std::vector<Autoplayer::Step> steps;
    if (spec.steps)
      for (auto s : *spec.steps) {
        s.x += start;
        steps.push_back(s);
      }
    ap->SetSteps(std::move(steps));
  }

  for (double t = 0; t < spec.delay; t += spec.frameDt) rt.Frame(spec.frameDt);
  gm->InitMap();

  const float goal = start + r.moduleLength + kTrialRunOut;
  float best = -1e9f;
  double sinceProgress = 0;
  for (;;) {
    rt.Frame(spec.frameDt);
    p = gm->Player();
    if (!p) {
      r.why = "the character is gone";
      break;
    }
    const float x = p->transform().position().x;
    r.x = x - start;
    r.y = p->transform().position().y;
    if (p->isDead) {
      r.why = "died";
      break;
    }
    // Below every floor: the character is falling to its death (which the death line
    // would only tell about 7 units further on at top speed).
    if (r.y < kFallen) {
      r.why = "fell";
      break;
    }
    if (x >= goal) {
      r.passed = true;
      break;
    }
    if (x > best + 0.5f) {
      best = x;
      sinceProgress = 0;
    } else if ((sinceProgress += spec.frameDt) > kStuckSeconds) {
      r.why = "stuck";
      break;
    }
  }
  if (ap) ap->SetSteps({});
  return r;
}

}  // namespace dichroma
