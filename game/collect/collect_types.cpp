/*
 * Makes the collect classes known to the engine by name, so that authored data can attach them and
 * fill their fields, and adds the live counts to the state report. The two functions are
 * independent of each other.
 */
#include "game/collect/collect_types.hpp"

#include <nlohmann/json.hpp>

#include "engine/anim/animation_events.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/registry_fields.hpp"
#include "engine/platform/state_report.hpp"
#include "engine/ui/text.hpp"
#include "game/collect/coll_cube.hpp"
#include "game/collect/collect_manager.hpp"
#include "game/collect/collection_config.hpp"
#include "game/collect/collection_display.hpp"
#include "game/collect/collection_point.hpp"
#include "game/collect/spawn_factor.hpp"
#include "game/collect/spawn_point.hpp"
#include "game/player/player_movement.hpp"

namespace dichroma {

void RegisterCollectTypes(eng::TypeRegistry& reg) {
  reg.DataAsset<CollectionConfig>("CollectionConfig").Field("config", &CollectionConfig::config);
  // before the map generator, whose creation clears the registered points
  reg.Component<CollectManager>("CollectManager")
      .Field("collection", &CollectManager::collection)
      .Field("collectionConfig", &CollectManager::collectionConfig)
      .Order(-50);
  // Singleton takes the name of an object it creates on demand from this registration, so the
  // string also shows up as an object name.
  reg.Component<SpawnFactor>("SpawnFactor");
  reg.Component<SpawnPoint>("SpawnPoint");
  reg.Component<CollectionPoint>("CollectionPoint");
  reg.Component<CollCube>("CollCube");
  reg.Component<CollectionDisplay>("CollectionDisplay");
  // The clip's event finds the method through this string; without the entry a collected item
  // would not be removed by its animation.
  eng::AnimationEvents::Register<CollCube>("Finish", &CollCube::Finish);
}

void RegisterCollectState() {
  eng::StateReport::AddWriter([](nlohmann::json& game) {
    // Instance() would create a manager just for the report, so its existence is checked first.
    if (!CollectManager::HasInstance()) return;
    auto* m = CollectManager::Instance();
    game["collect"] = {{"curCount", m->curCount}, {"collectedCount", m->collectedCount}, {"points", m->points.size()}};
  });
}

}  // namespace dichroma
