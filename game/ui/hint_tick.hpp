#pragma once
// The "well done" of a tutorial hint: when the hint's action is done, a tick pops up
// where the hint was and the click sound plays, then the tick hides itself. Lives on an
// interface object of its own (shown only while it plays) with an AudioSource for the
// sound. Times are real seconds, so a pause does not freeze it on screen.
#include <memory>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"

namespace eng {
class AudioSource;
}

namespace dichroma {

class AudioEvent;

class HintTick : public eng::Component {
 public:
  // ---- authored ----
  // The click sound (the interface's button click).
  std::shared_ptr<AudioEvent> sound;
  // Seconds on screen (typically 0.5).
  float showSeconds = 0.5f;
  // Seconds of the pop: the tick starts popScale times its size and settles to 1.
  float popSeconds = 0.12f;
  float popScale = 1.35f;

  // Shows the tick from its start and plays the sound (subject to the effects switch);
  // called again while it shows, it starts over.
  void Show();
  // Seconds the tick has shown (tests).
  double shownFor() const { return shownFor_; }

 protected:
  void Update() override;

 private:
  double shownFor_ = 0;
};

}  // namespace dichroma
