#include "game/player/player_movement.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/anim/animator.hpp"
#include "engine/core/runtime.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/ui_rect.hpp"
#include "game/audio/audio_manager.hpp"
#include "game/flow/game_manager.hpp"
#include "game/flow/speed_controller.hpp"

namespace dichroma {

namespace {
// Spring launches last at least this long (seconds of game time) before a landing ends them.
constexpr float kSpringMinTime = 0.3f;
// After a colour switch a jump press is accepted anywhere for this long (seconds).
constexpr float kSwitchGrace = 0.3f;
// The dust puff sits a little behind and below the character's origin.
const eng::Vec3 kDustOffset{-0.1f, -0.2f, 0};
}  // namespace

void PlayerMovement::act::OnPointerDown(eng::PointerEventData&) {
  if (onClick) onClick();
}

void PlayerMovement::SetDoubleJumpTimes(int v) {
  doubleJumpTimes = v;
  UpdateJumpTimes.Invoke(v);
}

int PlayerMovement::GiveBackAirJumpsFrom(float from) {
  const auto n = std::erase_if(spentAt_, [from](float x) { return x >= from; });
  if (n > 0) SetDoubleJumpTimes(doubleJumpTimes + static_cast<int>(n));
  return static_cast<int>(n);
}

void PlayerMovement::ShiftWorld(float dx) {
  for (float& x : spentAt_) x += dx;
}

float PlayerMovement::BaseSpeed() { return SpeedController::Instance()->StableSpeed(); }

bool PlayerMovement::ActionsBlocked() {
  GameManager* gm = GameManager::Instance();
  return gm->isGoalShow || gm->isPauseShow || gm->gameOver;
}

void PlayerMovement::Awake() {
  auto& rt = runtime();
  const float base = BaseSpeed();
  stableSpeed = base != 0 ? base : speed;

  // Bump values are taken once: a later change of the configuration does not reach them.
  const ConfigInfo& cfg = GameManager::Instance()->CurConfig();
  speedCutTime = cfg.BumpTime;
  afterCutSpeed = cfg.Bump;

  // The on-screen halves: each covers half the canvas width and its full height.
  if (eng::Object* ui = rt.Find("UIManager")) {
    eng::Canvas* canvas = rt.FindObjectOfType<eng::Canvas>(true);
    eng::Handle<PlayerMovement> self(this);
    auto wire = [&](const char* name, std::function<void()> fn) {
      eng::Object* child = ui->FindChild(name);
      if (!child) return;
      auto* handler = child->GetComponent<act>();
      if (!handler) handler = child->AddComponent<act>();
      halves_[std::string_view(name) == "switch" ? 0 : 1] = child->GetComponent<eng::UIRect>();
      handler->onClick = std::move(fn);
    };
    // a tap that continues a waiting dialog line is the dialog's alone
    wire("switch", [self] {
      if (self && !GameManager::Instance()->ContinueDialog()) self->SwitchState();
    });
    wire("jump", [self] {
      if (self && !GameManager::Instance()->ContinueDialog()) self->SetJump();
    });
    halvesCanvas_ = canvas;
    FitTouchHalves();
  }

  DeadLine = -12;
  coyoteAssist = rt.prefs().GetInt(kCoyoteTimeKey) != 0;
  rb = GetComponent<eng::Rigidbody2D>();
  anim = GetComponent<eng::Animator>();
  isAnimDone = false;
  // Presses made before the character existed are not its own.
  jumpPressTaken = switchPressTaken = timersFrame = rt.time().frameCount();

  // Every character starts red, with the switch sound. Flipping the flag left by the last
  // scene made a restart or the next level start in whatever colour the player ended in,
  // so a tutorial hint saying "switch to blue" could turn a blue arrival red and drop it
  // through the blue bridge on every retry.
  isRed = false;
  SetAlphaAndCollision(isRed);
}

void PlayerMovement::FitTouchHalves() {
  eng::Canvas* canvas = halvesCanvas_.Get();
  if (!canvas) return;
  const eng::Vec2 s = canvas->size();
  if (s.x == halvesFittedTo_.x && s.y == halvesFittedTo_.y) return;
  halvesFittedTo_ = s;
  for (auto& h : halves_)
    if (eng::UIRect* r = h.Get()) r->SetSize({s.x * 0.5f, s.y});
}

void PlayerMovement::Update() {
  auto& rt = runtime();
  SwitchColor();
  FitTouchHalves();

  if (transform().position().y <= DeadLine) isDead = true;
  // the animator's any-state -> dead would override the idle of a waiting revival
  if (anim) anim->SetBool("dead", isDead && !isReviving);

  if (isDead) {
    // a press made while dead is dropped, never replayed after revival
    jumpPressTaken = switchPressTaken = rt.time().frameCount();
    return;
  }
  TickFrameTimers();
  CheckInput();
}

void PlayerMovement::TickFrameTimers() {
  auto& time = runtime().time();
  if (timersFrame == time.frameCount()) return;
  timersFrame = time.frameCount();
  // the frame's game-time duration (inside a physics step deltaTime is the step length)
  const float dt = std::min(time.unscaledDeltaTime(), time.maximumDeltaTime()) * time.timeScale();
  if (isSpring) {
    springTimer += dt;
    // a spring launch ends any speed-bump slowdown without its restore
    StopAllCoroutines();
  }
  switchCounter += dt;
}

void PlayerMovement::CheckInput() {
  auto& rt = runtime();
  const uint64_t frame = rt.time().frameCount();
  auto& in = rt.input();
  // a press that continues a waiting dialog line is the dialog's alone
  if (in.GetButtonDown("Jump") && jumpPressTaken != frame) {
    jumpPressTaken = frame;
    if (!GameManager::Instance()->ContinueDialog()) SetJump();
  }
  if (in.GetButtonDown("Switch") && switchPressTaken != frame) {
    switchPressTaken = frame;
    if (!GameManager::Instance()->ContinueDialog()) SwitchState();
  }
}

void PlayerMovement::FixedUpdate() {
  if (!rb) return;
  if (isDead) {
    rb->SetVelocity({0, 0});
    rb->SetGravityScale(0);
    // a pending press survives death, but not as a press on this ground
    groundedPress = false;
    return;
  }
  // presses of this frame are acted on in its first physics step
  TickFrameTimers();
  CheckInput();
  PhysicsCheck();
  MoveMent();
  Jump();
}

void PlayerMovement::PhysicsCheck() {
  if (isSpring && springTimer >= kSpringMinTime && isGround) {
    springTimer = 0;
    isSpring = false;
    stableSpeed = BaseSpeed();
  }

  isGround = false;
  if (auto* world = runtime().Get<eng::PhysicsWorld>(); world && groundCheck)
    isGround = world->OverlapCircle(groundCheck->transform().position().xy(), checkRadius, groundLayer) != nullptr;

  airSteps = isGround ? 0 : airSteps + 1;
  if (isGround) {
    rb->SetGravityScale(1);
    isDoubleJump = false;
    isJump = false;
  } else {
    rb->SetGravityScale(GameManager::Instance()->CurConfig().Gravity);
  }
}

void PlayerMovement::MoveMent() { rb->SetVelocity({stableSpeed, rb->velocity().y}); }

float PlayerMovement::AcceptRayLength() const {
  float length = checkRadius + checkRadiusCompensate;
  const float vy = rb ? rb->velocity().y : 0;
  auto* world = runtime().Get<eng::PhysicsWorld>();
  const float dt = runtime().time().fixedDeltaTime();
  if (vy >= 0 || !world || dt <= 0) return length;
  // The drop over the buffer's steps and one more (a press waits up to a step for the step
  // that takes it, and the landing step finds ground up to a step's drop early), as the
  // step integrator makes it (velocity first, then position): n |vy| dt + g dt^2 n(n+1)/2.
  // About 2.5 units for a 15 units/s fall at speed 10 (7 steps).
  const float n = std::round(jumpBufferTime / dt) + 1;
  const float g = std::fabs(world->gravity().y) * rb->gravityScale;
  const float drop = n * -vy * dt + g * dt * dt * n * (n + 1) / 2;
  return std::max(length, checkRadius + drop);
}

bool PlayerMovement::GroundedForPress() const {
  // after a jump the stale ground of the step that performed it is not a new ground
  if (isJump) return false;
  if (isGround) return true;
  const float dt = runtime().time().fixedDeltaTime();
  return coyoteAssist && !isSpring && static_cast<float>(airSteps) * dt <= coyoteTime + 1e-4f;
}

void PlayerMovement::SetJump() {
  if ((isSpring || isJump) && doubleJumpTimes >= 1 && !isDoubleJump) {
    canJump = true;
    groundedPress = false;
    return;
  }
  // The last step found ground: accepted even where the ray from the middle of the feet
  // already misses the ledge while the ground circle still overlaps it (the ray alone
  // refused presses made 1-3 frames before running off an edge).
  const bool grounded = GroundedForPress();
  bool nearGround = grounded;
  if (!nearGround)
    if (auto* world = runtime().Get<eng::PhysicsWorld>(); world && groundCheck)
      nearGround = static_cast<bool>(
          world->Raycast(groundCheck->transform().position().xy(), {0, -1}, AcceptRayLength(), groundLayer));
  if (!nearGround && switchCounter > kSwitchGrace) return;
  if (ActionsBlocked()) return;
  canJump = true;
  groundedPress = grounded;
}

void PlayerMovement::Jump() {
  // a press taken on the ground jumps from it, also when this step just left the edge
  const bool grounded = isGround || groundedPress;
  if (doubleJumpTimes > 0) {
    if (!canJump) return;
    if (!grounded) {
      SetDoubleJumpTimes(doubleJumpTimes - 1);
      isDoubleJump = true;
      // a revival is never further back than a stretch: a few dozen are plenty
      constexpr size_t kSpentKept = 32;
      if (spentAt_.size() >= kSpentKept) spentAt_.erase(spentAt_.begin());
      spentAt_.push_back(transform().position().x);
    }
  } else if (!canJump || !grounded) {
    return;
  }
  isJump = true;
  rb->SetVelocity({rb->velocity().x, jumpForce});
  AudioManager::Instance()->PlayJumpAFX();
  canJump = false;
  groundedPress = false;
}

void PlayerMovement::SwitchState() {
  if (ActionsBlocked()) return;
  switchCounter = 0;
  SetAlphaAndCollision(isRed);
}

void PlayerMovement::SetAlphaAndCollision(bool& flag) {
  flag = !flag;
  AudioManager::Instance()->PlaySwitchAFX();
}

void PlayerMovement::SwitchColor() {
  if (!anim) return;
  const auto& c = isRed ? redController : blueController;
  if (c) anim->SetController(c);
}

void PlayerMovement::OnTriggerEnter2D(eng::Collider2D& other) {
  if (other.CompareTag("Spike")) {
    isDead = true;
    stableSpeed = 0;
  }
  if (other.CompareTag("OnOff")) SetAlphaAndCollision(isRed);
  if (other.CompareTag("speedBump")) {
    runtime().log().Message("减速");
    stableSpeed = afterCutSpeed;
    StartCoroutine(SpeedCut());
  }
}

eng::Routine PlayerMovement::SpeedCut() {
  co_await eng::WaitForSeconds(speedCutTime);
  runtime().log().Message("减速结束");
  stableSpeed = BaseSpeed();
}

void PlayerMovement::ResetToRed() {
  isRed = true;
  if (anim && redController) anim->SetController(redController);
}

void PlayerMovement::WaitForRevival() {
  isReviving = true;
  // the death pose is cut short: the death counts as played out (the endless score stands
  // still through the ad and the countdown)
  isAnimDone = true;
  if (!anim) return;
  // at once, before the animator's next any-state check sees "dead"
  anim->SetBool("dead", false);
  anim->Play("idle");
}

void PlayerMovement::SetDustFX() {
  if (!dust) return;
  dust->SetActive(true);
  dust->transform().SetPosition(transform().position() + kDustOffset);
}

void PlayerMovement::AnimDone() { isAnimDone = true; }

}  // namespace dichroma
