/*
 * Owns a scene's root objects in order: adding one takes it over, detaching hands it back to the
 * caller, and roots() gives a separate list that later changes don't touch.
 */
#include "engine/core/scene.hpp"

#include <algorithm>

#include "engine/core/object.hpp"

namespace eng {

Scene::~Scene() = default;

std::vector<Object*> Scene::roots() const {
  std::vector<Object*> out;
  out.reserve(roots_.size());
  for (auto& r : roots_) out.push_back(r.get());
  return out;
}

void Scene::AddRoot(std::unique_ptr<Object> o, size_t index) {
  o->SetSceneRecursive(this);
  // With 3 roots, index 1 inserts before the second; 3 or more, such as the default SIZE_MAX,
  // appends.
  if (index >= roots_.size()) roots_.push_back(std::move(o));
  else roots_.insert(roots_.begin() + static_cast<long>(index), std::move(o));
}

std::unique_ptr<Object> Scene::DetachRoot(Object* o) {
  auto it = std::find_if(roots_.begin(), roots_.end(), [o](auto& p) { return p.get() == o; });
  if (it == roots_.end()) return nullptr;
  auto out = std::move(*it);
  roots_.erase(it);
  return out;
}

}  // namespace eng
