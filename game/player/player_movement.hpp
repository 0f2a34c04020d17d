#pragma once
// Drives the character: runs right at the shared run speed (written into the body's
// horizontal velocity every physics step), jumps with a stock of mid-air jumps, switches
// the process-wide colour flag, and dies at the death line or on a "Spike" trigger.
//
// Input: a press of "Jump" or "Switch" is acted on in the first physics step after the
// frame that stamped it (or in that frame's update when the frame has no physics step),
// so no press is lost between a frame and the next step at any frame rate.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/routine.hpp"
#include "engine/ui/event.hpp"
#include "engine/ui/pointer_handlers.hpp"

namespace eng {
class Animator;
class AnimatorController;
class Canvas;
class Collider2D;
class Object;
class Rigidbody2D;
class UIRect;
}  // namespace eng

namespace dichroma {

class PlayerMovement : public eng::Component {
 public:
  // Pointer-down handler of the on-screen "switch" and "jump" halves.
  class act : public eng::Component, public eng::IPointerDownHandler {
   public:
    std::function<void()> onClick;
    void OnPointerDown(eng::PointerEventData& e) override;
  };

  // ---- properties ----
  eng::Rigidbody2D* Rb() const { return rb; }
  // The colour flag: true while the character is red.
  static bool IsRed() { return isRed; }
  bool CanJump() const { return canJump; }
  void SetCanJump(bool v) {
    canJump = v;
    groundedPress = false;
  }
  int DoubleJumpTimes() const { return doubleJumpTimes; }
  // Stores the stock and tells every UpdateJumpTimes callback.
  void SetDoubleJumpTimes(int v);
  // Revival: the mid-air jumps spent at world x >= from come back to the stock (returns
  // how many). The cubes collected past the revival point are gone, so a revived player
  // who spent the one a module laid before its wide pit could never cross it again; with
  // the jumps given back the stretch is as passable as it was the first time.
  int GiveBackAirJumpsFrom(float from);
  // The world moved by dx along x (the endless mode keeping near the origin).
  void ShiftWorld(float dx);

  // ---- public operations ----
  // Revival: red at once, no sound.
  void ResetToRed();
  // Revival: still dead, waiting at the revival point in the idle pose (isReviving).
  void WaitForRevival();
  // Animation event: shows the dust at the feet.
  void SetDustFX();
  // Animation event: the death animation has finished.
  void AnimDone();

  // Back to the process-start state of the colour flag (false): a fresh test runtime.
  static void ResetColourFlag() { isRed = false; }
  // Sets the flag without sound (tests and tools: a character made red, turned blue to
  // enter a trial in that colour, or a scene that ended in the given colour).
  static void SetColourFlag(bool red) { isRed = red; }

  // ---- fields ----
  eng::Animator* anim = nullptr;
  std::shared_ptr<eng::AnimatorController> redController;
  std::shared_ptr<eng::AnimatorController> blueController;
  bool isDead = false;
  // Dead but waiting at the revival point (advertisement, countdown): idle pose, not the
  // death pose. Set by the advertising manager, cleared when the character runs again.
  bool isReviving = false;
  // Run speed at creation when the base speed is 0 (world units per second).
  float speed = 10;
  // Upward velocity of a jump (world units per second).
  float jumpForce = 15;
  // The current run speed, shared by every character and scene.
  static inline float stableSpeed = 0;
  eng::Handle<eng::Object> groundCheck;
  float checkRadius = 0.1f;
  // Extra length of the jump-acceptance ray beyond checkRadius (a press just before landing counts).
  float checkRadiusCompensate = 0.3f;
  // Jump buffer, seconds: while falling, the acceptance ray reaches as far as the feet
  // drop in this time and one physics step more, so a press this long before landing is
  // performed on landing at every speed (the authored ray alone covers ~33 ms of a
  // 14 units/s landing). 0.12 typical.
  float jumpBufferTime = 0.12f;
  // Assist "coyote time", seconds: with the assist on, a jump is still taken as a jump
  // from the ground this long after running off a ledge. 0.08 typical.
  float coyoteTime = 0.08f;
  // The player's assist setting, shared by every character (off unless asked for); read
  // from the preference store when a character is made.
  static inline bool coyoteAssist = false;
  static constexpr const char* kCoyoteTimeKey = "assistCoyoteTime";
  // Physics layers that count as ground (bit n = layer n).
  uint32_t groundLayer = 0;
  bool isGround = false;
  bool isJump = false;
  bool isAnimDone = false;
  bool isSpring = false;
  int doubleJumpTimes = 0;
  eng::Event<int> UpdateJumpTimes;
  eng::Handle<eng::Object> dust;

  // ---- lifecycle ----
  void Awake() override;
  void Update() override;
  void FixedUpdate() override;
  void OnTriggerEnter2D(eng::Collider2D& other) override;

 private:
  void CheckInput();
  void SetJump();
  void Jump();
  // Length of the downward acceptance ray: the authored one, or while falling the drop of
  // the next jumpBufferTime seconds of physics steps, whichever is longer.
  float AcceptRayLength() const;
  // The character counts as on the ground for a jump press: the last step found ground,
  // or (assist on) it ran off a ledge at most coyoteTime ago without jumping.
  bool GroundedForPress() const;
  void SwitchState();
  static void SetAlphaAndCollision(bool& flag);
  void SwitchColor();
  void PhysicsCheck();
  void MoveMent();
  eng::Routine SpeedCut();
  // The per-frame timers (spring launch time, time since the last switch), run once per
  // frame: in the frame's first physics step when it has one, else in its update.
  void TickFrameTimers();
  // Sizes the on-screen halves to half the canvas width and its height each, again
  // whenever the canvas has changed size since (a phone turned, fullscreen left: the
  // screen's shape, and with it the canvas, changes; halves sized for the old one would
  // leave a strip between them that no tap reaches).
  void FitTouchHalves();
  // Whether the game manager blocks the player's actions (goal, pause, game over).
  static bool ActionsBlocked();
  static float BaseSpeed();

  eng::Rigidbody2D* rb = nullptr;
  static inline bool isRed = false;
  float DeadLine = -12;
  float speedCutTime = 0;
  float afterCutSpeed = 0;
  bool canJump = false;
  bool isDoubleJump = false;
  // World x of the latest mid-air jumps spent (the last kSpentKept), for revival.
  std::vector<float> spentAt_;
  float springTimer = 0;
  float switchCounter = 0;
  // Physics steps in a row that found no ground (0 while on the ground).
  int airSteps = 0;
  // The pending press was taken on the ground (or in coyote time): the next step performs
  // it as a jump from the ground even when that step no longer finds ground.
  bool groundedPress = false;

  // Frame stamps of the presses already taken, and of the last frame whose timers ran.
  uint64_t jumpPressTaken = 0;
  uint64_t switchPressTaken = 0;
  uint64_t timersFrame = 0;

  eng::Handle<eng::UIRect> halves_[2];
  eng::Handle<eng::Canvas> halvesCanvas_;
  eng::Vec2 halvesFittedTo_{};
};

}  // namespace dichroma
