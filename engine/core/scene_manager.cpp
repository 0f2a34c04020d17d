/*
 * Turns a scene name or build index into a loaded scene that replaces the active one. Both
 * LoadScene forms only check the request and store it; CarryOutPendingLoad looks it up again and
 * passes it to DoLoad, which the LoadSceneNow forms reach at once. DoLoad swaps only active_, so
 * persistent_ stays the same Scene throughout.
 */
#include "engine/core/scene_manager.hpp"

#include "engine/core/runtime.hpp"

namespace eng {

// Both scenes are made here, so activeScene() and dontDestroyScene() have something to return
// before the first load.
SceneManager::SceneManager(Runtime& rt)
    : rt_(rt),
      active_(std::make_unique<Scene>("Untitled", -1, "")),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad", -1, "")) {}

SceneManager::~SceneManager() = default;

void SceneManager::RegisterBuilder(const std::string& name, Builder b) {
  for (auto& [n, fn] : builders_)
    if (n == name) {
      fn = std::move(b);
      return;
    }
  builders_.emplace_back(name, std::move(b));
}

void SceneManager::RegisterExtra(const std::string& name, const std::string& path) {
  for (auto& e : extras_)
    if (e.name == name) {
      e.path = path;
      return;
    }
  extras_.push_back({name, path});
}

int SceneManager::BuildIndexOf(const std::string& name) const {
  for (size_t i = 0; i < build_.size(); ++i)
    if (build_[i].name == name) return static_cast<int>(i);
  return -1;
}

// An empty name means lookup by index; otherwise the index is ignored. Names are tried in the
// build list, then the extras, then the builders, and only a build-list match gives an index other
// than -1. On false, out and outIndex are left untouched.
bool SceneManager::Resolve(const std::string& name, int index, SceneEntry& out, int& outIndex) const {
  if (name.empty()) {
    if (index < 0 || index >= static_cast<int>(build_.size())) return false;
    out = build_[static_cast<size_t>(index)];
    outIndex = index;
    return true;
  }
  if (int i = BuildIndexOf(name); i >= 0) {
    out = build_[static_cast<size_t>(i)];
    outIndex = i;
    return true;
  }
  for (auto& e : extras_)
    if (e.name == name) {
      out = e;
      outIndex = -1;
      return true;
    }
  for (auto& [n, b] : builders_)
    if (n == name) {
      out = {name, ""};
      outIndex = -1;
      return true;
    }
  return false;
}

void SceneManager::LoadScene(int buildIndex) {
  SceneEntry e;
  int idx;
  if (!Resolve("", buildIndex, e, idx)) {
    rt_.log().Error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded: the build has " +
                    std::to_string(build_.size()) + " scenes");
    return;
  }
  // A later valid request overwrites this one, while a failed one returns above and leaves it in
  // place.
  pending_ = Pending{"", buildIndex};
}

void SceneManager::LoadScene(const std::string& name) {
  SceneEntry e;
  int idx;
  if (!Resolve(name, -1, e, idx)) {
    rt_.log().Error("Scene '" + name + "' couldn't be loaded: it is not in the build list");
    return;
  }
  pending_ = Pending{name, -1};
}

bool SceneManager::LoadSceneNow(const std::string& name) {
  SceneEntry e;
  int idx;
  if (!Resolve(name, -1, e, idx)) {
    rt_.log().Error("Scene '" + name + "' couldn't be loaded: it is not in the build list");
    return false;
  }
  return DoLoad(e, idx);
}

bool SceneManager::LoadSceneNow(int buildIndex) {
  SceneEntry e;
  int idx;
  if (!Resolve("", buildIndex, e, idx)) {
    rt_.log().Error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded");
    return false;
  }
  return DoLoad(e, idx);
}

void SceneManager::CarryOutPendingLoad() {
  if (!pending_) return;
  // Copied and cleared before loading, so a LoadScene call made by a builder or hook during DoLoad
  // is kept for the next flush instead of being wiped.
  Pending p = *pending_;
  pending_.reset();
  SceneEntry e;
  int idx;
  if (Resolve(p.name, p.index, e, idx)) DoLoad(e, idx);
}

bool SceneManager::DoLoad(const SceneEntry& e, int index) {
  Builder build;
  for (auto& [n, b] : builders_)
    if (n == e.name) build = b;
  if (!build) {
    if (!fileLoader_) {
      rt_.log().Error("Scene '" + e.name + "' couldn't be loaded: no loader for scene files");
      return false;
    }
    std::string err;
    build = fileLoader_(e.path, err);
    if (!build) {
      rt_.log().Error("Scene '" + e.name + "' couldn't be loaded: " + err);
      return false;
    }
  }
  // Each failure has returned by now, with the old scene still intact. The unloading notice and
  // the destruction need the old Scene, so they come before active_ is replaced, which frees it.
  rt_.NotifySceneUnloading(*active_);
  rt_.DestroySceneObjects(*active_);
  active_ = std::make_unique<Scene>(e.name, index, e.path);
  rt_.BeginBatch();
  build(rt_, *active_);
  rt_.EndBatch();
  rt_.NotifySceneLoaded(*active_);
  // Hooks run from a copy, so one may add or remove hooks without upsetting the loop; a hook added
  // now first runs at the next load.
  auto hooks = hooks_;
  for (auto& [id, h] : hooks) h(*active_);
  return true;
}

int SceneManager::AddSceneLoaded(std::function<void(Scene&)> hook) {
  const int id = nextHook_++;
  hooks_.emplace_back(id, std::move(hook));
  return id;
}

void SceneManager::RemoveSceneLoaded(int id) {
  for (auto it = hooks_.begin(); it != hooks_.end(); ++it)
    if (it->first == id) {
      hooks_.erase(it);
      return;
    }
}

}  // namespace eng
