/*
 * Parses a text script into events ordered by frame, then feeds them to the input system as the
 * frames come. Parse cuts the text into lines and ParseLine checks each against the kActions
 * table, so a bad script is refused whole before it runs. Apply walks the events with next_, which
 * it only moves forward, and remembers in keyUps_, padUps_ and clickUpPending_ what the next call
 * must release. Positions stay fractions until Apply scales them to the current screen size.
 */
#include "engine/platform/input_script.hpp"

#include <SDL_keyboard.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "engine/core/runtime.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/focus_change.hpp"

namespace eng {

namespace {

// '\n' is left out because Parse has already split the lines; '\r' is in, so files with CRLF
// endings work.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Splits off the first whitespace-separated word; `rest` keeps the remainder, trimmed.
std::string_view NextWord(std::string_view& rest) {
  // Both views point into the caller's text, nothing is copied. At the end of the line the word
  // comes back empty, which callers take as a missing argument.
  rest = Trim(rest);
  size_t n = 0;
  while (n < rest.size() && !IsSpace(rest[n])) ++n;
  std::string_view word = rest.substr(0, n);
  rest = Trim(rest.substr(n));
  return word;
}

bool ParseFrame(std::string_view s, uint64_t& out) {
  if (s.empty()) return false;
  uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    uint64_t d = static_cast<uint64_t>(c - '0');
    // Checks for overflow before multiplying, so an oversized frame number is an error and does
    // not wrap to a small one.
    if (v > (std::numeric_limits<uint64_t>::max() - d) / 10) return false;
    v = v * 10 + d;
  }
  out = v;
  return true;
}

bool ParseFraction(std::string_view s, float& out) {
  // Copied because strtod needs a terminating NUL, which a string_view does not promise.
  std::string text(s);
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(v)) return false;
  out = static_cast<float>(v);
  return true;
}

// The shape of an action's arguments, so that ParseLine can check them by kind. A text action
// returns before the coordinates are read, so the two kinds are not combined.
struct ActionInfo {
  std::string_view name;
  InputScript::Action action;
  int coords;  // number of X Y pairs (0 or 1)
  bool text;   // takes the rest of the line as one argument
};

// touch-up takes no position: it lifts at the last touch-down or touch-move point.
constexpr ActionInfo kActions[] = {
    {"button", InputScript::Action::Button, 0, true},
    {"key", InputScript::Action::Key, 0, true},
    {"pad", InputScript::Action::Pad, 0, true},
    {"wheel", InputScript::Action::Wheel, 0, true},
    {"stick", InputScript::Action::Stick, 1, false},
    {"touch-down", InputScript::Action::TouchDown, 1, false},
    {"touch-move", InputScript::Action::TouchMove, 1, false},
    {"touch-up", InputScript::Action::TouchUp, 0, false},
    {"touch-cancel", InputScript::Action::TouchCancel, 0, false},
    {"click", InputScript::Action::Click, 1, false},
    {"focus-lost", InputScript::Action::FocusLost, 0, false},
    {"focus-gained", InputScript::Action::FocusGained, 0, false},
    {"screenshot", InputScript::Action::Screenshot, 0, true},
    {"quit", InputScript::Action::Quit, 0, false},
};

// "" when the line is good, else the reason.
std::string ParseLine(std::string_view line, InputScript::Event& ev) {
  std::string_view rest = line;
  std::string_view frameText = NextWord(rest);
  // On an error ev may be partly filled; Parse discards it.
  if (!ParseFrame(frameText, ev.frame)) return "frame '" + std::string(frameText) + "' is not a non-negative integer";
  std::string_view name = NextWord(rest);
  if (name.empty()) return "missing action after the frame";
  const ActionInfo* info = nullptr;
  for (const auto& a : kActions)
    if (a.name == name) info = &a;
  if (!info)
    return "unknown action '" + std::string(name) +
           "' (expected button, key, pad, wheel, stick, touch-down, touch-move, touch-up, touch-cancel, "
           "click, focus-lost, focus-gained, screenshot or quit)";
  ev.action = info->action;

  // The rest of the line is one argument, inner spaces included, so "10 key Left Shift" names a
  // single key.
  if (info->text) {
    if (rest.empty()) return std::string(name) + " needs an argument";
    ev.text = std::string(rest);
    if (ev.action == InputScript::Action::Button && ev.text != "Jump" && ev.text != "Switch")
      return "unknown button '" + ev.text + "' (expected Jump or Switch)";
    if (ev.action == InputScript::Action::Key) {
      // Names are resolved while parsing, so a misspelt key is reported with its line and does not
      // surface in the middle of a run.
      ev.key = SDL_GetKeyFromName(ev.text.c_str());
      if (ev.key == SDLK_UNKNOWN) return "unknown key name '" + ev.text + "'";
    }
    if (ev.action == InputScript::Action::Pad) {
      ev.pad = SDL_GameControllerGetButtonFromString(ev.text.c_str());
      if (ev.pad == SDL_CONTROLLER_BUTTON_INVALID) return "unknown gamepad button '" + ev.text + "'";
    }
    if (ev.action == InputScript::Action::Wheel && !ParseFraction(ev.text, ev.amount))
      return "wheel '" + ev.text + "' is not a number";
    return "";
  }
  if (info->coords == 1) {
    std::string_view xs = NextWord(rest);
    std::string_view ys = NextWord(rest);
    // Testing Y is enough, because a missing X leaves Y empty too.
    if (ys.empty()) return std::string(name) + " needs X and Y";
    float v[2];
    std::string_view parts[2] = {xs, ys};
    // a stick's axes run -1..1; elsewhere X and Y are fractions of the screen
    const bool stick = ev.action == InputScript::Action::Stick;
    // "stick -0.5 1" is accepted while "click -0.5 1" is outside the range.
    const float lo = stick ? -1.0f : 0.0f;
    for (int i = 0; i < 2; ++i) {
      if (!ParseFraction(parts[i], v[i]))
        return std::string(i == 0 ? "X" : "Y") + " '" + std::string(parts[i]) + "' is not a number";
      if (v[i] < lo || v[i] > 1.0f)
        return std::string(i == 0 ? "X" : "Y") + " " + std::string(parts[i]) +
               (stick ? " is outside -1..1 (the stick's travel)" : " is outside 0..1 (fractions of the screen)");
    }
    ev.at = {v[0], v[1]};
  }
  if (!rest.empty()) return "extra argument '" + std::string(rest) + "' after " + std::string(name);
  return "";
}

// An error text that echoes the script fit for a terminal: control bytes (a NUL would end
// the printed message) as \xNN, and cut after kMaxEcho bytes on a UTF-8 boundary (a 5 MB
// line is not worth echoing whole).
std::string Printable(const std::string& s) {
  constexpr size_t kMaxEcho = 200;
  std::string out;
  size_t i = 0;
  // The limit counts bytes written, not read: a control byte becomes four, so out can pass 200 by
  // a few.
  for (; i < s.size() && out.size() < kMaxEcho; ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 || c == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  // finish a multi-byte character begun before the cut
  while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) out += s[i++];
  // Counts the input bytes left over, not their escaped length.
  if (i < s.size()) out += "... (" + std::to_string(s.size() - i) + " more bytes)";
  return out;
}

}  // namespace

// All or nothing: the first bad line clears the events gathered so far and gives its number,
// counted from 1 with blank and comment lines included. An empty text is a valid script without
// events.
InputScript::ParseResult InputScript::Parse(std::string_view text) {
  ParseResult r;
  int lineNo = 0;
  uint64_t lastFrame = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) nl = text.size();
    std::string_view line = text.substr(pos, nl - pos);
    // For a last line without a newline this steps past the end, which stops the loop.
    pos = nl + 1;
    ++lineNo;
    // '#' starts a comment anywhere in a line, so an argument such as a screenshot path cannot
    // contain one.
    if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    line = Trim(line);
    if (line.empty()) continue;
    Event ev;
    ev.line = lineNo;
    std::string err = ParseLine(line, ev);
    // Apply relies on this order, as it does not go back. Equal frames are allowed and run in the
    // order written.
    if (err.empty() && !r.events.empty() && ev.frame < lastFrame)
      err = "frame " + std::to_string(ev.frame) + " comes after frame " + std::to_string(lastFrame) +
            " (frames must not decrease)";
    if (!err.empty()) {
      r.events.clear();
      r.errorLine = lineNo;
      r.error = "line " + std::to_string(lineNo) + ": " + Printable(err);
      return r;
    }
    lastFrame = ev.frame;
    r.events.push_back(std::move(ev));
  }
  return r;
}

// Call once a frame with rising frame numbers. Events of a frame that was passed over are dropped,
// not caught up: after calls for 5 and then 7, those of frame 6 do not run.
void InputScript::Apply(Runtime& rt, uint64_t frame) {
  Input& in = rt.input();
  Vec2 screen = in.screenSize();
  // The screen size is read on each call, so fractions follow a resize: {0.5, 0.5} on 1920x1080 is
  // {960, 540}.
  auto pixels = [&](Vec2 f) { return Vec2{f.x * screen.x, f.y * screen.y}; };

  // Keys and clicks of the previous frame lift now, before this frame's events.
  if (clickUpPending_) {
    // Lifting before pressing makes "10 key Space" and "11 key Space" two separate presses, each
    // held from one call to the next.
    in.MouseUp(0, clickAt_);
    clickUpPending_ = false;
  }
  for (SDL_Keycode k : keyUps_) in.KeyUp(k);
  keyUps_.clear();
  for (SDL_GameControllerButton b : padUps_) in.PadUp(b);
  padUps_.clear();
  while (next_ < events_.size() && events_[next_].frame < frame) ++next_;
  // Events with the same frame number run together, and next_ stops at the first later one.
  for (; next_ < events_.size() && events_[next_].frame == frame; ++next_) {
    const Event& e = events_[next_];
    switch (e.action) {
      // Buttons queue no release here, unlike keys and pads.
      case Action::Button: in.PressButton(e.text); break;
      case Action::Key:
        in.KeyDown(e.key);
        keyUps_.push_back(e.key);
        break;
      case Action::Pad:
        in.PadDown(e.pad);
        padUps_.push_back(e.pad);
        break;
      case Action::Wheel: in.MouseWheel(e.amount); break;
      case Action::Stick:
        // SDL's y axis points down
        in.PadAxis(SDL_CONTROLLER_AXIS_LEFTX, e.at.x);
        // Scripts use up as positive, so "stick 0 1" sends -1 to SDL's axis. No release is queued:
        // the stick holds until another event changes it.
        in.PadAxis(SDL_CONTROLLER_AXIS_LEFTY, -e.at.y);
        break;
      case Action::TouchDown:
        // Kept because a later touch-up has no position of its own.
        touchAt_ = pixels(e.at);
        in.TouchDown(kFinger, touchAt_);
        break;
      case Action::TouchMove:
        touchAt_ = pixels(e.at);
        in.TouchMove(kFinger, touchAt_);
        break;
      case Action::TouchUp: in.TouchUp(kFinger, touchAt_); break;
      case Action::TouchCancel: in.TouchCancel(kFinger); break;
      case Action::Click:
        // A second click in the same frame lifts the first one at its own place, so downs and ups
        // stay paired.
        if (clickUpPending_) in.MouseUp(0, clickAt_);
        clickAt_ = pixels(e.at);
        // The pointer moves there first, so the press does not come from the old position.
        in.MouseMove(clickAt_);
        in.MouseDown(0, clickAt_);
        clickUpPending_ = true;
        break;
      case Action::FocusLost:
      case Action::FocusGained:
        // as the platform's own pump would deliver it, this frame
        if (auto* p = rt.platform()) ApplyFocusChange(*p, in, e.action == Action::FocusGained);
        break;
      case Action::Screenshot:
        if (auto* p = rt.platform()) p->RequestScreenshot(e.text);
        break;
      case Action::Quit: rt.RequestQuit(); break;
    }
  }
}

}  // namespace eng
