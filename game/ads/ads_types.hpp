#pragma once
// Registers the component and data-asset classes of game/ads with their authored fields,
// animation-event operations and execution orders.
namespace eng {
class TypeRegistry;
}
namespace dichroma {
void RegisterAdsTypes(eng::TypeRegistry& reg);
// Adds "ads" (service initialised, test mode, rewarded ad ready, showing) to the --state summary.
void RegisterAdsState();
}  // namespace dichroma
