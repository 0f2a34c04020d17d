#include "game/autoplay/autoplayer.hpp"

#include <algorithm>

#include "engine/core/runtime.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/timeline/playable_director.hpp"
#include "game/flow/game_manager.hpp"
#include "game/flow/speed_controller.hpp"
#include "game/player/player_movement.hpp"
#include "game/ui/tutorial_hint.hpp"

namespace dichroma {

namespace {
// A character moved back further than this between two frames was revived or placed:
// the steps behind it are taken again when it passes them again.
constexpr float kTeleport = 0.5f;
// A colour step gives up this far past its x (the switch was blocked all along).
constexpr float kColourWindow = 2.0f;
}  // namespace

Autoplayer::Autoplayer(eng::Runtime& rt) : rt_(rt) {}

void Autoplayer::SetSteps(std::vector<Step> steps) {
  std::sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) { return a.x < b.x; });
  stepTaken_.assign(steps.size(), false);
  if (steps.empty()) steps_.reset();
  else steps_ = std::move(steps);
}

void Autoplayer::OnSceneLoaded(eng::Scene&) {
  lastX_.reset();
  jump_.reset();
  colour_.reset();
  airJumped_ = false;
  dialogWaitSince_ = -1;
}

void Autoplayer::ShiftWorld(float dx) {
  if (lastX_) *lastX_ += dx;
  if (jump_) jump_->x += dx;
  if (colour_) colour_->x += dx;
  if (steps_)
    for (Step& s : *steps_) s.x += dx;
}

void Autoplayer::Collect(float from, float to, float baseSpeed, float perFrame, std::vector<Step>& out) {
  if (steps_) {
    for (size_t i = 0; i < steps_->size(); ++i) {
      const Step& s = (*steps_)[i];
      if (s.frames == 0) {
        if (s.x > from && s.x <= to) out.push_back(s);
        continue;
      }
      // The shifted x moves with the run per frame (slower on a bump, faster off a
      // spring), so each step is taken once, at the first frame that reaches it.
      const float at = s.x + static_cast<float>(s.frames) * perFrame;
      if (!stepTaken_[i] && at <= to) {
        stepTaken_[i] = true;
        if (at > from) out.push_back(s);
      }
    }
    return;
  }
  for (AutoplayCue* c : AutoplayCue::Enabled()) {
    if (&c->runtime() != &rt_ || !c->isActiveAndEnabled()) continue;
    const float x = c->transform().position().x;
    if (x <= from || x > to || !c->AppliesAt(baseSpeed)) continue;
    const auto kind = c->Kind();
    if (kind == AutoplayCue::Action::Invalid) continue;
    out.push_back({x, kind});
  }
  std::sort(out.begin(), out.end(), [](const Step& a, const Step& b) { return a.x < b.x; });
}

void Autoplayer::AfterInput() {
  if (!GameManager::HasInstance()) return;
  GameManager* gm = GameManager::Instance();
  PlayerMovement* p = gm->Player();
  Dialog();
  if (!p || p->isDead || gm->isPauseShow || gm->isGoalShow) {
    lastX_.reset();
    return;
  }
  if (Hint()) return;
  const float x = p->transform().position().x;
  if (lastX_ && x < *lastX_ - kTeleport) {
    lastX_.reset();
    jump_.reset();
    colour_.reset();
    airJumped_ = false;
    stepTaken_.assign(stepTaken_.size(), false);
  }
  bool airJump = false;  // an airjump step was passed in this frame
  if (lastX_ && x > *lastX_) {
    std::vector<Step> passed;
    const float base = SpeedController::HasInstance() ? SpeedController::Instance()->StableSpeed() : 0.0f;
    // Run per frame of 1/60 s at the character's present speed.
    const float perFrame = p->Rb() ? std::max(0.0f, p->Rb()->velocity().x) / 60.0f : 0.0f;
    Collect(*lastX_, x, base, perFrame, passed);
    for (const Step& s : passed) {
      if (s.action == AutoplayCue::Action::Jump) {
        if (jump_) ++counts_.missedJumps;  // a newer jump step replaces one still waiting
        jump_ = s;
      } else if (s.action == AutoplayCue::Action::AirJump) {
        if (airJump) ++counts_.missedAirJumps;  // two in one frame: one press
        airJump = true;
      } else {
        colour_ = s;
      }
    }
  }
  lastX_ = x;
  Act(*p, x, airJump);
}

void Autoplayer::Act(PlayerMovement& p, float x, bool airJump) {
  auto& in = rt_.input();
  // A press while a line waits would continue it instead of acting: a step that needs a
  // press taps the line on first, as a player who knows the level would.
  auto press = [&](const char* action) {
    GameManager* gm = GameManager::Instance();
    if (gm->DialogWaits()) {
      gm->ResumeTimeline();
      dialogWaitSince_ = -1;
      ++counts_.dialogTaps;
    }
    in.PressButton(action);
  };
  if (colour_) {
    const bool wantRed = colour_->action == AutoplayCue::Action::BeRed;
    if (PlayerMovement::IsRed() == wantRed || x > colour_->x + kColourWindow) {
      colour_.reset();
    } else {
      // The press is taken in this frame's first step; the flag is checked again next frame.
      press("Switch");
      ++counts_.switches;
    }
  }
  // A jump step passed in the air waits for the landing, however far off it is: a solution
  // that jumps "as soon as it lands" must not depend on where exactly that is.
  if (jump_) {
    if (p.isGround && !p.isJump) {
      press("Jump");
      ++counts_.jumps;
      jump_.reset();
    }
  }
  // A mid-air jump is taken only after a jump or a spring launch, once per flight, and
  // uses one of the stock: a press on the ground would be a plain jump, and one without
  // stock a jump at the next landing, neither of which the step means.
  if (p.isGround) airJumped_ = false;
  if (airJump) {
    if (!p.isGround && (p.isJump || p.isSpring) && p.DoubleJumpTimes() >= 1 && !airJumped_) {
      press("Jump");
      ++counts_.airJumps;
      airJumped_ = true;
    } else {
      ++counts_.missedAirJumps;
    }
  }
}

bool Autoplayer::Hint() {
  if (PlayerMovement::stableSpeed != 0) return false;
  // Stopped: a tutorial hint may be waiting for its action.
  for (TutorialHint* h : rt_.FindObjectsOfType<TutorialHint>()) {
    const char* action = h->PendingAction();
    if (!action) continue;
    // One press per hint: the hint is gone by the next frame.
    if (hintPressFrame_ + 1 >= rt_.time().frameCount() && hintPressFrame_ != 0) return true;
    rt_.input().PressButton(action);
    hintPressFrame_ = rt_.time().frameCount();
    ++counts_.hints;
    return true;
  }
  return false;
}

void Autoplayer::Dialog() {
  GameManager* gm = GameManager::Instance();
  // A line waiting for a tap holds its director paused (the state stays DialogWait after).
  eng::PlayableDirector* d = gm->CurrentDirector.Get();
  if (gm->gameState != GameManager::GameState::DialogWait || !d || d->state() != eng::PlayState::Paused) {
    dialogWaitSince_ = -1;
    return;
  }
  const double now = rt_.time().unscaledTime();
  if (dialogWaitSince_ < 0) dialogWaitSince_ = now;
  if (now - dialogWaitSince_ < readingPause) return;
  gm->ResumeTimeline();
  dialogWaitSince_ = -1;
  ++counts_.dialogTaps;
}

}  // namespace dichroma
