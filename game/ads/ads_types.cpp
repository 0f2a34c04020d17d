/*
 * Connects the ads manager to the engine: one function registers its component class, the other
 * adds a writer that reads the ads service whenever a state report is made.
 */
#include "game/ads/ads_types.hpp"

#include "engine/ads/ads_service.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/registry_fields.hpp"
#include "engine/core/runtime.hpp"
#include "engine/platform/state_report.hpp"
#include "game/ads/ads_manager.hpp"

namespace dichroma {

void RegisterAdsTypes(eng::TypeRegistry& reg) { reg.Component<AdsManager>("AdsManager"); }

void RegisterAdsState() {
  // Repeated calls would otherwise add a second writer.
  static bool done = false;
  if (done) return;
  done = true;
  eng::StateReport::AddWriter([](nlohmann::json& game) {
    // Looked up at each report, so the writer holds no pointer to a runtime, and "ads" is left out
    // while the service or manager is absent.
    eng::Runtime* rt = eng::Runtime::CurrentOrNull();
    auto* svc = rt ? rt->Get<eng::AdsService>() : nullptr;
    if (!svc || !AdsManager::HasInstance()) return;
    const std::string& placement = AdsManager::Instance()->placementId();
    game["ads"] = {{"initialized", svc->isInitialized()},
                   {"testMode", svc->testMode()},
                   {"ready", svc->IsReady(placement)},
                   {"showing", svc->isShowing()}};
  });
}

}  // namespace dichroma
