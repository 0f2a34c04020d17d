#pragma once
// Input state for one frame, fed by the platform backend (or an input script) in phase 1.
// Keys use SDL keycodes; virtual buttons ("Jump", "Switch") are bound to keys and gamepad
// buttons. Touch positions are pixels from the bottom-left corner of the screen.
#include <SDL_gamecontroller.h>
#include <SDL_keycode.h>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/base/logical_screen.hpp"
#include "engine/base/math_types.hpp"

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position;       // pixels from the bottom-left
  Vec2 deltaPosition;  // since last frame
  TouchPhase phase = TouchPhase::Began;
};

struct InputBinding {
  std::vector<SDL_Keycode> keys;
  std::vector<SDL_GameControllerButton> pads;
};

class Input {
 public:
  Input();

  // ---- queries (valid during the frame) ----
  bool GetButtonDown(const std::string& button) const;  // went down this frame
  bool GetButton(const std::string& button) const;      // held
  bool GetButtonUp(const std::string& button) const;
  bool GetKeyDown(SDL_Keycode k) const { return keysDown_.count(k) != 0; }
  bool GetKey(SDL_Keycode k) const { return keysHeld_.count(k) != 0; }
  bool GetKeyUp(SDL_Keycode k) const { return keysUp_.count(k) != 0; }
  // The key went down this frame, or the system repeated it while held (menus walk a
  // long list with a held arrow; game actions never act on repeats).
  bool GetKeyDownOrRepeat(SDL_Keycode k) const { return GetKeyDown(k) || keysRepeat_.count(k) != 0; }
  // Escape, the platform's back button or the gamepad's Back or Start went down this frame.
  bool GetBackDown() const {
    return GetKeyDown(SDLK_ESCAPE) || GetKeyDown(SDLK_AC_BACK) || GetPadDown(SDL_CONTROLLER_BUTTON_BACK) ||
           GetPadDown(SDL_CONTROLLER_BUTTON_START);
  }
  bool GetPadDown(SDL_GameControllerButton b) const { return padsDown_.count(b) != 0; }
  // The button went down this frame, or a held d-pad direction repeated (menus walk a
  // list with a held d-pad or stick as with a held arrow key).
  bool GetPadDownOrRepeat(SDL_GameControllerButton b) const { return GetPadDown(b) || padsRepeat_.count(b) != 0; }
  // The left stick, each axis -1..1 (y positive down, as SDL reports it).
  Vec2 leftStick() const { return stick_; }
  // Wheel notches this frame, positive away from the user (scrolls a list up).
  float mouseWheel() const { return wheel_; }
  bool anyKeyDown() const { return anyDown_; }  // any key, mouse button, pad button or touch
  bool GetMouseButtonDown(int b) const { return b >= 0 && b < 3 && mouseDown_[b]; }
  bool GetMouseButton(int b) const { return b >= 0 && b < 3 && mouseHeld_[b]; }
  bool GetMouseButtonUp(int b) const { return b >= 0 && b < 3 && mouseUp_[b]; }
  Vec2 mousePosition() const { return mousePos_; }  // pixels from the bottom-left
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int i) const { return touches_.at(static_cast<size_t>(i)); }
  const std::vector<Touch>& touches() const { return touches_; }
  Vec2 screenSize() const { return screen_; }
  // Frame (Runtime frame count) in which a button last went down; 0 if never.
  uint64_t ButtonDownFrame(const std::string& button) const;

  // ---- bindings ----
  void Bind(const std::string& button, InputBinding b) { bindings_[button] = std::move(b); }
  const std::map<std::string, InputBinding>& bindings() const { return bindings_; }

  // ---- feeding, by the platform or a script (between BeginFrame and the frame's use) ----
  void BeginFrame(uint64_t frame, Vec2 screenSizePixels);  // clears the per-frame edges
  void KeyDown(SDL_Keycode k, bool repeat = false);
  void KeyUp(SDL_Keycode k);
  void PadDown(SDL_GameControllerButton b);
  void PadUp(SDL_GameControllerButton b);
  // A stick axis moved (value -1..1). The left stick doubles as the d-pad: a push past
  // kStickPush along one axis presses that d-pad direction, a return inside kStickRelease
  // releases it, so one push is one step and a held push repeats as a held d-pad does.
  void PadAxis(SDL_GameControllerAxis axis, float value);
  // A held d-pad direction (button or stick) repeats after kPadRepeatDelay seconds, then
  // every kPadRepeatInterval: the pace of a desktop's key repeat.
  static constexpr double kPadRepeatDelay = 0.4;
  static constexpr double kPadRepeatInterval = 0.1;
  // Fractions of the stick's full travel. A worn stick rests up to ~0.25 off centre; the
  // gap between push and release keeps a push held at the threshold from chattering.
  static constexpr float kStickPush = 0.5f;
  static constexpr float kStickRelease = 0.35f;
  // Real seconds, for the d-pad repeats (the runtime's unscaled time); without one, each
  // frame counts as 1/60 s.
  void SetClock(std::function<double()> clock) { clock_ = std::move(clock); }
  // A scripted press of a virtual button: down this frame, released next frame.
  void PressButton(const std::string& button);
  void MouseDown(int button, Vec2 pos);
  void MouseUp(int button, Vec2 pos);
  void MouseMove(Vec2 pos);
  void MouseWheel(float notches) { wheel_ += notches; }
  // A press the interface acted on: it no longer counts as down this frame for anyone
  // else (the Space that resumes from the pause menu does not also jump).
  void ConsumeKey(SDL_Keycode k) {
    keysDown_.erase(k);
    keysRepeat_.erase(k);
  }
  void ConsumePad(SDL_GameControllerButton b) {
    padsDown_.erase(b);
    padsRepeat_.erase(b);
  }
  void TouchDown(int finger, Vec2 pos);
  void TouchMove(int finger, Vec2 pos);
  void TouchUp(int finger, Vec2 pos);
  void TouchCancel(int finger);
  // Mouse button 0 acts as a single touch (finger id kMouseFinger) on desktop.
  static constexpr int kMouseFinger = 1000;
  bool mouseAsTouch = true;
  void ClearAll();  // focus lost: release everything held
  // Everything held released and this frame's presses unmade (the game is held behind a
  // prompt and hears nothing).
  void DropPresses();

 private:
  bool Bound(const std::string& button, const std::set<SDL_Keycode>& keys, const std::set<int>& pads) const;
  double Now() const;
  void StickDirection(SDL_GameControllerButton dir);
  Touch* FindTouch(int finger);
  std::map<std::string, InputBinding> bindings_;
  std::set<SDL_Keycode> keysDown_, keysHeld_, keysUp_, keysRepeat_;
  std::set<int> padsDown_, padsHeld_, padsUp_, padsRepeat_;
  // Next repeat time of each held d-pad direction (real seconds).
  std::map<int, double> padRepeatAt_;
  Vec2 stick_;
  // The d-pad direction the stick holds, SDL_CONTROLLER_BUTTON_INVALID when none.
  SDL_GameControllerButton stickDir_ = SDL_CONTROLLER_BUTTON_INVALID;
  std::function<double()> clock_;
  std::set<std::string> scriptedDown_, scriptedHeld_, scriptedRelease_;
  std::map<std::string, uint64_t> buttonDownFrame_;
  bool mouseDown_[3] = {}, mouseHeld_[3] = {}, mouseUp_[3] = {};
  Vec2 mousePos_;
  float wheel_ = 0;
  std::vector<Touch> touches_;
  bool anyDown_ = false;
  uint64_t frame_ = 0;
  Vec2 screen_ = kLogicalSize;
};

}  // namespace eng
