/*
 * Turns keyboard, gamepad, mouse and touch events into state that game code can query during a
 * frame. Event methods fill two kinds of state: edges (down, up, repeat), which last until the
 * next BeginFrame, and held sets, which last until a release. BeginFrame must therefore run before
 * the frame's events are fed in, or it would wipe them. Button queries resolve a name through
 * bindings_ and merge in scripted presses, which are kept apart from real devices. The left stick
 * is fed through as d-pad presses, and the mouse can double as a touch.
 */
#include "engine/input/input.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

Input::Input() {
  // Defaults; the project file and the data folder's "input.json" may rebind them.
  Bind("Jump", {{SDLK_SPACE, SDLK_w, SDLK_UP, SDLK_k}, {SDL_CONTROLLER_BUTTON_A}});
  Bind("Switch", {{SDLK_j, SDLK_s, SDLK_DOWN, SDLK_LSHIFT}, {SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_B}});
}

void Input::BeginFrame(uint64_t frame, Vec2 screenSizePixels) {
  frame_ = frame;
  screen_ = screenSizePixels;
  keysDown_.clear();
  keysUp_.clear();
  keysRepeat_.clear();
  padsDown_.clear();
  padsUp_.clear();
  padsRepeat_.clear();
  // held d-pad directions due to repeat this frame
  const double now = Now();
  for (auto& [b, at] : padRepeatAt_) {
    if (!padsHeld_.count(b) || now + 1e-9 < at) continue;
    padsRepeat_.insert(b);
    // one repeat a frame however long the frame was: after a hitch the list moves one
    // step, not several, and the pace starts again from now
    at += kPadRepeatInterval;
    // If the interval were 0.1 s, a repeat due at 2.0 and handled at 2.03 would next be due at
    // 2.1, so small delays do not add up. Handled at 2.5, 2.1 is already past, so the next is due
    // at 2.6.
    if (at <= now) at = now + kPadRepeatInterval;
  }
  // scripted presses last one frame
  scriptedRelease_ = scriptedDown_;
  // A scripted press made in one frame reads as down and held there, then as up after the next
  // BeginFrame. The copy into scriptedRelease_ has to come before scriptedDown_ is cleared.
  for (auto& b : scriptedRelease_) scriptedHeld_.erase(b);
  scriptedDown_.clear();
  for (int i = 0; i < 3; ++i) mouseDown_[i] = mouseUp_[i] = false;
  anyDown_ = false;
  wheel_ = 0;
  // ended/cancelled touches leave; the rest turn stationary until they move
  touches_.erase(
      std::remove_if(touches_.begin(), touches_.end(),
                     [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }),
      touches_.end());
  for (auto& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
}

// The caller picks the question by the sets it passes: down, held or up. One matching key or pad
// button is enough, and an unknown button name gives false.
bool Input::Bound(const std::string& button, const std::set<SDL_Keycode>& keys, const std::set<int>& pads) const {
  auto it = bindings_.find(button);
  if (it == bindings_.end()) return false;
  for (auto k : it->second.keys)
    if (keys.count(k)) return true;
  for (auto p : it->second.pads)
    if (pads.count(p)) return true;
  return false;
}

bool Input::GetButtonDown(const std::string& button) const {
  return scriptedDown_.count(button) || Bound(button, keysDown_, padsDown_);
}

bool Input::GetButton(const std::string& button) const {
  return scriptedHeld_.count(button) || Bound(button, keysHeld_, padsHeld_);
}

bool Input::GetButtonUp(const std::string& button) const {
  return (scriptedRelease_.count(button) && !scriptedDown_.count(button)) || Bound(button, keysUp_, padsUp_);
}

uint64_t Input::ButtonDownFrame(const std::string& button) const {
  auto it = buttonDownFrame_.find(button);
  return it == buttonDownFrame_.end() ? 0 : it->second;
}

void Input::KeyDown(SDL_Keycode k, bool repeat) {
  if (repeat) {
    // After ClearAll a key still physically down may go on sending repeats; they are ignored until
    // it is pressed afresh.
    if (keysHeld_.count(k)) keysRepeat_.insert(k);
    return;
  }
  keysDown_.insert(k);
  keysHeld_.insert(k);
  anyDown_ = true;
  for (auto& [name, b] : bindings_)
    if (std::find(b.keys.begin(), b.keys.end(), k) != b.keys.end()) buttonDownFrame_[name] = frame_;
}

void Input::KeyUp(SDL_Keycode k) {
  // keysDown_ stays as it is, so a tap that starts and ends within one frame still reports both
  // down and up.
  keysHeld_.erase(k);
  keysUp_.insert(k);
}

namespace {
bool IsDpad(int b) {
  return b == SDL_CONTROLLER_BUTTON_DPAD_UP || b == SDL_CONTROLLER_BUTTON_DPAD_DOWN ||
         b == SDL_CONTROLLER_BUTTON_DPAD_LEFT || b == SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
}
}  // namespace

// Without a clock, time is counted as 60 frames a second: frame 90 is 1.5 s.
double Input::Now() const { return clock_ ? clock_() : static_cast<double>(frame_) / 60.0; }

void Input::PadDown(SDL_GameControllerButton b) {
  // A second down of a direction already held does not restart its delay.
  if (IsDpad(b) && !padsHeld_.count(b)) padRepeatAt_[b] = Now() + kPadRepeatDelay;
  padsDown_.insert(b);
  padsHeld_.insert(b);
  anyDown_ = true;
  for (auto& [name, bind] : bindings_)
    if (std::find(bind.pads.begin(), bind.pads.end(), b) != bind.pads.end()) buttonDownFrame_[name] = frame_;
}

void Input::PadUp(SDL_GameControllerButton b) {
  padsHeld_.erase(b);
  padsUp_.insert(b);
  padRepeatAt_.erase(b);
}

void Input::PadAxis(SDL_GameControllerAxis axis, float value) {
  if (axis == SDL_CONTROLLER_AXIS_LEFTX) stick_.x = value;
  else if (axis == SDL_CONTROLLER_AXIS_LEFTY) stick_.y = value;
  else return;
  // Each event carries one axis, so the other keeps its last value. With x 0.5 and y 0.7 the stick
  // counts as vertical, and positive y is down in SDL; a tie goes to horizontal.
  const float ax = std::abs(stick_.x), ay = std::abs(stick_.y);
  const bool horizontal = ax >= ay;
  const float along = horizontal ? ax : ay;
  SDL_GameControllerButton dir = stickDir_;
  // Two thresholds keep a stick hovering near one of them from pressing over and over: between
  // them, a centred stick stays unpressed and a pushed one stays pressed.
  if (along < kStickRelease) {
    dir = SDL_CONTROLLER_BUTTON_INVALID;
  } else if (along >= kStickPush || stickDir_ != SDL_CONTROLLER_BUTTON_INVALID) {
    // pushed, or still held past the release line: the direction it points most along
    dir = horizontal ? (stick_.x > 0 ? SDL_CONTROLLER_BUTTON_DPAD_RIGHT : SDL_CONTROLLER_BUTTON_DPAD_LEFT)
                     : (stick_.y > 0 ? SDL_CONTROLLER_BUTTON_DPAD_DOWN : SDL_CONTROLLER_BUTTON_DPAD_UP);
  }
  StickDirection(dir);
}

void Input::StickDirection(SDL_GameControllerButton dir) {
  if (dir == stickDir_) return;
  // The old direction is released before the new one is pressed, so the stick holds at most one at
  // a time.
  if (stickDir_ != SDL_CONTROLLER_BUTTON_INVALID) PadUp(stickDir_);
  stickDir_ = dir;
  if (dir != SDL_CONTROLLER_BUTTON_INVALID) PadDown(dir);
}

void Input::PressButton(const std::string& button) {
  scriptedDown_.insert(button);
  scriptedHeld_.insert(button);
  // Pressing again in the very next frame cancels the pending release, so the button reads as held
  // throughout.
  scriptedRelease_.erase(button);
  buttonDownFrame_[button] = frame_;
  anyDown_ = true;
}

Touch* Input::FindTouch(int finger) {
  for (auto& t : touches_)
    if (t.fingerId == finger && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return &t;
  return nullptr;
}

void Input::MouseDown(int button, Vec2 pos) {
  mousePos_ = pos;
  if (button < 0 || button >= 3) return;
  mouseDown_[button] = true;
  mouseHeld_[button] = true;
  anyDown_ = true;
  if (button == 0 && mouseAsTouch) TouchDown(kMouseFinger, pos);
}

void Input::MouseUp(int button, Vec2 pos) {
  mousePos_ = pos;
  if (button < 0 || button >= 3) return;
  mouseHeld_[button] = false;
  mouseUp_[button] = true;
  if (button == 0 && mouseAsTouch) TouchUp(kMouseFinger, pos);
}

void Input::MouseMove(Vec2 pos) {
  mousePos_ = pos;
  if (mouseAsTouch && mouseHeld_[0]) TouchMove(kMouseFinger, pos);
}

void Input::TouchDown(int finger, Vec2 pos) {
  if (Touch* t = FindTouch(finger)) {  // a lost up event: restart the touch
    t->position = pos;
    t->deltaPosition = {};
    t->phase = TouchPhase::Began;
  } else {
    touches_.push_back(Touch{finger, pos, {}, TouchPhase::Began});
  }
  anyDown_ = true;
  if (finger != kMouseFinger) {
    // phones report touches as the primary mouse button too
    mouseDown_[0] = true;
    mousePos_ = pos;
  }
}

void Input::TouchMove(int finger, Vec2 pos) {
  Touch* t = FindTouch(finger);
  if (!t) return;
  // Several moves in one frame add up: from x 10 to 14 and then 11 gives a delta of 1.
  t->deltaPosition = t->deltaPosition + (pos - t->position);
  t->position = pos;
  // A touch that moves in its first frame stays Began, so its start is not missed.
  if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
}

void Input::TouchUp(int finger, Vec2 pos) {
  Touch* t = FindTouch(finger);
  if (!t) return;
  t->deltaPosition = t->deltaPosition + (pos - t->position);
  t->position = pos;
  t->phase = TouchPhase::Ended;
}

void Input::TouchCancel(int finger) {
  if (Touch* t = FindTouch(finger)) t->phase = TouchPhase::Canceled;
}

void Input::DropPresses() {
  // ClearAll turns whatever is held into up edges first; clearing the down edges afterwards leaves
  // those releases visible.
  ClearAll();
  keysDown_.clear();
  keysRepeat_.clear();
  padsDown_.clear();
  padsRepeat_.clear();
  scriptedDown_.clear();
  for (bool& d : mouseDown_) d = false;
  anyDown_ = false;
}

void Input::ClearAll() {
  for (auto k : keysHeld_) keysUp_.insert(k);
  keysHeld_.clear();
  for (auto p : padsHeld_) padsUp_.insert(p);
  padsHeld_.clear();
  padRepeatAt_.clear();
  // a stick still pushed presses again at its next movement
  stick_ = {};
  // Set directly rather than through StickDirection, because the loop over padsHeld_ has already
  // reported the release.
  stickDir_ = SDL_CONTROLLER_BUTTON_INVALID;
  scriptedHeld_.clear();
  for (int i = 0; i < 3; ++i) {
    if (mouseHeld_[i]) mouseUp_[i] = true;
    mouseHeld_[i] = false;
  }
  for (auto& t : touches_)
    if (t.phase != TouchPhase::Ended) t.phase = TouchPhase::Canceled;
}

}  // namespace eng
