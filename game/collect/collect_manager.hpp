#pragma once
// Per-level collectables, for the whole process: the spawn points registered by the map,
// the spawn, the count collected in this level and the running count the level
// completion stores (Settle).
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/ui/event.hpp"
#include "game/collect/collection_config.hpp"
#include "game/collect/spawn_point.hpp"
#include "game/core/singleton.hpp"

namespace eng {
class Prefab;
}  // namespace eng

namespace dichroma {

class CollectionPoint;

class CollectManager : public Singleton<CollectManager> {
 public:
  std::shared_ptr<eng::Prefab> collection;             // the item to spawn (editor)
  std::shared_ptr<CollectionConfig> collectionConfig;  // per-level counts (editor)
  std::vector<eng::Handle<SpawnPoint>> points;         // registered this level
  int collectedCount = 0;                              // running count the level completion stores
  int curCount = 0;                                    // collected in the current level
  eng::Event<> updateValue;

  int CurCount() const { return curCount; }
  int CollectedCount() const { return collectedCount; }

  // UpdateValue event. Adding calls every handler at once (the new one included);
  // removing calls the ones left, if any. Returns / takes the handler's id.
  int AddUpdateValue(std::function<void()> handler);
  void RemoveUpdateValue(int id);
  void RaiseUpdateValue() { updateValue.Invoke(); }

  void Regest(CollectionPoint* cp);
  void SpownCollections();
  void Clear();
  void Collect();
  void Settle();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  int sceneLoadedHook_ = 0;
  bool hooked_ = false;
};

}  // namespace dichroma
