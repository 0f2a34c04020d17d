#pragma once
// Runs the stepped routines of all components and the one-shot real-time timers.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/routine.hpp"

namespace eng {

class Time;

class Scheduler {
 public:
  explicit Scheduler(Time& time) : time_(time) {}
  ~Scheduler();

  // Start a routine owned by the component whose life token is given. Runs it at once up
  // to its first wait.
  RoutineHandle Start(Routine r, const void* owner, LifeToken ownerLife);
  // Run a child routine awaited by the routine of `parent`; true while it is still running
  // (the parent then resumes when it ends), false when it finished at once.
  bool StartChild(Routine::Handle child, Routine::promise_type& parent);
  // Errors escaping a routine body (exceptions) are reported here.
  std::function<void(const std::string&)> onError;
  void Stop(RoutineHandle h);
  void StopAll(const void* owner);
  bool Running(RoutineHandle h) const;
  size_t RunningCount() const;

  // Phase hooks, called by the Runtime.
  void AfterPhysicsStep();  // WaitForFixedUpdate
  void FramePhase();        // NextFrame, Seconds, Realtime, Predicate; then timers
  void EndOfFramePhase();   // WaitForEndOfFrame
  void Sweep();             // destroy finished frames and those of dead owners

  // One-shot timer on real time; the callback runs in the routine phase of the first frame
  // at or after the deadline. Returns an id for Cancel.
  uint64_t After(double realSeconds, std::function<void()> fn);
  void Cancel(uint64_t timerId);
  size_t PendingTimers() const { return timers_.size(); }

  // Used by awaitables.
  void OnSuspend(Routine::promise_type& p);
  uint64_t NextMark() { return ++mark_; }
  uint64_t physicsSteps() const { return physicsSteps_; }

 private:
  struct Entry {
    Routine::Handle h;
    const void* owner = nullptr;
    LifeToken life;
    uint64_t parentId = 0;  // entry awaiting this one
    bool dead = false;
  };
  void Resume(uint64_t id);
  void KillTree(uint64_t id);
  template <class Pred>
  void ResumeWhere(Pred pred);

  Time& time_;
  std::unordered_map<uint64_t, Entry> entries_;
  std::vector<uint64_t> order_;  // start order, for deterministic resumption
  uint64_t nextId_ = 1;
  uint64_t mark_ = 0;
  uint64_t physicsSteps_ = 0;
  // Routines that may be waiting for a physics step: never fewer than there are (one that
  // ends otherwise is still counted until the next step's pass).
  uint64_t fixedWaiters_ = 0;
  struct Timer {
    uint64_t id;
    double deadline;
    std::function<void()> fn;
  };
  std::vector<Timer> timers_;
  uint64_t nextTimer_ = 1;
};

}  // namespace eng
