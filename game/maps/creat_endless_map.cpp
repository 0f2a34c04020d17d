#include "game/maps/creat_endless_map.hpp"

#include <cmath>

#include "engine/assets/asset_catalogue.hpp"
#include "engine/core/object_template.hpp"
#include "engine/core/runtime.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/text.hpp"
#include "game/autoplay/autoplayer.hpp"
#include "game/flow/game_manager.hpp"
#include "game/flow/player_data.hpp"
#include "game/flow/speed_controller.hpp"
#include "game/maps/link_room_name.hpp"
#include "game/player/player_movement.hpp"

namespace dichroma {

namespace {
using Prefabs = std::vector<std::shared_ptr<eng::Prefab>>;
// Metres of score per second of game time.
constexpr double kMetresPerSecond = 5.21;
// The next batch is laid once the runner is this close to the end of the row.
constexpr float kLayAhead = 100;
}  // namespace

PlayerMovement* CreatEndlessMap::PlayerMovement() const { return GameManager::Instance()->Player(); }

eng::Object* CreatEndlessMap::Runner() const {
  if (player) return player.Get();
  // The character is made at run time, so the scene cannot refer to it: follow it.
  if (auto* p = PlayerMovement()) return &p->object();
  return nullptr;
}

void CreatEndlessMap::Awake() {
  auto& rt = runtime();
  isFirst = false;
  timer = 0;
  nowPosition = zero ? zero->transform().position() : eng::Vec3{};
  Creat();
  const int best = rt.prefs().GetInt(PlayerData::kFarthestDistance, 0);
  if (showFarthestDistance) showFarthestDistance->SetText("最远距离: " + std::to_string(best) + "m");
  zero = rt.Find("zero");

  auto* cat = rt.Get<eng::AssetCatalogue>();
  if (!cat) {
    rt.log().Error("CreatEndlessMap: no asset catalogue; the editor-set templates stay in use");
    return;
  }
  eng::Handle<CreatEndlessMap> self(this);
  linkLoad_ = cat->LoadAssetsAsync<eng::Prefab>("link");
  linkLoad_.Completed += [self](const eng::AsyncHandle<Prefabs>& h) {
    CreatEndlessMap* m = self.Get();
    if (!m) return;
    m->linkRooms = h.Result();
    LinkRoomChoice c = ChooseLinkRoom(m->linkRooms, SpeedController::Instance()->StableSpeed());
    if (!c.room) return;  // the editor-set room and length stay
    m->linkRoom = c.room;
    if (c.hasLength) m->linklen = c.length;
    m->linkReady = true;
    if (m->mapReady) m->runtime().time().SetTimeScale(1);
  };
  mapLoad_ = cat->LoadAssetsAsync<eng::Prefab>("Maps");
  mapLoad_.Completed += [self](const eng::AsyncHandle<Prefabs>& h) {
    CreatEndlessMap* m = self.Get();
    if (!m) return;
    if (h.Result().empty()) {
      m->runtime().log().Error("CreatEndlessMap: no template carries \"Maps\"; keeping the " +
                               std::to_string(m->grids.size()) + " templates in use");
    } else {
      m->grids = h.Result();
    }
    m->mapReady = true;
    if (m->linkReady) m->runtime().time().SetTimeScale(1);
  };
}

void CreatEndlessMap::Creat() {
  auto& rt = runtime();
  if (isFirst)
    for (int i = 0; i < 6; ++i) currentDestory[i] = willDestory[i];

  const int n = static_cast<int>(grids.size());
  if (n == 0) rt.log().Error("CreatEndlessMap: no map module to pick; laying link rooms only");
  std::shared_ptr<eng::Prefab> picks[3];
  // upper bound n - 1: the last template is never picked when there are two or more
  for (auto& p : picks)
    if (n > 0) p = grids[rt.random().Range(0, n - 1)];

  for (int i = 0; i < 3; ++i) {
    willDestory[i + 3] = nullptr;
    if (linkRoom) willDestory[i + 3] = rt.Instantiate(*linkRoom, nowPosition, 0.0f, &object());
    nowPosition.x += linkRoom ? linklen : 0.0f;
    willDestory[i] = nullptr;
    if (picks[i]) {
      willDestory[i] = rt.Instantiate(*picks[i], nowPosition, 0.0f, &object());
      nowPosition.x += roomlen;
    }
  }
  isFirst = true;
}

void CreatEndlessMap::DestoryTheOld() {
  for (int i = 0; i < 6; ++i)
    if (currentDestory[i]) runtime().Destroy(currentDestory[i].Get());
}

void CreatEndlessMap::FixedUpdate() {
  auto& rt = runtime();
  class PlayerMovement* p = PlayerMovement();
  if (!p) return;
  if (!p->isAnimDone) ++steps;
  const double seconds = static_cast<double>(steps) * rt.time().fixedDeltaTime();
  timer = static_cast<float>(seconds);
  score = static_cast<int>(seconds * kMetresPerSecond);
  if (distance) distance->SetText(std::to_string(score) + "m");

  eng::Object* runner = Runner();
  if (runner && runner->transform().position().x > nowPosition.x - kLayAhead) {
    if (currentDestory[1]) DestoryTheOld();
    Creat();
  }
  // keep the world near the origin: back by whole batches, so the layout and the room
  // pattern stay where they would have been
  const float batch = 3 * ((linkRoom ? linklen : 0.0f) + (grids.empty() ? 0.0f : roomlen));
  if (runner && batch > 0 && recentreAt > batch && runner->transform().position().x > recentreAt) {
    const float whole = std::floor((runner->transform().position().x - batch) / batch);
    if (whole >= 1) ShiftWorld(-whole * batch);
  }
  if (p->isAnimDone && rt.prefs().GetInt(PlayerData::kFarthestDistance, 0) < score)
    rt.prefs().SetInt(PlayerData::kFarthestDistance, score);
}

void CreatEndlessMap::ShiftWorld(float dx) {
  auto& rt = runtime();
  // the world: every root of the scene but the interface's canvases, which are laid out
  // on the screen
  for (eng::Object* o : rt.scenes().activeScene().roots()) {
    if (o->destroyed() || o->GetComponent<eng::Canvas>()) continue;
    eng::Vec3 p = o->transform().position();
    p.x += dx;
    o->transform().SetPosition(p);
  }
  nowPosition.x += dx;
  shifted += dx;
  if (auto* a = rt.Get<Autoplayer>()) a->ShiftWorld(dx);
  if (class PlayerMovement* p = PlayerMovement()) p->ShiftWorld(dx);
  rt.log().Message("CreatEndlessMap: the world moved by " + std::to_string(static_cast<long>(dx)) +
                   " units to stay near the origin");
}

bool CreatEndlessMap::RebornPointFor(float x, eng::Vec3& out) const {
  // Batch starts: the first link room (else module) of the older and of the newest batch.
  std::vector<eng::Vec3> starts;
  for (const auto* batch : {&currentDestory, &willDestory}) {
    eng::Object* first = (*batch)[3] ? (*batch)[3].Get() : (*batch)[0].Get();
    if (first) starts.push_back(first->transform().position());
  }
  if (starts.empty()) return false;
  // the latest start at or before x; a character before every batch takes the earliest
  const eng::Vec3* pick = nullptr;
  for (auto& s : starts)
    if (s.x <= x && (!pick || s.x > pick->x)) pick = &s;
  if (!pick)
    for (auto& s : starts)
      if (!pick || s.x < pick->x) pick = &s;
  out = *pick;
  return true;
}

}  // namespace dichroma
