#pragma once
// What one dialog clip runs: shows its line in the interface's dialog panel, revealing the
// content over `duration`, and at its end either pauses the timeline for a tap
// (requirePause) or arms a 2000 ms real-time timer that resumes it.
#include <string>

#include "engine/core/handle.hpp"
#include "engine/timeline/playable_behaviour.hpp"

namespace eng {
class PlayableDirector;
}

namespace dichroma {

class DialogBehaviour : public eng::PlayableBehaviour {
 public:
  // ---- authored ----
  std::string Name;     // speaker
  std::string Content;  // the line
  int FontSize = 32;    // content font size while shown
  bool requirePause = false;
  // Director seconds over which the content is revealed; positive.
  double duration = 1.0;

  void OnPlayableCreate(eng::Playable& playable) override;
  void OnBehaviourPlay(eng::Playable& playable, const eng::FrameData& info) override;
  void ProcessFrame(eng::Playable& playable, const eng::FrameData& info) override;
  void OnBehaviourPause(eng::Playable& playable, const eng::FrameData& info) override;

  bool clipPlaying() const { return isClipPlaying; }
  bool pausePending() const { return pauseScheduled; }

 private:
  eng::Handle<eng::PlayableDirector> director;
  bool isClipPlaying = false;
  int delayTime = 2000;  // ms of real time before the resume timer fires
  bool pauseScheduled = false;
  double startTime = 0;  // director seconds at the play notification
};

}  // namespace dichroma
