/*
 * Rebuilds the module's list of active collection points and registers them.
 */
#include "game/maps/map_moduel.hpp"

#include "game/collect/collect_manager.hpp"
#include "game/collect/collection_point.hpp"

namespace dichroma {

void MapModuel::Regest() {
  // Emptying the list first keeps repeated calls from piling up duplicates.
  collectables.clear();
  for (auto* cp : object().GetComponentsInChildren<CollectionPoint>(false)) {
    collectables.emplace_back(cp);
    CollectManager::Instance()->Regest(cp);
  }
}

}  // namespace dichroma
