#include "game/ads/ads_manager.hpp"

#include "engine/ads/ads_service.hpp"
#include "engine/ads/advertisement.hpp"
#include "engine/anim/animator.hpp"
#include "engine/core/runtime.hpp"
#include "engine/render/follow_camera.hpp"
#include "engine/ui/button.hpp"
#include "game/flow/game_manager.hpp"
#include "game/maps/camera_follow.hpp"
#include "game/maps/map_generator.hpp"
#include "game/player/player_movement.hpp"
#include "game/ui/ui_manager.hpp"

namespace dichroma {

namespace {
// After a fall the camera still looks into the pit, and the revival point is inside its
// vertical dead zone: the view jumps to the character at once (the ad covers the jump).
void SnapCameras(eng::Runtime& rt) {
  for (auto* f : rt.FindObjectsOfType<eng::FollowCamera>()) f->Snap();
  for (auto* c : rt.FindObjectsOfType<CameraFollow>()) c->Snap();
}
}  // namespace

void AdsManager::Start() {
  if (object().destroyed()) return;  // a surplus copy going at the end of this frame
  eng::Advertisement::AddListener(this);
  // identifier and test mode are settings of the build (ads.json), not code
  if (auto* svc = runtime().Get<eng::AdsService>()) {
    gameId = svc->settings().gameId;
    testMode = svc->settings().testMode;
  }
  eng::Advertisement::Initialize(gameId, testMode);
  eng::Advertisement::Load(myPlacementId);
  if (auto* b = RebornButton()) b->SetInteractable(false);
}

eng::Button* AdsManager::RebornButton() const {
  eng::Object* panel = UIManager::Instance()->deadPanel.Get();
  eng::Object* reborn = panel ? panel->FindChild("reborn") : nullptr;
  return reborn ? reborn->GetComponent<eng::Button>() : nullptr;
}

void AdsManager::ShowAds() {
  if (rebornUsed) return;
  rebornUsed = true;
  if (auto* b = RebornButton()) b->SetInteractable(false);
  eng::Advertisement::Show(myPlacementId);
  UIManager::Instance()->deadUI(false);
  // still dead (held still) until the revival countdown ends, standing idle meanwhile
  if (PlayerMovement* p = GameManager::Instance()->Player()) {
    const eng::Vec3 at = MapGenerator::GetRebornPoint();
    p->transform().SetLocalPosition(at);
    p->GiveBackAirJumpsFrom(at.x);
    p->ResetToRed();
    p->WaitForRevival();
    SnapCameras(runtime());
  }
}

void AdsManager::OnRevived() {
  rebornUsed = false;
  if (eng::Advertisement::IsReady(myPlacementId))
    if (auto* b = RebornButton()) b->SetInteractable(true);
}

void AdsManager::OnAdsReady(const std::string& placementId) {
  if (placementId != myPlacementId || rebornUsed) return;
  if (auto* b = RebornButton()) b->SetInteractable(true);
}

void AdsManager::OnAdsDidError(const std::string& message) { (void)message; }

void AdsManager::OnAdsDidStart(const std::string& placementId) { (void)placementId; }

void AdsManager::OnAdsDidFinish(const std::string& placementId, eng::ShowResult result) {
  (void)placementId;  // any placement's finish counts
  switch (result) {
    case eng::ShowResult::Finished: GameManager::Instance()->Reborn(); break;
    case eng::ShowResult::Failed:
      runtime().log().Warning("The ad did not finish due to an error.");
      OfferDeathPanelAgain();
      break;
    case eng::ShowResult::Skipped: OfferDeathPanelAgain(); break;
  }
}

// Without a revival the character would stay dead with no panel and no way on: the
// player can restart, change the speed, go to the menu or try the ad again.
void AdsManager::OfferDeathPanelAgain() {
  auto* gm = GameManager::Instance();
  if (gm->Player() && gm->Player()->isDead) UIManager::Instance()->deadUI(true);
}

}  // namespace dichroma
