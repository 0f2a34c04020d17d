/*
 * Runs a timeline as a graph of nodes, one per clip of each unmuted track, and tells their
 * behaviours when they start, run and stop. Play builds the graph, Advance moves time and turns
 * the boundaries it passed into ordered events, and Stop or Teardown drops the graph. Handlers may
 * call back into the director, so each loop holds its own reference to the graph and state is
 * changed before anyone is notified. After a handler returns, comparing graph_ with that reference
 * shows whether the director was stopped or replayed meanwhile.
 */
#include "engine/timeline/playable_director.hpp"

#include <algorithm>

#include "engine/core/runtime.hpp"
#include "engine/timeline/timeline_system.hpp"

namespace eng {

namespace {
// playables() returns a reference, so the stopped case needs an empty list that outlives the call.
const std::vector<std::unique_ptr<Playable>> kNoNodes;
}

const std::vector<std::unique_ptr<Playable>>& PlayableDirector::playables() const {
  return graph_ ? graph_->nodes : kNoNodes;
}

FrameData PlayableDirector::Info(const Playable& p, NotifyCause cause, double dt) const {
  FrameData f;
  f.time = p.GetTime();
  f.duration = p.clip().duration;
  f.deltaTime = dt;
  f.weight = 1.0f;
  f.cause = cause;
  return f;
}

void PlayableDirector::SendPlay(Playable& p, NotifyCause cause, double dt) {
  // Set before the handler runs, so a handler that pauses or stops the director gets its own stop
  // notification.
  p.playing_ = true;
  if (auto* b = p.behaviour()) b->OnBehaviourPlay(p, Info(p, cause, dt));
}

void PlayableDirector::SendFrame(Playable& p, double dt) {
  if (auto* b = p.behaviour()) b->ProcessFrame(p, Info(p, NotifyCause::Time, dt));
}

void PlayableDirector::SendStop(Playable& p, NotifyCause cause, double dt) {
  // Cleared before the handler runs, so a nested Pause or Stop does not notify this node again.
  p.playing_ = false;
  if (auto* b = p.behaviour()) b->OnBehaviourPause(p, Info(p, cause, dt));
}

void PlayableDirector::Play() {
  if (state_ == PlayState::Paused) {
    Resume();
    return;
  }
  if (state_ == PlayState::Playing) return;
  if (!playableAsset) {
    runtime().log().Warning("PlayableDirector on \"" + name() + "\": Play without a timeline asset");
    return;
  }
  auto g = std::make_shared<Graph>();
  // Nodes point straight at the asset's tracks and clips. The graph shares ownership so that they
  // stay valid if playableAsset is replaced during play.
  g->asset = playableAsset;
  for (auto& track : g->asset->tracks) {
    if (track->muted) continue;
    for (auto& clip : track->clips) {
      // A clip without an asset still gets a node; it has no behaviour and notifies nobody.
      auto b = clip.asset ? clip.asset->CreateBehaviour() : nullptr;
      g->nodes.push_back(std::make_unique<Playable>(*this, *track, clip, std::move(b)));
    }
  }
  graph_ = g;
  state_ = PlayState::Playing;
  time_ = initialTime;
  // Makes the first Advance evaluate at initialTime itself, so a clip starting there is entered
  // before time moves on.
  firstEvaluation_ = true;
  for (auto& n : g->nodes) {
    if (auto* b = n->behaviour()) b->OnPlayableCreate(*n);
    if (graph_ != g) return;
  }
}

void PlayableDirector::Pause() {
  if (state_ != PlayState::Playing) return;
  state_ = PlayState::Paused;
  auto g = graph_;
  for (auto& n : g->nodes) {
    if (n->playing_) SendStop(*n, NotifyCause::Pause, 0);
    if (graph_ != g) return;
  }
}

void PlayableDirector::Resume() {
  if (state_ != PlayState::Paused) return;
  state_ = PlayState::Playing;
  auto g = graph_;
  for (auto& n : g->nodes) {
    if (!n->playing_ && n->clip().Contains(time_)) SendPlay(*n, NotifyCause::Resume, 0);
    if (Interrupted(g)) return;
  }
}

void PlayableDirector::Stop() {
  if (state_ == PlayState::Stopped) return;
  // Stopped first: a handler that pauses or stops again while being told is a no-op, and
  // one that plays again gets a fresh graph.
  auto g = std::move(graph_);
  graph_.reset();
  state_ = PlayState::Stopped;
  // The time is saved because time_ goes back to initialTime before the handlers run. The frame
  // data is filled by hand for the same reason: Info would read the time already reset.
  const double at = time_;
  time_ = initialTime;
  for (auto& n : g->nodes) {
    if (!n->playing_) continue;
    n->playing_ = false;
    if (auto* b = n->behaviour()) {
      FrameData f;
      f.time = std::clamp(at - n->clip().start, 0.0, n->clip().duration);
      f.duration = n->clip().duration;
      f.cause = NotifyCause::Stop;
      b->OnBehaviourPause(*n, f);
    }
  }
  // Destruction waits until every playing node has been stopped, so no behaviour is destroyed
  // while another still awaits its stop.
  for (auto& n : g->nodes)
    if (auto* b = n->behaviour()) b->OnPlayableDestroy(*n);
}

void PlayableDirector::Teardown() {
  auto g = std::move(graph_);
  graph_.reset();
  state_ = PlayState::Stopped;
  time_ = initialTime;
  // OnDestroy may follow an OnDisable that already tore the graph down; the second call ends here,
  // so OnPlayableDestroy is not repeated.
  if (!g) return;
  for (auto& n : g->nodes) {
    n->playing_ = false;
    if (auto* b = n->behaviour()) b->OnPlayableDestroy(*n);
  }
}

void PlayableDirector::Advance(double dt) {
  // A handler advancing its own director would reuse the event list being walked.
  if (state_ != PlayState::Playing || !graph_ || advancing_) return;
  advancing_ = true;
  // Clears advancing_ on every way out, including the early returns after an interruption.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{advancing_};
  auto g = graph_;  // keeps nodes alive if a handler stops or replays the director
  const double t0 = time_;
  double t1 = firstEvaluation_ ? t0 : t0 + std::max(0.0, dt);
  firstEvaluation_ = false;
  const double end = duration();
  const bool atEnd = t1 >= end;
  if (atEnd) t1 = end;
  // Time is moved before the events go out, so their frame data is measured from t1. A clip
  // crossed in one step therefore reports its full duration even in its play notification.
  time_ = t1;
  // The step is what was really advanced: at time 9.9 with dt 0.25 and an end of 10 it is 0.1.
  const double step = t1 - t0;

  events_.clear();
  // Each node gets at most one event. Stepping from 1.0 to 2.0, a playing clip that ends at 1.5
  // gets Stop, an idle one from 1.8 to 3.0 gets Play, and an idle one from 1.2 to 1.5 gets Cross.
  // A clip entered in its middle, as when initialTime lies inside it, is dated t0 rather than its
  // earlier start.
  for (size_t i = 0; i < g->nodes.size(); ++i) {
    const Playable& p = *g->nodes[i];
    const TimelineClip& c = p.clip();
    const bool inside = c.Contains(t1);
    if (p.playing_ && !inside) events_.push_back({c.end(), EventKind::Stop, i});
    else if (!p.playing_ && inside) events_.push_back({std::max(c.start, t0), EventKind::Play, i});
    else if (!p.playing_ && step > 0 && c.start >= t0 && c.end() <= t1)
      events_.push_back({c.start, EventKind::Cross, i});
  }
  // Time order; at one instant stops go before plays (adjacent clips hand over cleanly).
  std::stable_sort(events_.begin(), events_.end(), [](const Event& a, const Event& b) {
    if (a.at != b.at) return a.at < b.at;
    return (a.kind == EventKind::Stop) > (b.kind == EventKind::Stop);
  });
  // A pause from a handler holds time where it happened.
  auto interruptedAt = [&](double at) {
    if (!Interrupted(g)) return false;
    // Only a pause of this same graph moves time back. Stop and a replay have already set time_
    // themselves.
    if (graph_ == g && state_ == PlayState::Paused) time_ = at;
    return true;
  };
  for (size_t e = 0; e < events_.size(); ++e) {
    const Event ev = events_[e];  // copy: a handler may replay the director and reuse events_
    Playable& p = *g->nodes[ev.node];
    switch (ev.kind) {
      case EventKind::Stop:
        SendStop(p, NotifyCause::Time, step);
        if (interruptedAt(ev.at)) return;
        break;
      case EventKind::Play:
        SendPlay(p, NotifyCause::Time, step);
        if (interruptedAt(ev.at)) return;
        break;
      case EventKind::Cross:
        SendPlay(p, NotifyCause::Time, step);
        if (interruptedAt(p.clip().start)) return;
        SendFrame(p, step);
        if (interruptedAt(p.clip().start)) return;
        SendStop(p, NotifyCause::Time, step);
        if (interruptedAt(p.clip().end())) return;
        break;
    }
  }
  // All boundaries are passed by now, so a pause from ProcessFrame leaves time at t1.
  for (auto& n : g->nodes) {
    if (!n->playing_) continue;
    SendFrame(*n, step);
    if (Interrupted(g)) return;
  }
  // With Hold the graph stays up, and later calls evaluate at the end again with a step of 0.
  if (atEnd && extrapolationMode == DirectorWrapMode::None) Stop();
}

void PlayableDirector::Awake() {
  // Without an asset yet (added in code, filled in afterwards) there is nothing to play.
  if (playOnAwake && playableAsset) Play();
}

void PlayableDirector::OnEnable() {
  if (registered_) return;
  if (auto* sys = runtime().Get<TimelineSystem>()) {
    sys->Add(this);
    registered_ = true;
  } else {
    runtime().log().Warning("PlayableDirector on \"" + name() +
                            "\": no TimelineSystem in this runtime; it will not advance");
  }
}

void PlayableDirector::OnDisable() {
  if (registered_) {
    if (auto* sys = runtime().Get<TimelineSystem>()) sys->Remove(this);
    registered_ = false;
  }
  // Disabled in play: the graph stops with notifications. Going away (destroy, scene
  // unload): the objects its behaviours talk to may be gone already, so only teardown.
  bool goingAway = destroyed();
  // A destroyed ancestor takes this object with it, so the whole parent chain is checked.
  for (const Object* o = &object(); o && !goingAway; o = o->parent()) goingAway = o->destroyed();
  if (goingAway) Teardown();
  else Stop();
}

void PlayableDirector::OnDestroy() { Teardown(); }

}  // namespace eng
