#pragma once
// Scripted input for headless runs and bug reports. One event per line:
//
//   FRAME ACTION [ARGS]      # comment
//
// FRAME counts the program's frames from 0; events of one frame apply in file order.
// Frames must not decrease from one line to the next, so a script reads as a timeline
// (a decreasing frame is almost always a typo). Actions:
//   button Jump|Switch      press of a virtual button (down that frame)
//   key NAME                key press by SDL key name (Escape, Space, 1 ...): down that
//                           frame, up the next
//   pad NAME                gamepad button by SDL name (a, b, dpup, dpdown, dpleft, dpright,
//                           back, start ...): down that frame, up the next
//   wheel N                 mouse wheel, N notches (positive away from the user)
//   stick X Y               the gamepad's left stick, each axis -1..1 (X right, Y up),
//                           held there until the next stick line (0 0: let go)
//   touch-down X Y          finger 0 down; X, Y are fractions 0..1 from the bottom-left
//   touch-move X Y
//   touch-up                finger 0 up where it last was
//   touch-cancel
//   click X Y               mouse button 0 down that frame, up the next
//   focus-lost              the window loses focus / the app goes to the background
//   focus-gained            focus comes back
//   screenshot FILE         PNG of that frame
//   quit                    end the run after that frame
#include <SDL_gamecontroller.h>
#include <SDL_keycode.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"

namespace eng {

class Runtime;

class InputScript {
 public:
  enum class Action {
    Button,
    Key,
    Pad,
    Wheel,
    Stick,
    TouchDown,
    TouchMove,
    TouchUp,
    TouchCancel,
    Click,
    FocusLost,
    FocusGained,
    Screenshot,
    Quit
  };

  struct Event {
    uint64_t frame = 0;
    Action action = Action::Quit;
    std::string text;  // button name, key name or screenshot file
    SDL_Keycode key = SDLK_UNKNOWN;
    SDL_GameControllerButton pad = SDL_CONTROLLER_BUTTON_INVALID;
    float amount = 0;  // wheel notches
    Vec2 at;           // fractions of the screen from the bottom-left; a stick's axes
    int line = 0;      // 1-based line in the script
  };

  struct ParseResult {
    std::vector<Event> events;
    std::string error;  // "line N: reason"; empty when the script is good
    int errorLine = 0;
    bool ok() const { return error.empty(); }
  };

  // Pure: no SDL state or files are touched (key names resolve from SDL's static table).
  static ParseResult Parse(std::string_view text);

  InputScript() = default;
  explicit InputScript(std::vector<Event> events) : events_(std::move(events)) {}
  const std::vector<Event>& events() const { return events_; }

  // Feeds the events of `frame` into the runtime's input (and platform, for screenshots).
  // Call once per frame in increasing frame order, after the platform pump.
  void Apply(Runtime& rt, uint64_t frame);

  // Finger id used for scripted touches.
  static constexpr int kFinger = 0;

 private:
  std::vector<Event> events_;
  size_t next_ = 0;
  std::vector<SDL_Keycode> keyUps_;  // keys pressed last frame, released this one
  std::vector<SDL_GameControllerButton> padUps_;
  bool clickUpPending_ = false;
  Vec2 clickAt_;  // pixels
  Vec2 touchAt_;  // pixels, last scripted touch position
};

}  // namespace eng
