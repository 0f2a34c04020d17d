#pragma once
// What a clip runs while its timeline plays. A clip kind makes one instance per playing
// of the timeline (a copy of its template behaviour); the director then notifies it:
//
//   OnPlayableCreate   once, when the director builds its graph (on Play)
//   OnBehaviourPlay    the clip becomes effectively playing: the director's time enters
//                      it while playing, or the director resumes inside it
//   ProcessFrame       each evaluated frame while it plays (weight 1 inside the clip)
//   OnBehaviourPause   it stops being effectively playing: time leaves it, the director
//                      pauses inside it, or the graph stops while it plays
//   OnPlayableDestroy  once, when the graph is torn down (Stop, end, destruction)
//
// Every call runs on the main thread in the timeline phase (TimelineSystem::AfterUpdate)
// or inside the director call that caused it (Play, Pause, Resume, Stop). Handlers may call
// the director back (pause it, stop it); the director then stops notifying for that frame.

namespace eng {

class Playable;

// Why a play or stop notification came.
enum class NotifyCause {
  Time,    // the director's time entered or left the clip
  Pause,   // the director was paused inside the clip
  Resume,  // the director was resumed inside the clip
  Stop,    // the graph stopped (Stop, end of the timeline, director disabled)
};

struct FrameData {
  double time = 0;       // seconds into the clip, 0..duration
  double duration = 0;   // clip length in seconds
  double deltaTime = 0;  // director seconds advanced this frame (0 when paused or at scale 0)
  float weight = 1;      // blend weight: 1 inside the clip
  NotifyCause cause = NotifyCause::Time;
};

class PlayableBehaviour {
 public:
  PlayableBehaviour() = default;
  PlayableBehaviour(const PlayableBehaviour&) = default;
  PlayableBehaviour& operator=(const PlayableBehaviour&) = default;
  virtual ~PlayableBehaviour() = default;

  virtual void OnPlayableCreate(Playable& playable) { (void)playable; }
  virtual void OnBehaviourPlay(Playable& playable, const FrameData& info) {
    (void)playable;
    (void)info;
  }
  virtual void ProcessFrame(Playable& playable, const FrameData& info) {
    (void)playable;
    (void)info;
  }
  virtual void OnBehaviourPause(Playable& playable, const FrameData& info) {
    (void)playable;
    (void)info;
  }
  virtual void OnPlayableDestroy(Playable& playable) { (void)playable; }
};

}  // namespace eng
