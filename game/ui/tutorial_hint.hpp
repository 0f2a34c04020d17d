#pragma once
// Shared mechanism of the tutorial hint triggers (ShowText, textShow2, textShow3): when
// the character enters the trigger it stops and a hint shows until the action of the
// trigger's kind is done, by its input action or its on-screen button. The kind is the
// trigger object's name ("1" .. "4"); each class says which kinds it knows.
//
// A kind's on-screen button handler lives exactly as long as its wait: whichever way the
// hint is done, the handler goes with it, so a later tap on that half of the screen
// cannot reset the run speed in the middle of a spring launch or a speed bump.
#include <array>
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"

namespace eng {
class Button;
class Collider2D;
class Object;
class Text;
}  // namespace eng

namespace dichroma {

class HintTick;

class TutorialHint : public eng::Component {
 public:
  // ---- authored ----
  eng::Handle<eng::Text> txt_Tutorial;
  // Hint text; each backslash-n pair becomes a line break at start.
  std::string text;
  eng::Handle<eng::Object> image;
  eng::Handle<eng::Object> pauseButton;
  // Optional: the tick and click shown when the hint's action is done.
  eng::Handle<HintTick> tick;

  // The input action that dismisses this trigger's hint while it shows, else nullptr.
  const char* PendingAction();

 protected:
  struct Kind {
    const char* name;    // trigger object name
    const char* action;  // input action that dismisses it
    const char* button;  // scene path of the on-screen button that dismisses it
    bool* flag;          // the class's isHelp<k>
  };
  // The kinds the class knows, in flag order (no allocation: read every frame).
  virtual size_t KindCount() const = 0;
  virtual Kind KindAt(size_t i) = 0;

  void Start() override;
  void Update() override;
  void OnTriggerEnter2D(eng::Collider2D& other) override;
  void OnDestroy() override;

 private:
  static constexpr size_t kMaxKinds = 4;
  // The click handler a waiting kind has on its on-screen button (id 0: none).
  struct ButtonHandler {
    eng::Handle<eng::Button> button;
    int id = 0;
  };

  void showHint();
  void keepOn();
  // The kind's action was done: the hint goes, the flag and the button handler with it.
  void Done(size_t i);
  void AddButtonHandler(size_t i, const Kind& kind);
  void RemoveButtonHandler(size_t i);

  std::array<ButtonHandler, kMaxKinds> handlers_{};
};

}  // namespace dichroma
