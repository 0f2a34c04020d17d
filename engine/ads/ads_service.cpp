/*
 * Plays the part of an ad network against the unscaled clock: a load waits out a delay, a shown ad
 * runs a countdown, and outcomes become queued notes. Load and Show change the state at once, but
 * listeners hear of it only from AfterUpdate, which first completes due loads and an elapsed
 * countdown and then delivers the queue. A placement moves from loading_ to ready_, is used up by
 * Show and, with autoReload on, returns to loading_ when the show ends.
 */
#include "engine/ads/ads_service.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.hpp"
#include "engine/input/input.hpp"

namespace eng {

namespace {
// Frame times are sums of floats; a deadline reached within this counts as reached.
constexpr double kEps = 1e-6;
}  // namespace

AdsService::AdsService(Runtime& rt) : rt_(rt), view_(rt) { ReloadSettings(); }

// Replaces the settings whole. A running ad is measured against the new countdown at once, while a
// pending load keeps the deadline it was given.
void AdsService::ReloadSettings() { settings_ = AdsSettings::Load(rt_.contentDir(), rt_.dataDir(), rt_.log()); }

double AdsService::Now() const { return rt_.time().unscaledTime(); }

void AdsService::AddListener(IAdsListener* listener) {
  if (!listener) return;
  // Only a callable entry counts as a duplicate. A dead component's entry may hold the same
  // address, and the new listener then still gets its own entry and token.
  for (auto& e : listeners_)
    if (e.listener == listener && Callable(e)) return;
  ListenerEntry e{listener, nullptr, nullptr};
  if (auto* c = dynamic_cast<const Component*>(listener)) {
    e.component = c;
    e.life = c->Token();
  }
  listeners_.push_back(std::move(e));
}

void AdsService::RemoveListener(IAdsListener* listener) {
  // Marked rather than erased: a delivery in progress walks this list.
  for (auto& e : listeners_)
    if (e.listener == listener) e.listener = nullptr;
}

// The token is tested before the component is touched, because that pointer may dangle once the
// token is no longer alive.
bool AdsService::Callable(const ListenerEntry& e) const {
  if (!e.listener) return false;
  // A component whose object is being destroyed this frame is treated as gone already.
  if (e.component) return e.life && e.life->alive && !e.component->destroyed() && !e.component->object().destroyed();
  return true;
}

void AdsService::Initialize(const std::string& gameId, bool testMode) {
  if (gameId.empty()) {
    Queue(NoteKind::Error, "Initialize: the game id is empty (set \"gameId\" in ads.json)");
    return;
  }
  // The first accepted call wins: a later one changes neither the game id nor the test mode and
  // queues nothing.
  if (initialized_) return;
  initialized_ = true;
  gameId_ = gameId;
  testMode_ = testMode;
  rt_.log().Message("Ads: initialized for game " + gameId + (testMode ? " in test mode" : ""));
}

void AdsService::Load(const std::string& placementId) {
  if (!initialized_) {
    Queue(NoteKind::Error, "Load(\"" + placementId + "\"): the service is not initialized");
    return;
  }
  if (IsReady(placementId)) {
    Queue(NoteKind::Ready, placementId);
    return;
  }
  StartLoad(placementId);
}

// A placement already loading keeps its first deadline, so repeated calls neither postpone it nor
// add a second Ready note.
void AdsService::StartLoad(const std::string& placementId) {
  for (auto& l : loading_)
    if (l.placement == placementId) return;
  loading_.push_back({placementId, Now() + settings_.loadDelaySeconds});
}

bool AdsService::IsReady(const std::string& placementId) const {
  return std::find(ready_.begin(), ready_.end(), placementId) != ready_.end();
}

void AdsService::Show(const std::string& placementId) {
  // Only an Error is queued here, with no Finish, since the ad on screen still sends its own.
  if (showing_) {
    Queue(NoteKind::Error, "Show(\"" + placementId + "\"): an ad is already showing");
    return;
  }
  if (!IsReady(placementId)) {
    Queue(NoteKind::Error, "Show(\"" + placementId + "\"): the placement is not ready");
    Queue(NoteKind::Finish, placementId, ShowResult::Failed);
    return;
  }
  // The loaded ad is used up before failShow is looked at, so a failed play needs a new load as
  // well.
  ready_.erase(std::remove(ready_.begin(), ready_.end(), placementId), ready_.end());
  showPlacement_ = placementId;
  if (settings_.failShow) {
    Queue(NoteKind::Error, "Show(\"" + placementId + "\"): the ad could not be played");
    Queue(NoteKind::Finish, placementId, ShowResult::Failed);
    if (settings_.autoReload) StartLoad(placementId);
    return;
  }
  showing_ = true;
  showStartedAt_ = Now();
  // Queued before a scripted result can end the show, so listeners get Start before Finish even
  // when both come from this one call.
  Queue(NoteKind::Start, placementId);
  if (settings_.scriptedResult && !settings_.scriptedAfterCountdown) EndShow(*settings_.scriptedResult);
}

int AdsService::secondsLeft() const {
  if (!showing_) return 0;
  double left = settings_.countdownSeconds - (Now() - showStartedAt_);
  // Rounded up: with a 5 s countdown, 4.8 s left shows 5. kEps keeps a float error such as
  // 4.0000001 from showing 5 when 4 is due.
  return std::max(0, static_cast<int>(std::ceil(left - kEps)));
}

void AdsService::Close() {
  if (showing_) EndShow(ShowResult::Skipped);
}

// Common end of a started show, whether closed, run out or scripted. showPlacement_ stays set, so
// afterwards it still names the last placement.
void AdsService::EndShow(ShowResult r) {
  showing_ = false;
  if (r == ShowResult::Failed) Queue(NoteKind::Error, "Show(\"" + showPlacement_ + "\"): the ad failed while playing");
  Queue(NoteKind::Finish, showPlacement_, r);
  if (settings_.autoReload) StartLoad(showPlacement_);
}

Rect AdsService::CloseButtonRect(Vec2 screen) {
  // About 76 px on a 1080 px high screen: big enough for a thumb.
  const float size = std::round(screen.y * 0.07f);
  // At 1920x1080 the size is 76 and the margin 32, so the rectangle starts at x 1812, y 972.
  const float margin = std::round(screen.y * 0.03f);
  return {screen.x - margin - size, screen.y - margin - size, size, size};
}

void AdsService::AfterInput() {
  if (!showing_) return;
  Input& in = rt_.input();
  // Draw builds its button with the same function, so the hit area matches the picture as long as
  // both screen sizes agree.
  const Rect close = CloseButtonRect(in.screenSize());
  bool hit = in.GetBackDown() || (in.GetMouseButtonDown(0) && close.Contains(in.mousePosition()));
  for (auto& t : in.touches())
    if (t.phase == TouchPhase::Began && close.Contains(t.position)) hit = true;
  if (hit) Close();
  // The ad covers the screen and takes every press, the one that closes it too: the
  // Enter, pad A or tap meant for the ad never reaches the death panel behind it.
  in.DropPresses();
}

void AdsService::Queue(NoteKind k, std::string text, ShowResult r) { queue_.push_back({k, std::move(text), r}); }

void AdsService::AfterUpdate() {
  const double now = Now();
  // The index advances only past loads still waiting; erasing one moves the next into slot i.
  for (size_t i = 0; i < loading_.size();) {
    if (now + kEps < loading_[i].readyAt) {
      ++i;
      continue;
    }
    // Copied because the erase below destroys or overwrites the entry it comes from.
    const std::string p = loading_[i].placement;
    loading_.erase(loading_.begin() + static_cast<std::ptrdiff_t>(i));
    if (settings_.failLoad) {
      Queue(NoteKind::Error, "Load(\"" + p + "\"): no ad available");
    } else {
      if (!IsReady(p)) ready_.push_back(p);
      Queue(NoteKind::Ready, p);
    }
  }
  // Runs before delivery, so the Finish goes out this frame. A reload started here is looked at in
  // the next call at the earliest, even with a zero load delay.
  if (showing_ && now - showStartedAt_ + kEps >= settings_.countdownSeconds)
    EndShow(settings_.scriptedResult && settings_.scriptedAfterCountdown ? *settings_.scriptedResult
                                                                         : ShowResult::Finished);

  // A frame without notes also skips the pruning below; until then Callable keeps dead entries
  // from being called.
  if (queue_.empty()) return;
  // Notes queued by a listener during delivery go out next frame.
  delivering_.swap(queue_);
  for (auto& n : delivering_) Deliver(n);
  delivering_.clear();
  // Entries are erased only here, after delivery, so the indices used in Deliver stay valid.
  listeners_.erase(
      std::remove_if(listeners_.begin(), listeners_.end(), [this](const ListenerEntry& e) { return !Callable(e); }),
      listeners_.end());
}

void AdsService::Deliver(const Note& n) {
  if (n.kind == NoteKind::Error) rt_.log().Warning("Ads: " + n.text);
  // By index: a listener added meanwhile is appended and hears this note too.
  for (size_t i = 0; i < listeners_.size(); ++i) {
    // Checked again for each note, since an earlier callback may have removed this listener or
    // destroyed its object.
    if (!Callable(listeners_[i])) continue;
    // Taken out as a plain pointer: the callback may add a listener, and the vector may then move
    // its entries.
    IAdsListener* l = listeners_[i].listener;
    switch (n.kind) {
      case NoteKind::Ready: l->OnAdsReady(n.text); break;
      case NoteKind::Error: l->OnAdsDidError(n.text); break;
      case NoteKind::Start: l->OnAdsDidStart(n.text); break;
      case NoteKind::Finish: l->OnAdsDidFinish(n.text, n.result); break;
    }
  }
}

void AdsService::Draw(DrawContext& ctx) {
  if (!showing_) return;
  view_.Draw(ctx, secondsLeft(), testMode_, CloseButtonRect({float(ctx.width), float(ctx.height)}));
}

}  // namespace eng
