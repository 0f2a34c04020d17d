/*
 * Suspension half of the routines: awaiting writes the reason for the wait into the promise, then
 * notifies the scheduler; finishing hands control to the awaiting parent.
 */
#include "engine/core/routine.hpp"

#include "engine/core/assert.hpp"
#include "engine/core/scheduler.hpp"

namespace eng {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  auto& p = h.promise();
  p.wait = WaitKind::Done;
  // a parent awaiting this routine continues at once
  if (p.parent) {
    auto parent = p.parent;
    p.parent = {};
    return parent;
  }
  return std::noop_coroutine();
}

bool Routine::await_suspend(std::coroutine_handle<promise_type> parent) {
  auto& pp = parent.promise();
  ENG_ASSERT(pp.scheduler, "a routine must be started with StartCoroutine before it awaits");
  // Release empties this Routine, so its destructor cannot destroy the frame now handed to the
  // scheduler.
  auto child = Release();
  pp.wait = WaitKind::Child;
  pp.scheduler->OnSuspend(pp);
  if (pp.scheduler->StartChild(child, pp)) return true;
  // Returning false lets the parent run on without suspending, so its Child mark is taken back.
  pp.wait = WaitKind::None;
  return false;
}

void detail::WaitBase::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
  auto& p = h.promise();
  ENG_ASSERT(p.scheduler, "a routine must be started with StartCoroutine before it waits");
  p.wait = kind;
  p.until = value;
  p.pred = pred;
  p.scheduler->OnSuspend(p);
}

}  // namespace eng
