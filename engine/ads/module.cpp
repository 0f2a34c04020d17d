#include "engine/ads/module.hpp"

#include "engine/ads/ads_service.hpp"
#include "engine/core/runtime.hpp"

namespace eng::ads {

// The service has no components or asset kinds; its settings are ads.json.
void RegisterTypes(TypeRegistry&) {}

void Install(Runtime& rt) { rt.AddSystem<AdsService>(rt); }

}  // namespace eng::ads
