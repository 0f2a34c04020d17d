/*
 * Drives coroutines by phase: a routine runs until it suspends, OnSuspend notes what it waits for,
 * and the matching phase call resumes it once that wait is met. Entries are keyed by id, while
 * order_ gives the order in which a pass visits them. Stopping only marks an entry as dead; frames
 * are destroyed in Sweep or the destructor, so a routine can stop itself while running, and Sweep
 * has to be called from outside any routine. One-shot timers share FramePhase and run after its
 * routines.
 */
#include "engine/core/scheduler.hpp"

#include <algorithm>

#include "engine/core/time.hpp"

namespace eng {

Scheduler::~Scheduler() {
  for (auto& [id, e] : entries_)
    if (e.h) e.h.destroy();
}

RoutineHandle Scheduler::Start(Routine r, const void* owner, LifeToken ownerLife) {
  auto h = r.Release();
  if (!h) return {};
  const uint64_t id = nextId_++;
  // The id and the entry must be in place before the first step: Resume looks the entry up, and
  // StartChild finds the parent's owner through the promise's id.
  h.promise().id = id;
  h.promise().scheduler = this;
  entries_[id] = Entry{h, owner, std::move(ownerLife), 0, false};
  order_.push_back(id);
  Resume(id);
  return RoutineHandle{id};
}

bool Scheduler::StartChild(Routine::Handle child, Routine::promise_type& parent) {
  auto pit = entries_.find(parent.id);
  // The child takes over its parent's owner and life token, so StopAll and the owner's death reach
  // it as well.
  const void* owner = pit != entries_.end() ? pit->second.owner : nullptr;
  LifeToken life = pit != entries_.end() ? pit->second.life : nullptr;
  const uint64_t id = nextId_++;
  child.promise().id = id;
  child.promise().scheduler = this;
  entries_[id] = Entry{child, owner, life, parent.id, false};
  order_.push_back(id);
  // Run the child's first step without a parent link, so finishing at once returns here.
  Resume(id);
  auto it = entries_.find(id);
  // A child that ended or was stopped during its first step gets no parent link.
  if (it == entries_.end() || it->second.dead || child.done()) return false;
  child.promise().parent = std::coroutine_handle<Routine::promise_type>::from_promise(parent);
  return true;
}

void Scheduler::Resume(uint64_t id) {
  auto it = entries_.find(id);
  if (it == entries_.end() || it->second.dead) return;
  auto h = it->second.h;
  if (h.done()) return;
  // Clears the old wait, so no phase can match it again if the routine next suspends without
  // setting a new one.
  h.promise().wait = WaitKind::None;
  h.resume();
  // `it` may be invalid now (routines start routines)
  auto& p = h.promise();
  if (p.error) {
    std::string what = "routine failed";
    try {
      std::rethrow_exception(p.error);
    } catch (const std::exception& ex) {
      what = std::string("routine failed: ") + ex.what();
    } catch (...) {
    }
    p.error = nullptr;
    if (onError) onError(what);
  }
}

void Scheduler::OnSuspend(Routine::promise_type& p) {
  // Numbers the suspensions in order, so a phase can tell waits begun before it from those begun
  // while it runs.
  p.seq = ++mark_;
  switch (p.wait) {
    case WaitKind::NextFrame:
    case WaitKind::EndOfFrame: p.mark = time_.frameCount(); break;
    case WaitKind::FixedUpdate:
      p.mark = physicsSteps_;
      ++fixedWaiters_;
      break;
    // until comes in as a length and becomes a deadline: a 2 s wait begun at time 5 ends at 7.
    case WaitKind::Seconds: p.until = time_.time() + p.until; break;
    case WaitKind::Realtime: p.until = time_.unscaledTime() + p.until; break;
    default: break;
  }
}

template <class Pred>
void Scheduler::ResumeWhere(Pred pred) {
  // snapshot: routines started or suspended while this runs wait for the next pass
  const std::vector<uint64_t> ids = order_;
  for (uint64_t id : ids) {
    auto it = entries_.find(id);
    if (it == entries_.end()) continue;
    Entry& e = it->second;
    if (e.dead || e.h.done()) continue;
    // The owner may have died since the last Sweep; its routine is stopped here, before it can run
    // again without its owner.
    if (e.life && !e.life->alive) {
      KillTree(id);
      continue;
    }
    auto& p = e.h.promise();
    if (pred(p)) Resume(id);
  }
}

void Scheduler::AfterPhysicsStep() {
  ++physicsSteps_;
  // Most steps no routine waits for one: no pass over every routine then.
  if (fixedWaiters_ == 0) return;
  fixedWaiters_ = 0;  // counted again: those left waiting here, those that suspend meanwhile
  const uint64_t steps = physicsSteps_;
  // A routine that suspended after step 3 has mark 3 and resumes when the count reaches 4. One
  // that suspends during this pass has mark 4 and waits for step 5.
  ResumeWhere([this, steps](Routine::promise_type& p) {
    if (p.wait != WaitKind::FixedUpdate) return false;
    if (p.mark < steps) return true;
    ++fixedWaiters_;
    return false;
  });
}

void Scheduler::FramePhase() {
  const uint64_t frame = time_.frameCount();
  const uint64_t snapshot = mark_;
  const double now = time_.time();
  const double real = time_.unscaledTime();
  // A NextFrame wait begun in frame 10 is met from frame 11 on. The other waits need a seq within
  // the snapshot, so one begun during this pass holds until a later call, even if its time is
  // already up. An empty predicate counts as met.
  ResumeWhere([&](Routine::promise_type& p) {
    switch (p.wait) {
      case WaitKind::NextFrame: return p.mark < frame;
      case WaitKind::Seconds: return p.seq <= snapshot && now >= p.until;
      case WaitKind::Realtime: return p.seq <= snapshot && real >= p.until;
      case WaitKind::Predicate: return p.seq <= snapshot && (!p.pred || p.pred());
      default: return false;
    }
  });
  if (!timers_.empty()) {
    // Due timers are moved out before any callback runs, because a callback may call After or
    // Cancel and change timers_. They fire in the order they were added, not by deadline, and a
    // timer added by a callback waits for a later call even with no delay.
    std::vector<Timer> due;
    for (auto it = timers_.begin(); it != timers_.end();) {
      if (it->deadline <= real) {
        due.push_back(std::move(*it));
        it = timers_.erase(it);
      } else {
        ++it;
      }
    }
    for (auto& t : due) t.fn();
  }
}

void Scheduler::EndOfFramePhase() {
  const uint64_t snapshot = mark_;
  ResumeWhere([&](Routine::promise_type& p) { return p.wait == WaitKind::EndOfFrame && p.seq <= snapshot; });
}

// Sets flags without adding or erasing entries, which lets the recursion and StopAll call it while
// they loop over entries_. An unknown or already dead id does nothing.
void Scheduler::KillTree(uint64_t id) {
  auto it = entries_.find(id);
  if (it == entries_.end() || it->second.dead) return;
  it->second.dead = true;
  for (auto& [cid, e] : entries_)
    if (e.parentId == id && !e.dead) KillTree(cid);
}

void Scheduler::Stop(RoutineHandle h) { KillTree(h.id); }

void Scheduler::StopAll(const void* owner) {
  // Null stands for no owner here, so it doesn't stop the routines that were started without one.
  if (!owner) return;
  for (auto& [id, e] : entries_)
    if (e.owner == owner) KillTree(id);
}

bool Scheduler::Running(RoutineHandle h) const {
  auto it = entries_.find(h.id);
  return it != entries_.end() && !it->second.dead && !it->second.h.done() &&
         !(it->second.life && !it->second.life->alive);
}

size_t Scheduler::RunningCount() const {
  size_t n = 0;
  for (auto& [id, e] : entries_)
    if (!e.dead && !e.h.done() && !(e.life && !e.life->alive)) ++n;
  return n;
}

void Scheduler::Sweep() {
  for (auto& [id, e] : entries_)
    if (e.life && !e.life->alive) e.dead = true;
  // a dead parent takes its children along
  bool changed = true;
  // The map has no useful order, so a child may be visited before its parent is marked. With A
  // dead, B its child and C the child of B, visiting C first takes a second round; the loop ends
  // after a round that marks nothing.
  while (changed) {
    changed = false;
    for (auto& [id, e] : entries_) {
      if (e.dead || !e.parentId) continue;
      auto pit = entries_.find(e.parentId);
      if (pit != entries_.end() && pit->second.dead) {
        e.dead = true;
        changed = true;
      }
    }
  }
  // Ids are collected first, since erasing inside the loop over entries_ would invalidate its
  // iterator.
  std::vector<uint64_t> gone;
  for (auto& [id, e] : entries_)
    if (e.dead || e.h.done()) gone.push_back(id);
  if (gone.empty()) return;
  for (uint64_t id : gone) {
    auto it = entries_.find(id);
    // a finished child was already resumed into its parent; its frame can go
    it->second.h.destroy();
    entries_.erase(it);
  }
  order_.erase(std::remove_if(order_.begin(), order_.end(), [this](uint64_t id) { return !entries_.count(id); }),
               order_.end());
}

uint64_t Scheduler::After(double realSeconds, std::function<void()> fn) {
  const uint64_t id = nextTimer_++;
  // The deadline is on unscaled time, so time scaling doesn't stretch it; a delay of zero or less
  // is due at the next FramePhase.
  timers_.push_back(Timer{id, time_.unscaledTime() + realSeconds, std::move(fn)});
  return id;
}

void Scheduler::Cancel(uint64_t timerId) {
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [timerId](const Timer& t) { return t.id == timerId; }),
                timers_.end());
}

}  // namespace eng
