#pragma once
// Rewarded revival: listens to the rewarded-video service, keeps the death panel's
// "reborn" button disabled until the "Rewarded_Android" ad is ready, prepares the
// character when the ad is shown and starts the game manager's revival once it was
// watched to the end. The game id and test mode come from the ads settings (ads.json).
#include <string>

#include "engine/ads/ads_listener.hpp"
#include "game/core/singleton.hpp"

namespace eng {
class Button;
}

namespace dichroma {

class AdsManager : public Singleton<AdsManager>, public eng::IAdsListener {
 public:
  // Bound to the death panel's "reborn" button. One use per death: the button stays
  // disabled until the character has come back (a second advertisement of one death would
  // only fail, as none is loaded yet).
  void ShowAds();
  // The revival countdown ended: a later death may use the button again once an
  // advertisement is ready.
  void OnRevived();

  void OnAdsReady(const std::string& placementId) override;
  void OnAdsDidError(const std::string& message) override;
  void OnAdsDidStart(const std::string& placementId) override;
  void OnAdsDidFinish(const std::string& placementId, eng::ShowResult result) override;

  const std::string& placementId() const { return myPlacementId; }

 protected:
  void Start() override;

 private:
  // The death panel's "reborn" button, or null when the scene has none.
  eng::Button* RebornButton() const;
  // Shows the death panel again after an ad that gave no revival.
  void OfferDeathPanelAgain();

  // "reborn" was used in the current death.
  bool rebornUsed = false;
  std::string gameId;
  std::string myPlacementId = "Rewarded_Android";
  bool testMode = false;
};

}  // namespace dichroma
