/*
 * Ties the map components to two engine services. The first function gives the type registry a
 * string name for each component and, where there are fields, the member pointer behind each field
 * name. The second adds a writer to the state report. That writer is a callback, so it reads the
 * map values when it runs, not when it is added.
 */
#include "game/maps/maps_types.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/registry.hpp"
#include "engine/core/registry_fields.hpp"
#include "engine/core/runtime.hpp"
#include "engine/platform/state_report.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/ui/text.hpp"
#include "game/maps/air_craft.hpp"
#include "game/maps/background_move.hpp"
#include "game/maps/camera_follow.hpp"
#include "game/maps/creat_air_craft.hpp"
#include "game/maps/creat_close_shot.hpp"
#include "game/maps/creat_endless_map.hpp"
#include "game/maps/image_process.hpp"
#include "game/maps/map_generator.hpp"
#include "game/maps/map_moduel.hpp"

namespace dichroma {

void RegisterMapsTypes(eng::TypeRegistry& reg) {
  // zero, grids and linkRoom are not registered here, although CreatEndlessMap below registers
  // members with those same names.
  reg.Component<MapGenerator>("MapGenerator")
      .Field("roomLength", &MapGenerator::roomLength)
      .Field("linkLength", &MapGenerator::linkLength)
      .Field("mapEnd", &MapGenerator::mapEnd);
  // No fields are needed: collectables is refilled by Regest.
  reg.Component<MapModuel>("MapModuel");
  reg.Component<CreatEndlessMap>("CreatEndlessMap")
      .Field("zero", &CreatEndlessMap::zero)
      .Field("grids", &CreatEndlessMap::grids)
      .Field("linkRoom", &CreatEndlessMap::linkRoom)
      .Field("roomlen", &CreatEndlessMap::roomlen)
      .Field("linklen", &CreatEndlessMap::linklen)
      .Field("recentreAt", &CreatEndlessMap::recentreAt)
      .Field("distance", &CreatEndlessMap::distance)
      .Field("showFarthestDistance", &CreatEndlessMap::showFarthestDistance)
      .Field("player", &CreatEndlessMap::player);
  reg.Component<creatCloseShot>("creatCloseShot")
      .Field("zero", &creatCloseShot::zero)
      .Field("grids", &creatCloseShot::grids)
      .Field("roomsNum", &creatCloseShot::roomsNum)
      .Field("len", &creatCloseShot::len)
      .Field("moveSpeed", &creatCloseShot::moveSpeed);
  reg.Component<creatAirCraft>("creatAirCraft")
      .Field("airCraft", &creatAirCraft::airCraft)
      .Field("DownPos", &creatAirCraft::DownPos)
      .Field("UpPos", &creatAirCraft::UpPos)
      .Field("close", &creatAirCraft::close)
      .Field("interval", &creatAirCraft::interval);
  reg.Component<AirCraft>("AirCraft")
      .Field("scale", &AirCraft::scale)
      .Field("moveSpeed", &AirCraft::moveSpeed)
      .Field("aliveTime", &AirCraft::aliveTime);
  reg.Component<BackgroundMove>("BackgroundMove");
  reg.Component<CameraFollow>("CameraFollow")
      .Field("target", &CameraFollow::target)
      .Field("offset", &CameraFollow::offset)
      .Field("smoothTime", &CameraFollow::smoothTime)
      .Field("followFactor", &CameraFollow::followFactor);
  reg.Component<ImageProcess>("ImageProcess");
}

void RegisterMapsState() {
  // The lambda captures nothing. It reaches its data through statics and the current runtime, so
  // it holds no pointer to a component that could be destroyed before the writer runs.
  eng::StateReport::AddWriter([](nlohmann::json& game) {
    nlohmann::json m;
    // These three values are process-wide statics, so they are written even when no MapGenerator
    // exists, and then show whatever was last stored in them.
    m["modulePositions"] = MapGenerator::ModulePositions();
    m["currentModuleIndex"] = MapGenerator::currentModuleIndex;
    m["moduleOrder"] = MapGenerator::ModuleOrder();
    game["map"] = std::move(m);
    // Without a runtime or a CreatEndlessMap the "endless" key is left out altogether, not written
    // as null, while "map" is already in place.
    if (auto* rt = eng::Runtime::CurrentOrNull())
      if (auto* e = rt->FindObjectOfType<CreatEndlessMap>(true))
        game["endless"] = {{"timer", e->timer},
                           {"steps", e->steps},
                           {"score", e->score},
                           {"cursorX", e->nowPosition.x},
                           {"shifted", e->shifted}};
  });
}

}  // namespace dichroma
