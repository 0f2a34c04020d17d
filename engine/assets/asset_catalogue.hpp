#pragma once
// The asset catalogue: assets by address from the manifest (content/catalogue.json),
// loaded on a worker thread, cached by address, delivered on the main thread.
//
//   auto& cat = *rt.Get<AssetCatalogue>();
//   auto rooms = cat.LoadAssetsAsync<Prefab>("link");              // by label, manifest order
//   auto locs = cat.LoadResourceLocationsAsync({scene, "Maps"});   // all keys must match
//   auto player = cat.InstantiateAsync("Player");                  // at the scene root
//
// Completion handlers run in DeliverLoads (frame phase 2) or inside WaitForCompletion.
// A missing address or file fails the handle (Status Failed, Error()) and is logged
// with the address; nothing throws.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/assets/async_handle.hpp"
#include "engine/assets/catalogue_manifest.hpp"
#include "engine/assets/load_worker.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/system.hpp"

namespace eng {

class Runtime;

class AssetCatalogue : public System {
 public:
  // Reads <content>/catalogue.json when the runtime has a content folder holding one,
  // and becomes the runtime's asset resolver for template fields.
  explicit AssetCatalogue(Runtime& rt);
  ~AssetCatalogue() override;

  // Replace the manifest (file paths relative to the manifest's folder / baseDir).
  bool LoadManifest(const std::string& path, std::string* err = nullptr);
  bool SetManifest(const nlohmann::json& manifest, const std::string& baseDir, const std::string& source,
                   std::string* err = nullptr);
  const CatalogueManifest& manifest() const { return manifest_; }

  template <class T>
  AsyncHandle<std::shared_ptr<T>> LoadAssetAsync(const std::string& address);
  // Every asset carrying the key (an address or a label), in manifest order.
  template <class T>
  AsyncHandle<std::vector<std::shared_ptr<T>>> LoadAssetsAsync(const std::string& key);
  template <class T>
  AsyncHandle<std::vector<std::shared_ptr<T>>> LoadAssetsAsync(const std::vector<std::string>& keys, MergeMode mode);
  template <class T>
  AsyncHandle<std::vector<std::shared_ptr<T>>> LoadAssetsAsync(const std::vector<ResourceLocation>& locations);
  // Locations carrying the keys (Intersection: all of them); an empty list is a success.
  AsyncHandle<std::vector<ResourceLocation>> LoadResourceLocationsAsync(const std::vector<std::string>& keys,
                                                                        MergeMode mode = MergeMode::Intersection);
  // Loads the template off the main thread, makes the object on the main thread when
  // delivered: under parent, or at the root of the active scene.
  AsyncHandle<Handle<Object>> InstantiateAsync(const std::string& address, Object* parent = nullptr);

  // Blocking, from any thread: the cached asset or a load now. nullptr and err on failure.
  std::shared_ptr<Asset> LoadNow(const std::string& address, std::string& err);
  template <class T>
  std::shared_ptr<T> LoadNow(const std::string& address, std::string& err) {
    auto a = LoadNow(address, err);
    auto t = std::dynamic_pointer_cast<T>(a);
    if (a && !t) err = "asset \"" + address + "\" is of another kind";
    return t;
  }
  // Loaded and still held by someone.
  bool IsLoaded(const std::string& address);
  // Requests finished by the worker and waiting for the next delivery.
  size_t awaitingDelivery();

  void DeliverLoads() override;

  // Settled delivery: each frame's delivery first waits for every outstanding request, so
  // a request made in frame N is always delivered in frame N + 1. Headless runs use it: a
  // headless frame takes no real time, and a run must not depend on the worker's pace.
  // Always on in web builds, whose worker has no thread (load_worker.hpp).
#ifdef __EMSCRIPTEN__
  void SetSettledDelivery(bool) {}
#else
  void SetSettledDelivery(bool on) { settled_ = on; }
#endif
  bool settledDelivery() const { return settled_; }

  // Used by AsyncHandle (main thread).
  void Complete(const std::shared_ptr<AsyncOperation>& op);
  void ReleaseOperation(const std::shared_ptr<AsyncOperation>& op);
  void ScheduleHandlers(const std::shared_ptr<AsyncOperation>& op);

 private:
  template <class T>
  static bool CastItem(AsyncOperation& o, size_t i, std::shared_ptr<T>& out, std::string& why) {
    if (!o.itemErrors[i].empty()) {
      why = o.itemErrors[i];
      return false;
    }
    out = std::dynamic_pointer_cast<T>(o.loaded[i]);
    if (!out) {
      why = "asset \"" + o.addresses[i] + "\" is not of the requested kind";
      return false;
    }
    return true;
  }
  template <class T>
  AsyncHandle<std::vector<std::shared_ptr<T>>> LoadList(std::vector<std::string> addresses, std::string what,
                                                        bool warnEmpty);
  void Submit(const std::shared_ptr<AsyncOperation>& op);
  void Finalize(const std::shared_ptr<AsyncOperation>& op);
  void RunHandlers(const std::shared_ptr<AsyncOperation>& op);
  void FlushWarnings();
  void WaitForOutstanding();
  bool OnMainThread() const { return std::this_thread::get_id() == mainThread_; }

  struct Entry {
    std::weak_ptr<Asset> asset;
    bool loading = false;
    std::thread::id owner;
  };

  Runtime& rt_;
  std::thread::id mainThread_;
  CatalogueManifest manifest_;
  std::mutex m_;  // guards cache_, waiting_, finished_, warnings_, op->ready, manifest_ reads off the main thread
  std::condition_variable cv_;
  std::unordered_map<std::string, Entry> cache_;
  std::unordered_map<std::thread::id, std::string> waiting_;  // address each thread waits for
  std::vector<std::shared_ptr<AsyncOperation>> finished_;
  std::vector<std::string> warnings_;
  std::vector<std::shared_ptr<AsyncOperation>> late_;  // handlers added after delivery
  std::vector<std::weak_ptr<AsyncOperation>> ops_;
  std::unique_ptr<LoadWorker> worker_;
#ifdef __EMSCRIPTEN__
  bool settled_ = true;
#else
  bool settled_ = false;
#endif
};

// ---------------- templates ----------------

template <class T>
AsyncHandle<std::shared_ptr<T>> AssetCatalogue::LoadAssetAsync(const std::string& address) {
  using R = std::shared_ptr<T>;
  auto op = std::make_shared<typename AsyncHandle<R>::Op>();
  op->what = address;
  if (manifest_.Find(address)) op->addresses = {address};
  else
    op->preError = "no asset at address \"" + address + "\" in " +
                   (manifest_.source().empty() ? "the catalogue" : manifest_.source());
  op->finish = [](AsyncOperation& base) {
    auto& o = static_cast<typename AsyncHandle<R>::Op&>(base);
    std::string why = o.preError;
    if (why.empty() && CastItem<T>(o, 0, o.result, why)) {
      o.status = AsyncStatus::Succeeded;
      return;
    }
    o.status = AsyncStatus::Failed;
    o.error = why;
  };
  op->clearResult = [](AsyncOperation& base) { static_cast<typename AsyncHandle<R>::Op&>(base).result.reset(); };
  Submit(op);
  return AsyncHandle<R>(op);
}

template <class T>
AsyncHandle<std::vector<std::shared_ptr<T>>> AssetCatalogue::LoadList(std::vector<std::string> addresses,
                                                                      std::string what, bool warnEmpty) {
  using R = std::vector<std::shared_ptr<T>>;
  auto op = std::make_shared<typename AsyncHandle<R>::Op>();
  op->what = std::move(what);
  op->addresses = std::move(addresses);
  if (warnEmpty && op->addresses.empty()) op->warnings.push_back("no asset carries " + op->what);
  op->finish = [](AsyncOperation& base) {
    auto& o = static_cast<typename AsyncHandle<R>::Op&>(base);
    o.status = AsyncStatus::Succeeded;
    for (size_t i = 0; i < o.addresses.size(); ++i) {
      std::shared_ptr<T> item;
      std::string why;
      if (CastItem<T>(o, i, item, why)) {
        o.result.push_back(std::move(item));
      } else {
        if (o.status != AsyncStatus::Failed) o.error = why;
        o.status = AsyncStatus::Failed;
        o.failures.push_back(why);
      }
    }
  };
  op->clearResult = [](AsyncOperation& base) { static_cast<typename AsyncHandle<R>::Op&>(base).result.clear(); };
  Submit(op);
  return AsyncHandle<R>(op);
}

template <class T>
AsyncHandle<std::vector<std::shared_ptr<T>>> AssetCatalogue::LoadAssetsAsync(const std::string& key) {
  return LoadAssetsAsync<T>(std::vector<std::string>{key}, MergeMode::Union);
}

template <class T>
AsyncHandle<std::vector<std::shared_ptr<T>>> AssetCatalogue::LoadAssetsAsync(const std::vector<std::string>& keys,
                                                                             MergeMode mode) {
  std::vector<std::string> addresses;
  for (auto& l : manifest_.Locate(keys, mode)) addresses.push_back(l.address);
  std::string what = "key";
  if (keys.size() > 1) what += mode == MergeMode::Union ? "s (any of)" : "s (all of)";
  for (size_t i = 0; i < keys.size(); ++i) what += (i ? ", \"" : " \"") + keys[i] + "\"";
  return LoadList<T>(std::move(addresses), std::move(what), true);
}

template <class T>
AsyncHandle<std::vector<std::shared_ptr<T>>> AssetCatalogue::LoadAssetsAsync(
    const std::vector<ResourceLocation>& locations) {
  std::vector<std::string> addresses;
  for (auto& l : locations) addresses.push_back(l.address);
  return LoadList<T>(std::move(addresses), std::to_string(locations.size()) + " locations", false);
}

}  // namespace eng
