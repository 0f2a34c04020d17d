#pragma once
// Stepped routines as C++20 coroutines:
//
//   eng::Routine Blink(Sprite* s) {
//     for (int i = 0; i < 3; ++i) { s->visible = !s->visible; co_await eng::WaitForSeconds(0.5f); }
//   }
//   StartCoroutine(Blink(sprite));
//
// A routine starts suspended; Component::StartCoroutine runs it at once up to its first
// wait. Awaiting another Routine runs that child at once and resumes when it finishes.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>

namespace eng {

class Scheduler;

enum class WaitKind : uint8_t {
  None,         // running or never suspended
  NextFrame,    // next frame's routine phase
  EndOfFrame,   // this frame's end-of-frame phase
  FixedUpdate,  // after the next physics step
  Seconds,      // game (scaled) seconds, checked in the routine phase
  Realtime,     // real seconds, checked in the routine phase
  Predicate,    // checked each routine phase until true
  Child,        // waiting for a child routine to finish
  Done,
};

class Routine {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    double until = 0;                // Seconds/Realtime deadline
    uint64_t mark = 0;               // frame or physics-step stamp at suspension
    uint64_t seq = 0;                // scheduler sequence at suspension (phase eligibility)
    std::function<bool()> pred;      // Predicate
    std::coroutine_handle<> parent;  // routine awaiting this one
    uint64_t id = 0;                 // scheduler entry, 0 until started
    Scheduler* scheduler = nullptr;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = o.h_;
      o.h_ = {};
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() { Reset(); }

  Handle Release() {
    auto h = h_;
    h_ = {};
    return h;
  }
  bool valid() const { return static_cast<bool>(h_); }

  // co_await child: run it now; resume when it has finished.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  bool await_suspend(std::coroutine_handle<promise_type> parent);
  void await_resume() const noexcept {}

 private:
  void Reset() {
    if (h_) {
      h_.destroy();
      h_ = {};
    }
  }
  Handle h_;
};

// Identifies a started routine; stale ids are ignored.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

namespace detail {
struct WaitBase {
  explicit WaitBase(WaitKind k, double v = 0, std::function<bool()> p = nullptr)
      : kind(k), value(v), pred(std::move(p)) {}
  WaitKind kind;
  double value = 0;
  std::function<bool()> pred;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h);
  void await_resume() const noexcept {}
};
}  // namespace detail

// yield one frame (the next frame's routine phase)
struct NextFrame : detail::WaitBase {
  NextFrame() : WaitBase(WaitKind::NextFrame) {}
};
struct WaitForEndOfFrame : detail::WaitBase {
  WaitForEndOfFrame() : WaitBase(WaitKind::EndOfFrame) {}
};
struct WaitForFixedUpdate : detail::WaitBase {
  WaitForFixedUpdate() : WaitBase(WaitKind::FixedUpdate) {}
};
struct WaitForSeconds : detail::WaitBase {
  explicit WaitForSeconds(double s) : WaitBase(WaitKind::Seconds, s) {}
};
struct WaitForSecondsRealtime : detail::WaitBase {
  explicit WaitForSecondsRealtime(double s) : WaitBase(WaitKind::Realtime, s) {}
};
struct WaitUntil : detail::WaitBase {
  explicit WaitUntil(std::function<bool()> p) : WaitBase(WaitKind::Predicate, 0, std::move(p)) {}
};
struct WaitWhile : detail::WaitBase {
  explicit WaitWhile(std::function<bool()> p) : WaitBase(WaitKind::Predicate, 0, [p = std::move(p)] { return !p(); }) {}
};

}  // namespace eng
