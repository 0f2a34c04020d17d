#pragma once
// The build list (index, name, file) and scene loading. Loads are carried out in the
// end-of-frame flush: the loaded scene replaces the active one; objects marked to survive
// stay. An unknown index or name is logged as an error and changes nothing.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/scene.hpp"

namespace eng {

class Runtime;

struct SceneEntry {
  std::string name;
  std::string path;  // scene file; empty for a scene built in code
};

class SceneManager {
 public:
  explicit SceneManager(Runtime& rt);
  ~SceneManager();

  using Builder = std::function<void(Runtime&, Scene&)>;
  // Reads and checks a scene file (set by the content loader) and returns the builder that
  // creates its objects; nullptr and an error text when the file is bad, in which case the
  // active scene stays as it was.
  using FileLoader = std::function<Builder(const std::string& path, std::string& err)>;

  void SetBuildList(std::vector<SceneEntry> list) { build_ = std::move(list); }
  const std::vector<SceneEntry>& buildList() const { return build_; }
  int sceneCountInBuildSettings() const { return static_cast<int>(build_.size()); }
  void SetFileLoader(FileLoader l) { fileLoader_ = std::move(l); }
  // A scene made by code, by name (in or outside the build list). Wins over a file.
  void RegisterBuilder(const std::string& name, Builder b);
  // Scenes loadable by name outside the build list (the showcase), name -> file.
  void RegisterExtra(const std::string& name, const std::string& path);

  // Deferred to the end of the frame.
  void LoadScene(int buildIndex);
  void LoadScene(const std::string& name);
  // Immediate (start-up and tests): replaces the active scene now. False when unknown.
  bool LoadSceneNow(const std::string& name);
  bool LoadSceneNow(int buildIndex);

  Scene& activeScene() { return *active_; }
  Scene& dontDestroyScene() { return *persistent_; }
  int BuildIndexOf(const std::string& name) const;

  // Called after every scene load (after creation/enable calls of its objects).
  int AddSceneLoaded(std::function<void(Scene&)> hook);
  void RemoveSceneLoaded(int id);

  // Runtime internals.
  bool loadPending() const { return pending_.has_value(); }
  void CarryOutPendingLoad();

 private:
  bool Resolve(const std::string& name, int index, SceneEntry& out, int& outIndex) const;
  bool DoLoad(const SceneEntry& e, int index);
  Runtime& rt_;
  std::vector<SceneEntry> build_;
  std::vector<std::pair<std::string, Builder>> builders_;
  std::vector<SceneEntry> extras_;
  FileLoader fileLoader_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  struct Pending {
    std::string name;
    int index;
  };
  std::optional<Pending> pending_;
  std::vector<std::pair<int, std::function<void(Scene&)>>> hooks_;
  int nextHook_ = 1;
};

}  // namespace eng
