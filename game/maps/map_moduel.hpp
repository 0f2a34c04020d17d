#pragma once
// Root component of every map module template: hands the module's collection points to
// the collect manager when the module is laid out.
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"

namespace dichroma {

class CollectionPoint;

class MapModuel : public eng::Component {
 public:
  // The module's collection points in hierarchy order, filled by Regest.
  std::vector<eng::Handle<CollectionPoint>> collectables;

  // Gathers every CollectionPoint on this object and its active descendants and
  // registers each with the collect manager.
  void Regest();
};

}  // namespace dichroma
