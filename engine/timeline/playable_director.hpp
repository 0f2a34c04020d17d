#pragma once
// Plays a timeline asset on its object. Play builds the graph (one Playable per clip, each
// with a copy of its clip's template behaviour) and the TimelineSystem advances it each
// frame in the AfterUpdate phase (after the per-frame calls, before routines), by scaled
// game time (stands still at time scale 0), unscaled time, or not at all (Manual).
//
// Within one frame, notifications go in time order: clips whose end was passed get their
// stop first, then clips entered get their play (so of two adjacent clips the old one
// stops before the new one plays), then every playing clip gets ProcessFrame. A clip
// lying wholly inside one frame's step still gets play, one frame and stop. When a
// handler pauses the director, the rest of the frame is skipped and the director's time
// is held at the boundary where that happened, so nothing later is skipped on resume.
#include <memory>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/timeline/playable.hpp"
#include "engine/timeline/timeline_asset.hpp"

namespace eng {

enum class PlayState { Stopped, Playing, Paused };
enum class DirectorUpdateMode { GameTime = 0, UnscaledGameTime = 1, Manual = 2 };
// What happens when time reaches the end: None stops the graph (time back to
// initialTime); Hold keeps it playing, held at the last instant.
enum class DirectorWrapMode { None = 0, Hold = 1 };

class PlayableDirector : public Component {
 public:
  // ---- authored ----
  std::shared_ptr<TimelineAsset> playableAsset;
  bool playOnAwake = true;
  DirectorUpdateMode timeUpdateMode = DirectorUpdateMode::GameTime;
  DirectorWrapMode extrapolationMode = DirectorWrapMode::None;
  double initialTime = 0;  // seconds; where Play starts

  // Stopped: build the graph and play from initialTime (first evaluated in this frame's
  // timeline phase, without advancing). Paused: same as Resume. Playing: nothing.
  void Play();
  // Playing clips get their stop notification; time holds.
  void Pause();
  // Clips the current time lies inside get their play notification.
  void Resume();
  // Playing clips get their stop notification, then the graph is torn down.
  void Stop();

  double time() const { return time_; }
  double duration() const { return playableAsset ? playableAsset->duration() : 0.0; }
  PlayState state() const { return state_; }
  // Nodes of the built graph (empty while stopped), by track then clip start.
  const std::vector<std::unique_ptr<Playable>>& playables() const;

  // One evaluation: advance by dt director seconds and notify. Called by the TimelineSystem;
  // call it yourself in Manual mode. Ignored when called from one of its own handlers.
  void Advance(double dt);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct Graph {
    std::shared_ptr<TimelineAsset> asset;  // keeps the clips alive while the graph is
    std::vector<std::unique_ptr<Playable>> nodes;
  };
  enum class EventKind { Stop, Play, Cross };
  struct Event {
    double at;
    EventKind kind;
    size_t node;
  };
  FrameData Info(const Playable& p, NotifyCause cause, double dt) const;
  void SendPlay(Playable& p, NotifyCause cause, double dt);
  void SendFrame(Playable& p, double dt);
  void SendStop(Playable& p, NotifyCause cause, double dt);
  bool Interrupted(const std::shared_ptr<Graph>& g) const { return graph_ != g || state_ != PlayState::Playing; }
  // Without notifications other than OnPlayableDestroy (the object is going away).
  void Teardown();

  std::shared_ptr<Graph> graph_;
  PlayState state_ = PlayState::Stopped;
  double time_ = 0;
  bool firstEvaluation_ = false;
  bool registered_ = false;
  bool advancing_ = false;
  std::vector<Event> events_;  // reused each frame
};

}  // namespace eng
