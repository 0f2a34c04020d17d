/*
 * Drives the dialog panel from the timeline's notifications for one clip. Play records the
 * director's time and fills the panel, each processed frame turns the time since then into reveal
 * progress, and the pause notification either holds the timeline in DialogWait or schedules its
 * resumption. The first frame with weight decides which, by arming pauseScheduled.
 */
#include "game/ui/dialog_behaviour.hpp"

#include "engine/core/runtime.hpp"
#include "engine/timeline/playable.hpp"
#include "engine/timeline/playable_director.hpp"
#include "game/flow/game_manager.hpp"
#include "game/ui/dialog_panel.hpp"
#include "game/ui/ui_manager.hpp"

namespace dichroma {

namespace {

// Needs a UIManager instance; a missing panel is logged on each call and returned as null, which
// callers skip.
dichroma::DialogPanel* Panel() {
  dichroma::DialogPanel* p = UIManager::Instance()->DialogPanel.Get();
  if (!p) eng::rt().log().Warning("DialogBehaviour: the interface has no dialog panel");
  return p;
}

}  // namespace

void DialogBehaviour::OnPlayableCreate(eng::Playable& playable) { director = playable.GetResolver(); }

void DialogBehaviour::OnBehaviourPlay(eng::Playable&, const eng::FrameData&) {
  eng::rt().log().Message("开始");
  if (auto* d = director.Get()) startTime = d->time();
  if (auto* p = Panel()) {
    p->SetupDialog(Name, Content, FontSize);
    p->ToggleDialogueBox(true);
    p->ToggleWaitTip(false);
  }
}

void DialogBehaviour::ProcessFrame(eng::Playable&, const eng::FrameData& info) {
  if (!isClipPlaying) {
    // A clip that never gains weight does not arm the pause, so its end takes the timer path even
    // with requirePause set.
    if (info.weight <= 0) return;
    if (requirePause) pauseScheduled = true;
    isClipPlaying = true;
  }
  auto* d = director.Get();
  // Without a director the progress stays 0.
  const double now = d ? d->time() : startTime;
  // Not clamped here, as DialogPanel::Show limits it: 0.5 s into a duration of 2 gives 0.25.
  if (auto* p = Panel()) p->Show((now - startTime) / duration);
}

void DialogBehaviour::OnBehaviourPause(eng::Playable&, const eng::FrameData&) {
  isClipPlaying = false;
  if (pauseScheduled) {
    pauseScheduled = false;
    auto* gm = GameManager::Instance();
    gm->gameState = GameManager::GameState::DialogWait;
    gm->PauseTimeline(director.Get());
    if (auto* p = Panel()) p->ToggleDialogueBox(true);
    return;
  }
  // Never cancelled: a later pause of the timeline is lifted by it as well.
  eng::rt().scheduler().After(delayTime / 1000.0, [] {
    if (GameManager::HasInstance()) GameManager::Instance()->ResumeTimeline();
  });
}

}  // namespace dichroma
