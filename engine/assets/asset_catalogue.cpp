/*
 * Loads assets by address, shares live ones between users, and hands asynchronous results to the
 * main thread. A request becomes an operation that Submit queues; the worker fills its slots
 * through LoadNow and puts it on finished_, and DeliverLoads or Complete finalizes it on the main
 * thread, where results are built and handlers run. LoadNow may run on several threads at once, so
 * m_ guards the cache and cv_ announces both finished loads and finished requests. The cache holds
 * weak references, so an asset lives only as long as someone else holds it.
 */
#include "engine/assets/asset_catalogue.hpp"

#include <algorithm>
#include <exception>

#include "engine/assets/asset_loaders.hpp"
#include "engine/assets/template_reader.hpp"
#include "engine/core/files.hpp"
#include "engine/core/object_template.hpp"
#include "engine/core/runtime.hpp"

namespace eng {

namespace {
// Addresses being loaded by this thread, innermost last (circular references).
thread_local std::vector<std::string> tLoading;
}  // namespace

// The constructing thread becomes the main thread, the only one on which Complete will run. A
// manifest that fails to load is logged and does not stop construction.
AssetCatalogue::AssetCatalogue(Runtime& rt)
    : rt_(rt), mainThread_(std::this_thread::get_id()), worker_(std::make_unique<LoadWorker>()) {
  rt_.assetResolver = [this](const std::string& address, std::string& err) { return LoadNow(address, err); };
  if (!rt_.contentDir().empty()) {
    const std::string path = files::Join(rt_.contentDir(), "catalogue.json");
    std::string err;
    if (files::Exists(path) && !LoadManifest(path, &err)) rt_.log().Error("Asset catalogue: " + err);
  }
}

AssetCatalogue::~AssetCatalogue() {
  // The worker must stop first, because its jobs use this object's cache, mutex and operations.
  worker_.reset();  // joins; queued jobs are dropped
  for (auto& w : ops_)
    if (auto op = w.lock()) {
      // Handles can outlive the catalogue, so their operations must not keep a pointer to it or
      // handlers that will not run.
      op->owner = nullptr;
      op->handlers.clear();
    }
  rt_.assetResolver = nullptr;
}

// Merges the entries of included manifests into one list, the main file's own entries first and
// then each part in order. Nothing is installed until all parts have been read and checked, so an
// error leaves the previous manifest in use.
bool AssetCatalogue::LoadManifest(const std::string& path, std::string* err) {
  std::string why;
  auto text = files::Read(path, &why);
  if (!text) {
    if (err) *err = path + ": cannot read the file" + (why.empty() ? "" : ": " + why);
    return false;
  }
  nlohmann::json j;
  if (!TemplateReader::ParseText(*text, path, j, why)) {
    if (err) *err = why;
    return false;
  }
  // "include": ["catalogue/levels.json", ...] appends the entries of further manifests
  // (their files relative to their own folder), so each part of the content keeps its own
  if (j.is_object() && j.contains("include")) {
    const auto& inc = j["include"];
    if (!inc.is_array()) {
      if (err) *err = path + ": /include: expected an array of manifest files";
      return false;
    }
    nlohmann::json merged = j;
    merged.erase("include");
    if (!merged.contains("assets")) merged["assets"] = nlohmann::json::array();
    for (size_t i = 0; i < inc.size(); ++i) {
      const std::string at = path + ": /include/" + std::to_string(i);
      if (!inc[i].is_string()) {
        if (err) *err = at + ": expected a file name";
        return false;
      }
      const std::string sub = files::Join(files::DirName(path), inc[i].get<std::string>());
      auto subText = files::Read(sub, &why);
      nlohmann::json sj;
      if (!subText) {
        if (err) *err = at + ": cannot read " + sub + (why.empty() ? "" : ": " + why);
        return false;
      }
      if (!TemplateReader::ParseText(*subText, sub, sj, why)) {
        if (err) *err = why;
        return false;
      }
      if (!sj.is_object() || !sj.contains("assets") || !sj["assets"].is_array()) {
        if (err) *err = sub + ": /assets: expected an array of entries";
        return false;
      }
      // a fault in a part is reported against that part, not the merged list
      if (CatalogueManifest part; !part.Parse(sj, files::DirName(sub), sub, why)) {
        if (err) *err = why;
        return false;
      }
      for (auto e : sj["assets"]) {
        // The final parse knows only the main manifest's folder, so a relative file is resolved
        // against its part here: "a.json" in "/game/catalogue/levels.json" becomes
        // "/game/catalogue/a.json".
        if (e.is_object() && e.contains("file") && e["file"].is_string() && !e["file"].get<std::string>().empty() &&
            e["file"].get<std::string>()[0] != '/')
          e["file"] = files::Join(files::DirName(sub), e["file"].get<std::string>());
        merged["assets"].push_back(std::move(e));
      }
    }
    return SetManifest(merged, files::DirName(path), path, err);
  }
  return SetManifest(j, files::DirName(path), path, err);
}

bool AssetCatalogue::SetManifest(const nlohmann::json& manifest, const std::string& baseDir, const std::string& source,
                                 std::string* err) {
  CatalogueManifest m;
  std::string why;
  // Parsing into a local keeps the current manifest intact on failure and keeps the lock short.
  if (!m.Parse(manifest, baseDir, source, why)) {
    if (err) *err = why;
    return false;
  }
  std::lock_guard lock(m_);
  manifest_ = std::move(m);
  return true;
}

// Returns the live cached asset, waits for another thread already loading it, or claims the entry
// and loads it here. The address must be in the manifest even when its asset is cached.
std::shared_ptr<Asset> AssetCatalogue::LoadNow(const std::string& address, std::string& err) {
  // Catches a cycle within this thread and can name the whole path: when A needs B and B needs A,
  // the message shows "A -> B -> A".
  if (std::find(tLoading.begin(), tLoading.end(), address) != tLoading.end()) {
    std::string chain;
    for (auto& a : tLoading) chain += a + " -> ";
    err = "asset \"" + address + "\": circular reference " + chain + address;
    return nullptr;
  }
  const auto me = std::this_thread::get_id();
  std::unique_lock lock(m_);
  const ResourceLocation* found = manifest_.Find(address);
  if (!found) {
    err = "no asset at address \"" + address + "\" in " +
          (manifest_.source().empty() ? "the catalogue" : manifest_.source());
    return nullptr;
  }
  // Copied because the manifest may be replaced once the lock is let go, which would leave the
  // pointer dangling.
  const ResourceLocation loc = *found;
  for (;;) {
    Entry& e = cache_[address];
    // An expired reference falls through, so an asset that everyone has dropped is loaded again.
    if (auto a = e.asset.lock()) return a;
    if (!e.loading) break;
    // Another thread loads it: wait, unless that thread (transitively) waits for us.
    std::thread::id t = e.owner;
    // Follows who waits for whom. If thread 1 loads A and waits for B while thread 2 loads B and
    // now asks for A, the walk goes from A's owner 1 to B's owner 2, which is this thread: waiting
    // would deadlock, so the request fails. The guard bounds the walk.
    for (int guard = 0; guard < 64 && t != me; ++guard) {
      auto w = waiting_.find(t);
      if (w == waiting_.end()) break;
      auto c = cache_.find(w->second);
      if (c == cache_.end() || !c->second.loading) break;
      t = c->second.owner;
    }
    if (t == me) {
      err = "asset \"" + address + "\": circular reference between assets";
      return nullptr;
    }
    waiting_[me] = address;
    // Needs no predicate: the loop checks the entry again after any wake-up, including one meant
    // for another address. If the other load failed, this thread finds the entry free and tries
    // for itself.
    cv_.wait(lock);
    waiting_.erase(me);
  }
  {
    Entry& e = cache_[address];
    e.loading = true;
    e.owner = me;
  }
  // The loader must run unlocked, since it can come back into LoadNow for assets it refers to and
  // m_ is not recursive.
  lock.unlock();

  tLoading.push_back(address);
  AssetLoadContext ctx(rt_, this);
  ctx.address = address;
  ctx.kind = loc.type;
  ctx.file = loc.file;
  std::shared_ptr<Asset> asset;
  std::string why;
  if (const AssetLoaders::Loader* loader = AssetLoaders::Find(loc.type)) {
    try {
      asset = (*loader)(loc.file, ctx, why);
    } catch (const std::exception& ex) {
      // A standard exception becomes an ordinary failure, so the clean-up below still runs and
      // waiting threads are released.
      asset = nullptr;
      why = loc.file + ": " + ex.what();
    }
    if (!asset && why.empty()) why = loc.file + ": the loader failed";
  } else {
    why = "no loader for asset type \"" + loc.type + "\"";
  }
  tLoading.pop_back();

  lock.lock();
  Entry& e = cache_[address];
  // Cleared on failure too; otherwise threads waiting for this address would keep waiting.
  e.loading = false;
  if (asset) {
    asset->address = address;
    e.asset = asset;
  }
  // Only queued here, because this may be the worker thread; FlushWarnings logs them later.
  for (auto& w : ctx.warnings) warnings_.push_back(w);
  lock.unlock();
  cv_.notify_all();
  if (!asset) err = "asset \"" + address + "\": " + why;
  return asset;
}

bool AssetCatalogue::IsLoaded(const std::string& address) {
  std::lock_guard lock(m_);
  auto it = cache_.find(address);
  return it != cache_.end() && !it->second.asset.expired();
}

size_t AssetCatalogue::awaitingDelivery() {
  std::lock_guard lock(m_);
  return finished_.size();
}

AsyncHandle<std::vector<ResourceLocation>> AssetCatalogue::LoadResourceLocationsAsync(
    const std::vector<std::string>& keys, MergeMode mode) {
  using R = std::vector<ResourceLocation>;
  auto op = std::make_shared<AsyncHandle<R>::Op>();
  // The lookup happens at once, but the result is published only at delivery, so this behaves like
  // the requests that load something. With no addresses set, Submit needs no worker job.
  op->locations = manifest_.Locate(keys, mode);
  for (auto& k : keys) op->what += (op->what.empty() ? "" : ", ") + k;
  op->finish = [](AsyncOperation& base) {
    auto& o = static_cast<AsyncHandle<R>::Op&>(base);
    o.result = o.locations;
    o.status = AsyncStatus::Succeeded;
  };
  op->clearResult = [](AsyncOperation& base) { static_cast<AsyncHandle<R>::Op&>(base).result.clear(); };
  Submit(op);
  return AsyncHandle<R>(op);
}

AsyncHandle<Handle<Object>> AssetCatalogue::InstantiateAsync(const std::string& address, Object* parent) {
  using R = Handle<Object>;
  auto op = std::make_shared<AsyncHandle<R>::Op>();
  op->what = address;
  if (manifest_.Find(address)) op->addresses = {address};
  else
    op->preError = "no asset at address \"" + address + "\" in " +
                   (manifest_.source().empty() ? "the catalogue" : manifest_.source());
  // The handle shows whether the parent still exists at delivery. hadParent separates a parent
  // that has since died, which is an error, from none given, which means the scene root.
  Handle<Object> under(parent);
  op->finish = [this, under, hadParent = parent != nullptr](AsyncOperation& base) {
    auto& o = static_cast<AsyncHandle<R>::Op&>(base);
    std::string why = o.preError;
    std::shared_ptr<Prefab> prefab;
    if (why.empty() && CastItem<Prefab>(o, 0, prefab, why)) {
      if (hadParent && !under) {
        why = "asset \"" + o.what + "\": the parent object was destroyed before the template arrived";
      } else {
        o.result = rt_.Instantiate(*prefab, under.Get());
        o.status = AsyncStatus::Succeeded;
        return;
      }
    }
    o.status = AsyncStatus::Failed;
    o.error = why;
  };
  op->clearResult = [](AsyncOperation& base) { static_cast<AsyncHandle<R>::Op&>(base).result.Reset(); };
  Submit(op);
  return AsyncHandle<R>(op);
}

// Queues a request from the main thread; ops_ is not guarded by m_.
void AssetCatalogue::Submit(const std::shared_ptr<AsyncOperation>& op) {
  op->owner = this;
  // Forget finished requests now and then; the list only serves the destructor.
  if (ops_.size() > 64) std::erase_if(ops_, [](auto& w) { return w.expired(); });
  ops_.push_back(op);
  // The slots are sized before the job is queued, so the worker only fills existing elements, one
  // per address.
  op->loaded.assign(op->addresses.size(), nullptr);
  op->itemErrors.assign(op->addresses.size(), std::string());
  if (op->addresses.empty()) {
    std::lock_guard lock(m_);
    // With nothing to load the request is ready immediately, yet it still waits for delivery, so
    // handlers never run inside the call that made it.
    op->ready = true;
    finished_.push_back(op);
    return;
  }
  // The job holds a strong reference, so the operation survives even if the caller drops its
  // handle.
  op->jobId = worker_->Push([this, op] {
    for (size_t i = 0; i < op->addresses.size(); ++i) {
      op->loaded[i] = LoadNow(op->addresses[i], op->itemErrors[i]);
      if (!op->loaded[i] && op->itemErrors[i].empty()) op->itemErrors[i] = "asset \"" + op->addresses[i] + "\" failed";
    }
    {
      // Both changes share one lock, so a waiter that sees ready also finds the operation in
      // finished_.
      std::lock_guard lock(m_);
      op->ready = true;
      finished_.push_back(op);
    }
    cv_.notify_all();
  });
}

// Blocks until the request is done and finalizes it without waiting for the next delivery. On a
// finalized one it just runs handlers added since.
void AssetCatalogue::Complete(const std::shared_ptr<AsyncOperation>& op) {
  if (!OnMainThread()) {
    rt_.log().Error("Asset catalogue: WaitForCompletion of \"" + op->what + "\" called off the main thread");
    return;
  }
  if (op->finalized) {
    RunHandlers(op);
    return;
  }
  std::function<void()> job;
  if (op->jobId && worker_->Take(op->jobId, job)) job();  // not started yet: run it here
  {
    std::unique_lock lock(m_);
    // Covers a job the worker had already started; one run just above is ready by now.
    cv_.wait(lock, [&] { return op->ready; });
    // Taken off the list because it is finalized right here, not by the next DeliverLoads.
    std::erase(finished_, op);
  }
  Finalize(op);
}

void AssetCatalogue::Finalize(const std::shared_ptr<AsyncOperation>& op) {
  // A handler in a delivery batch may complete a later operation of the same batch; the loop then
  // meets it again and must skip it. Setting the flag before finish and the handlers also covers
  // calls that come back in.
  if (op->finalized) return;
  op->finalized = true;
  op->finish(*op);
  FlushWarnings();
  for (auto& w : op->warnings) rt_.log().Warning("Asset catalogue: " + w);
  if (op->status == AsyncStatus::Failed) {
    // A list request records each failed item, and its error repeats the first, so only the items
    // are logged: two missing assets out of three give two lines.
    if (op->failures.empty()) rt_.log().Error("Asset catalogue: " + op->error);
    for (auto& f : op->failures) rt_.log().Error("Asset catalogue: " + f);
  }
  op->loaded.clear();  // the typed result holds what is kept
  // Released before delivery: the result just built is dropped and no handler hears of it.
  if (op->released) {
    if (op->clearResult) op->clearResult(*op);
    op->handlers.clear();
    return;
  }
  RunHandlers(op);
}

void AssetCatalogue::RunHandlers(const std::shared_ptr<AsyncOperation>& op) {
  // Moving the list out first lets a handler add another without disturbing this loop, and keeps a
  // handler from running twice. One that throws is logged and the rest still run.
  auto handlers = std::move(op->handlers);
  op->handlers.clear();
  for (auto& h : handlers) {
    try {
      h(op);
    } catch (const std::exception& ex) {
      rt_.log().Exception("Asset catalogue: completion handler of \"" + op->what + "\" threw: " + ex.what());
    }
  }
}

void AssetCatalogue::ReleaseOperation(const std::shared_ptr<AsyncOperation>& op) {
  if (op->released) {
    rt_.log().Warning("Asset catalogue: handle of \"" + op->what + "\" released twice");
    return;
  }
  op->released = true;
  op->handlers.clear();
  // Before finalization there is no result to clear; the released flag makes Finalize do it.
  if (op->finalized && op->clearResult) op->clearResult(*op);
}

void AssetCatalogue::ScheduleHandlers(const std::shared_ptr<AsyncOperation>& op) {
  // One entry is enough, since RunHandlers runs all handlers the operation holds by then.
  if (std::find(late_.begin(), late_.end(), op) == late_.end()) late_.push_back(op);
}

void AssetCatalogue::FlushWarnings() {
  std::vector<std::string> w;
  {
    std::lock_guard lock(m_);
    // Swapped out so that m_ is not held while logging.
    w.swap(warnings_);
  }
  for (auto& s : w) rt_.log().Warning("Asset catalogue: " + s);
}

// Brings open requests to ready but does not finalize them: they stay in finished_, so
// DeliverLoads handles them like the others. Strong references are gathered first, which keeps the
// operations alive through the waits.
void AssetCatalogue::WaitForOutstanding() {
  std::vector<std::shared_ptr<AsyncOperation>> open;
  for (auto& w : ops_)
    if (auto op = w.lock(); op && !op->finalized) open.push_back(op);
  for (auto& op : open) {
    std::function<void()> job;
    if (op->jobId && worker_->Take(op->jobId, job)) job();  // not started yet: run it here
    std::unique_lock lock(m_);
    cv_.wait(lock, [&] { return op->ready; });
  }
}

void AssetCatalogue::DeliverLoads() {
  if (settled_) WaitForOutstanding();
  std::vector<std::shared_ptr<AsyncOperation>> batch;
  {
    std::lock_guard lock(m_);
    // Taking the whole list at once fixes this frame's batch and frees the lock before handlers
    // run, as they may submit requests or load assets themselves.
    batch.swap(finished_);
  }
  // Requests made by these handlers are delivered next frame at the earliest.
  auto late = std::move(late_);
  late_.clear();
  for (auto& op : batch) Finalize(op);
  for (auto& op : late) RunHandlers(op);
  // Also picks up warnings from direct LoadNow calls, which have no operation to finalize.
  FlushWarnings();
}

}  // namespace eng
