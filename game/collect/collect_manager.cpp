/*
 * Keeps the collectable counts across scene loads and tells listeners when they may have changed.
 * Map points are registered first, then SpownCollections() looks up the active scene's record and
 * hands the points to SpawnFactor's routine. Clear() empties the list for the next level.
 */
#include "game/collect/collect_manager.hpp"

#include "engine/core/runtime.hpp"
#include "game/collect/collection_point.hpp"
#include "game/collect/spawn_factor.hpp"
#include "game/flow/player_data.hpp"
#include "game/ui/ui_manager.hpp"

namespace dichroma {

namespace {
// The interface's "Collections" panel, when this scene has an interface (never creates one).
eng::Object* CollectionsPanel() {
  if (!UIManager::HasInstance() && !eng::rt().FindObjectOfType<UIManager>(true)) return nullptr;
  return UIManager::Instance()->object().FindChild("Collections");
}

// Without a config asset the level counts as having 0 collectables, so the spawn routine ends
// without spawning.
CollectionConfigData RecordFor(const std::shared_ptr<CollectionConfig>& cfg, const std::string& level) {
  return cfg ? cfg->Find(level) : CollectionConfigData{level, 0};
}
}  // namespace

void CollectManager::Awake() {
  Singleton::Awake();
  auto& rt = runtime();
  rt.DontDestroyOnLoad(&object());
  collectedCount = PlayerData::TempData().TotalCollections;
  RaiseUpdateValue();
  // The hook captures a handle instead of this, so a call after the manager is gone does nothing.
  eng::Handle<CollectManager> self(this);
  sceneLoadedHook_ = rt.scenes().AddSceneLoaded([self](eng::Scene&) {
    if (auto* m = self.Get()) m->RaiseUpdateValue();
  });
  hooked_ = true;
}

void CollectManager::OnDestroy() {
  // A manager destroyed before Awake ran has no hook to remove; hooked_ tells that apart from a
  // real id.
  if (hooked_) runtime().scenes().RemoveSceneLoaded(sceneLoadedHook_);
  hooked_ = false;
  Singleton::OnDestroy();
}

int CollectManager::AddUpdateValue(std::function<void()> handler) {
  const int id = updateValue.Add(std::move(handler));
  if (!updateValue.empty()) updateValue.Invoke();
  return id;
}

void CollectManager::RemoveUpdateValue(int id) {
  updateValue.Remove(id);
  if (!updateValue.empty()) updateValue.Invoke();
}

void CollectManager::Regest(CollectionPoint* cp) {
  runtime().log().Message("注册收集物生成点");
  points.emplace_back(cp);
}

void CollectManager::SpownCollections() {
  auto& rt = runtime();
  const CollectionConfigData rec = RecordFor(collectionConfig, rt.scenes().activeScene().name());
  SpawnFactor* f = SpawnFactor::Instance();
  // spown takes the points by value, so a later Clear() or Regest() doesn't alter a spawn already
  // running.
  f->StartCoroutine(f->spown(collection, rec.CollectionCount, points));
  curCount = 0;
  RaiseUpdateValue();
  if (eng::Object* panel = CollectionsPanel()) panel->SetActive(true);
}

void CollectManager::Clear() {
  runtime().log().Message("清除收集物生成点");
  points.clear();
  if (eng::Object* panel = CollectionsPanel()) panel->SetActive(false);
}

void CollectManager::Collect() {
  ++curCount;
  RaiseUpdateValue();
}

void CollectManager::Settle() {
  const CollectionConfigData rec = RecordFor(collectionConfig, runtime().scenes().activeScene().name());
  if (curCount > rec.CollectionCount) collectedCount += curCount - rec.CollectionCount;
}

}  // namespace dichroma
