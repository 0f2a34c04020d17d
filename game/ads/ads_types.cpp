#include "game/ads/ads_types.hpp"

#include "engine/core/registry.hpp"

namespace dichroma {
void RegisterAdsTypes(eng::TypeRegistry& reg) { (void)reg; }
}  // namespace dichroma
