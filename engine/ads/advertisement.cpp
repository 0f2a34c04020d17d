/*
 * Forwards static calls to the AdsService of the current runtime, looked up anew on each call, so
 * nothing is held across a change of runtime.
 */
#include "engine/ads/advertisement.hpp"

#include "engine/ads/ads_service.hpp"
#include "engine/core/runtime.hpp"

namespace eng {

AdsService* Advertisement::Service(const char* call) {
  Runtime* rt = Runtime::CurrentOrNull();
  AdsService* s = rt ? rt->Get<AdsService>() : nullptr;
  // Without a current runtime there is no log to write to either, so that case returns nullptr
  // without a message. `call` tells the reader of the log which operation was lost.
  if (!s && rt) rt->log().Error(std::string("Advertisement::") + call + ": no AdsService in this runtime");
  return s;
}

void Advertisement::AddListener(IAdsListener* l) {
  if (auto* s = Service("AddListener")) s->AddListener(l);
}
void Advertisement::RemoveListener(IAdsListener* l) {
  // Quietly: listeners remove themselves on teardown, when the service may be gone.
  if (Runtime* rt = Runtime::CurrentOrNull())
    if (auto* s = rt->Get<AdsService>()) s->RemoveListener(l);
}
void Advertisement::Initialize(const std::string& gameId, bool testMode) {
  if (auto* s = Service("Initialize")) s->Initialize(gameId, testMode);
}
bool Advertisement::isInitialized() {
  auto* s = Service("isInitialized");
  // A missing service reads as not initialized.
  return s && s->isInitialized();
}
void Advertisement::Load(const std::string& placementId) {
  if (auto* s = Service("Load")) s->Load(placementId);
}
void Advertisement::Show(const std::string& placementId) {
  if (auto* s = Service("Show")) s->Show(placementId);
}
bool Advertisement::IsReady(const std::string& placementId) {
  auto* s = Service("IsReady");
  return s && s->IsReady(placementId);
}

}  // namespace eng
