#include "game/maps/map_generator.hpp"

#include "engine/assets/asset_catalogue.hpp"
#include "engine/core/object_template.hpp"
#include "engine/core/runtime.hpp"
#include "game/collect/collect_manager.hpp"
#include "game/flow/game_manager.hpp"
#include "game/flow/player_data.hpp"
#include "game/flow/speed_controller.hpp"
#include "game/maps/creat_endless_map.hpp"
#include "game/maps/link_room_name.hpp"
#include "game/maps/map_moduel.hpp"
#include "game/player/player_movement.hpp"

namespace dichroma {

namespace {
using Prefabs = std::vector<std::shared_ptr<eng::Prefab>>;

std::string FloatText(float v) { return FormatSpeed(v); }
}  // namespace

int MapGenerator::ShuffleSeed() { return GameManager::Instance()->CurrentSeed; }

void MapGenerator::Awake() {
  auto& rt = runtime();
  currentModuleIndex = 0;
  CollectManager::Instance()->Clear();

  auto* cat = rt.Get<eng::AssetCatalogue>();
  eng::Handle<MapGenerator> self(this);
  if (cat) {
    linkLoad_ = cat->LoadAssetsAsync<eng::Prefab>("link");
    linkLoad_.Completed += [self](const eng::AsyncHandle<Prefabs>& h) {
      MapGenerator* g = self.Get();
      if (!g) return;
      g->linkRooms = h.Result();
      const float speed = SpeedController::Instance()->StableSpeed();
      LinkRoomChoice c = ChooseLinkRoom(g->linkRooms, speed);
      g->linkRoom = c.room;
      if (c.hasLength) {
        g->linkLength = c.length;
      } else if (c.room) {
        g->runtime().log().Warning("link room \"" + c.room->root.name + "\" names no length; using " +
                                   FloatText(g->linkLength));
      }
      // With no link room at all the modules are still laid out (no level that never starts).
      g->linkReady = true;
    };

    const std::string scene = rt.scenes().activeScene().name();
    mapLocations_ = cat->LoadResourceLocationsAsync({scene, "Maps"}, eng::MergeMode::Intersection);
    mapLocations_.Completed += [self](const eng::AsyncHandle<std::vector<eng::ResourceLocation>>& h) {
      MapGenerator* g = self.Get();
      if (!g) return;
      auto* c = g->runtime().Get<eng::AssetCatalogue>();
      g->mapLoad_ = c->LoadAssetsAsync<eng::Prefab>(h.Result());
      g->mapLoad_.Completed += [self, locations = h.Result()](const eng::AsyncHandle<Prefabs>& mh) {
        MapGenerator* gg = self.Get();
        if (!gg) return;
        gg->grids = mh.Result();
        // delivered in the order of the locations
        gg->gridFiles_.clear();
        for (size_t i = 0; i < gg->grids.size() && i < locations.size(); ++i)
          gg->gridFiles_.emplace_back(gg->grids[i].get(), locations[i].file);
        gg->mapReady = true;
      };
    };
  } else {
    rt.log().Error("MapGenerator: no asset catalogue; the map cannot be laid out");
  }

  zero = rt.Find("zero");
  if (!zero) rt.log().Error("MapGenerator: the scene has no object named \"zero\"; laying out from the origin");
}

void MapGenerator::OnEnable() {
  if (startedOnce_) return;
  startedOnce_ = true;
  StartCoroutine(startMap());
}

eng::Routine MapGenerator::startMap() {
  for (;;) {
    if (linkReady && mapReady) {
      RoomRandomGenerate();
      co_return;
    }
    co_await eng::WaitForFixedUpdate();
  }
}

eng::Object* MapGenerator::Place(const std::shared_ptr<eng::Prefab>& t, float advance) {
  eng::Object* o = nullptr;
  if (t) o = runtime().Instantiate(*t, nowPosition, 0.0f, &object());
  nowPosition.x += advance;
  if (o) o->SetActive(true);
  return o;
}

void MapGenerator::RoomRandomGenerate() {
  auto& rt = runtime();
  nowPosition = zero ? zero->transform().position() : eng::Vec3{};
  modulePositions.clear();
  moduleOrder.clear();
  Shuffle(grids);

  // A missing link room takes no room in the row.
  const float link = linkRoom ? linkLength : 0.0f;
  const int n = static_cast<int>(grids.size());
  for (int i = 0; i < n; ++i) {
    if (i % 2 == 0) {
      const float x = nowPosition.x;
      Place(linkRoom, link);
      modulePositions.push_back(x);
    }
    eng::Object* m = Place(grids[i], roomLength);
    if (!m) continue;
    moduleOrder.push_back(grids[i]->root.name);
    if (auto* mm = m->GetComponent<MapModuel>()) {
      mm->Regest();
    } else {
      // its collection points would be lost without a word: a fault of the map file
      std::string file;
      for (auto& [p, f] : gridFiles_)
        if (p == grids[i].get()) file = f;
      rt.ContentFault("map module \"" + grids[i]->root.name + "\"" + (file.empty() ? "" : " (" + file + ")") +
                      " has no MapModuel at its root: give the map the custom property components = MapModuel");
    }
  }
  if (mapEnd) {
    eng::Vec3 at = mapEnd->transform().position();
    at.x = nowPosition.x;
    mapEnd->transform().SetPosition(at);
  }
  if (eng::Object* last = Place(linkRoom, link)) {
    if (eng::Object* goal = last->FindChild("Goal")) goal->SetActive(true);
    else rt.log().Error("link room \"" + linkRoom->root.name + "\" has no child \"Goal\"");
  }
  GameManager::Instance()->InitMap();
  CollectManager::Instance()->SpownCollections();
}

void MapGenerator::Update() {
  if (currentModuleIndex + 1 >= static_cast<int>(modulePositions.size())) return;
  PlayerMovement* p = GameManager::Instance()->Player();
  if (!p) return;
  if (p->transform().position().x > modulePositions[currentModuleIndex + 1]) {
    ++currentModuleIndex;
    PlayerData::SaveCurrentModuel(currentModuleIndex);
  }
}

// Every revival point is where the character stands at the start of a link room, as it
// does at "zero" when the scene starts: on the floor, on the safe ground of a link room
// (2.5 s of it at the top speed). A fixed y of -0.5 holds only for link rooms laid at
// y -3; the endless batches' start + (0, -0.5) was inside the floor.
eng::Vec3 MapGenerator::GetRebornPoint() {
  auto& rt = eng::rt();
  const eng::Vec3 stand = GameManager::kPlayerOffset;
  eng::Object* z = rt.Find("zero");
  const eng::Vec3 zeroAt = z ? z->transform().position() : eng::Vec3{};
  // tutorials (no generator) start over where the character first stood
  auto zeroPoint = [&rt, zeroAt, stand](const char* why) {
    rt.log().Message(std::string("revival point: \"zero\" (") + why + ")");
    return zeroAt + stand;
  };
  if (auto* endless = rt.FindObjectOfType<CreatEndlessMap>(true)) {
    PlayerMovement* p = GameManager::Instance()->Player();
    eng::Vec3 out;
    if (p && endless->RebornPointFor(p->transform().position().x, out)) {
      rt.log().Message("revival point: start of the endless batch at x " + FloatText(out.x));
      return out + stand;
    }
    return zeroPoint("no endless batch holds the character");
  }
  if (!rt.FindObjectOfType<MapGenerator>(true)) return zeroPoint("no map generator in this scene");
  if (modulePositions.empty()) return zeroPoint("no stretch positions");
  const int i = std::clamp(currentModuleIndex, 0, static_cast<int>(modulePositions.size()) - 1);
  rt.log().Message("revival point: start of stretch " + std::to_string(i));
  // stretches are laid from "zero" along x: their link rooms stand at its height
  return eng::Vec3{modulePositions[i], zeroAt.y, zeroAt.z} + stand;
}

}  // namespace dichroma
