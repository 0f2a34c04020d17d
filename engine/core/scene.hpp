#pragma once
// A loaded scene: its root objects, name and build index. Scenes are made and replaced by
// the SceneManager; the "DontDestroyOnLoad" scene holds objects that survive loads.
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Object;

class Scene {
 public:
  Scene(std::string name, int buildIndex, std::string path)
      : name_(std::move(name)), buildIndex_(buildIndex), path_(std::move(path)) {}
  ~Scene();
  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }  // -1 outside the build list
  const std::string& path() const { return path_; }
  std::vector<Object*> roots() const;
  size_t rootCount() const { return roots_.size(); }

  // Engine internals.
  void AddRoot(std::unique_ptr<Object> o, size_t index = SIZE_MAX);
  std::unique_ptr<Object> DetachRoot(Object* o);
  std::vector<std::unique_ptr<Object>>& ownedRoots() { return roots_; }

 private:
  std::string name_;
  int buildIndex_;
  std::string path_;
  std::vector<std::unique_ptr<Object>> roots_;
};

}  // namespace eng
