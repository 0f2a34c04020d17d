#include "game/autoplay/module_trial.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>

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
// Units of the opening link room the character runs before the module: it runs at full
// speed from its first step, so this is enough to be on the ground at speed.
constexpr float kRunUp = 8;
// Height of the character's centre under every floor a module may have (floors stand at
// world y -1, the ground's bottom at -3).
constexpr float kFallen = -2.5f;

// The level blocks every story scene holds, in scene order.
const char* const kBlocks[] = {"Level/Logger", "Level/GameManager", "Level/Camera",
                               "UI/InGame",    "Audio/Manager",     "Level/Collect"};

// The catalogue caches an asset only while someone holds it: between trials nothing
// would, and every trial would parse its templates and maps again (a third of a trial's
// time). The runtime keeps what trials loaded for as long as it lives.
struct TrialAssets : eng::System {
  std::unordered_map<std::string, std::shared_ptr<void>> held;
};

template <class T>
std::shared_ptr<T> Held(eng::Runtime& rt, const std::string& address, std::string& err) {
  auto* cat = rt.Get<eng::AssetCatalogue>();
  if (!cat) {
    err = "no asset catalogue";
    return nullptr;
  }
  auto* keep = rt.Get<TrialAssets>();
  if (!keep) keep = &rt.AddSystem<TrialAssets>();
  auto it = keep->held.find(address);
  if (it != keep->held.end()) return std::static_pointer_cast<T>(it->second);
  auto a = cat->LoadNow<T>(address, err);
  if (a) keep->held[address] = a;
  return a;
}

std::shared_ptr<eng::Prefab> Load(eng::Runtime& rt, const std::string& address, std::string& err) {
  return Held<eng::Prefab>(rt, address, err);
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
  auto config = cat ? Held<Config>(rt, "GameConfig", err) : nullptr;
  if (!config || configIndex < 0 || configIndex >= static_cast<int>(config->Configs.size())) return "";
  const float speed = config->Configs[static_cast<size_t>(configIndex)].Speed;
  std::vector<std::shared_ptr<eng::Prefab>> rooms;
  for (const auto& e : cat->manifest().entries())
    if (std::find(e.labels.begin(), e.labels.end(), "link") != e.labels.end())
      if (auto p = Load(rt, e.address, err)) rooms.push_back(p);
  LinkRoomChoice c = ChooseLinkRoom(rooms, speed);
  return c.room ? c.room->root.name : "";
}

TrialResult RunTrial(eng::Runtime& rt, const TrialRun& plan) {
  TrialResult r;
  std::string err;
  auto* cat = rt.Get<eng::AssetCatalogue>();
  auto config = cat ? Held<Config>(rt, "GameConfig", err) : nullptr;
  if (!config || plan.configIndex < 0 || plan.configIndex >= static_cast<int>(config->Configs.size())) {
    r.why = "no speed entry " + std::to_string(plan.configIndex) + (err.empty() ? "" : ": " + err);
    return r;
  }
  const float speed = config->Configs[static_cast<size_t>(plan.configIndex)].Speed;
  const std::string linkAddress = LinkRoomFor(rt, plan.configIndex);
  auto link = linkAddress.empty() ? nullptr : Load(rt, linkAddress, err);
  if (!link) {
    r.why = "no link room for speed " + std::to_string(speed);
    return r;
  }
  std::shared_ptr<eng::Prefab> module;
  if (!plan.module.empty()) {
    module = Load(rt, plan.module, err);
    if (!module) {
      r.why = err;
      return r;
    }
  }
  LinkRoomChoice choice = ChooseLinkRoom({link}, speed);
  const float linkLength = choice.hasLength ? choice.length : 30.0f;
  r.moduleLength = module ? GroundWidth(*module, 50) : linkLength;

  // held so that the game manager's character does not parse its template each trial
  if (!Load(rt, "Player", err)) {
    r.why = err;
    return r;
  }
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
  GameManager::_index = plan.configIndex;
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
  PlayerMovement::SetColourFlag(plan.enterRed);

  p->SetDoubleJumpTimes(plan.doubleJumps);
  // The module starts kRunUp after the character's start, the end of the opening link
  // room: the rest of that room's floor would only be run over.
  const float start = kZeroX + kRunUp;
  rt.Instantiate(*link, {start - linkLength, kZeroY, 0}, 0);
  if (module) rt.Instantiate(*module, {start, kZeroY, 0}, 0);
  rt.Instantiate(*link, {start + r.moduleLength, kZeroY, 0}, 0);

  auto* ap = rt.Get<Autoplayer>();
  if (ap) {
    std::vector<Autoplayer::Step> steps;
    if (plan.steps)
      for (auto s : *plan.steps) {
        s.x += start;
        steps.push_back(s);
      }
    ap->SetSteps(std::move(steps));
  }

  for (AutoplayCue* c : AutoplayCue::Enabled()) {
    const float cx = c->transform().position().x - start;
    if (&c->runtime() != &rt || cx < 0 || cx >= r.moduleLength || !c->AppliesAt(speed)) continue;
    if (c->Kind() != AutoplayCue::Action::Invalid) r.cues.push_back({cx, c->Kind()});
  }
  std::sort(r.cues.begin(), r.cues.end(), [](const auto& a, const auto& b) { return a.x < b.x; });

  for (double t = 0; t < plan.delay; t += plan.frameDt) rt.Frame(plan.frameDt);
  gm->InitMap();

  const float goal = start + r.moduleLength + kTrialRunOut;
  float best = -1e9f;
  double sinceProgress = 0;
  for (;;) {
    rt.Frame(plan.frameDt);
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
    } else if ((sinceProgress += plan.frameDt) > kStuckSeconds) {
      r.why = "stuck";
      break;
    }
  }
  if (ap) ap->SetSteps({});
  return r;
}

}  // namespace dichroma
