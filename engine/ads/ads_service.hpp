#pragma once
// The rewarded-video advertising service. No ad network is linked in: this is a local
// stand-in with the network's behaviour. Load(placement) reports the placement ready after
// the configured delay (real seconds); Show covers the screen with a panel titled "广告"
// and a countdown (real seconds); watching to the end reports Finished, closing early (the
// back key, or the "×" button in the top-right corner) reports Skipped; the failure
// settings report an error, then a Failed finish. Settings come from ads.json
// (AdsSettings). Notifications are queued and delivered to the listeners in AfterUpdate.
//
// Listeners that are components are held with their life token: a destroyed one is never
// called, even if it did not remove itself. Other listeners must call RemoveListener.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ads/ad_panel_view.hpp"
#include "engine/ads/ads_listener.hpp"
#include "engine/ads/ads_settings.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/core/system.hpp"

namespace eng {

class Component;
class Runtime;

class AdsService : public System {
 public:
  explicit AdsService(Runtime& rt);

  const AdsSettings& settings() const { return settings_; }
  // Read ads.json again (content folder, then data folder).
  void ReloadSettings();
  void SetSettings(const AdsSettings& s) { settings_ = s; }

  void AddListener(IAdsListener* listener);
  void RemoveListener(IAdsListener* listener);

  // gameId: the game's identifier (settings().gameId). An empty one is an error.
  void Initialize(const std::string& gameId, bool testMode);
  bool isInitialized() const { return initialized_; }
  bool testMode() const { return testMode_; }
  // Start loading an ad for the placement; a placement already ready reports ready again.
  void Load(const std::string& placementId);
  bool IsReady(const std::string& placementId) const;
  void Show(const std::string& placementId);

  // The ad being shown, if any.
  bool isShowing() const { return showing_; }
  const std::string& showingPlacement() const { return showPlacement_; }
  // Whole seconds left on the countdown (what the panel shows), 0 when not showing.
  int secondsLeft() const;
  // Close the shown ad early, as the player does (reports Skipped).
  void Close();
  // The close button, pixels from the bottom-left of a screen of this size.
  static Rect CloseButtonRect(Vec2 screen);

  // Phase 1, before the canvases' (the ads module is installed before the UI): while an
  // ad shows, it alone hears the input; everything else hears nothing that frame.
  void AfterInput() override;
  void AfterUpdate() override;
  void Draw(DrawContext& ctx) override;
  // Above the canvases (100) and the overlay labels (200): the ad covers everything.
  int drawOrder() const override { return 300; }

 private:
  enum class NoteKind { Ready, Error, Start, Finish };
  struct Note {
    NoteKind kind;
    std::string text;  // placement, or the error message
    ShowResult result = ShowResult::Failed;
  };
  struct ListenerEntry {
    IAdsListener* listener;
    const Component* component;  // when the listener is a component
    LifeToken life;
  };
  struct PendingLoad {
    std::string placement;
    double readyAt;  // real seconds (Time::unscaledTime)
  };
  void Queue(NoteKind k, std::string text, ShowResult r = ShowResult::Failed);
  void EndShow(ShowResult r);
  void StartLoad(const std::string& placementId);
  bool Callable(const ListenerEntry& e) const;
  void Deliver(const Note& n);
  double Now() const;

  Runtime& rt_;
  AdsSettings settings_;
  bool initialized_ = false;
  bool testMode_ = false;
  std::string gameId_;
  std::vector<ListenerEntry> listeners_;
  std::vector<std::string> ready_;
  std::vector<PendingLoad> loading_;
  std::vector<Note> queue_, delivering_;
  bool showing_ = false;
  std::string showPlacement_;
  double showStartedAt_ = 0;
  AdPanelView view_;
};

}  // namespace eng
