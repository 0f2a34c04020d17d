#include "engine/assets/load_worker.hpp"

#include <SDL_thread.h>

namespace eng {

#ifdef __EMSCRIPTEN__
LoadWorker::LoadWorker() = default;
#else
LoadWorker::LoadWorker() : thread_([this] { Run(); }) {}
#endif

LoadWorker::~LoadWorker() {
  {
    std::lock_guard lock(m_);
    stop_ = true;
    queue_.clear();
  }
  cv_.notify_all();
#ifndef __EMSCRIPTEN__
  thread_.join();
#endif
}

uint64_t LoadWorker::Push(std::function<void()> job) {
  uint64_t id;
  {
    std::lock_guard lock(m_);
    id = next_++;
    queue_.emplace_back(id, std::move(job));
  }
  cv_.notify_one();
  return id;
}

bool LoadWorker::Take(uint64_t id, std::function<void()>& out) {
  std::lock_guard lock(m_);
  for (auto it = queue_.begin(); it != queue_.end(); ++it)
    if (it->first == id) {
      out = std::move(it->second);
      queue_.erase(it);
      return true;
    }
  return false;
}

void LoadWorker::Run() {
  // SDL keeps its error text per thread (a picture or sound it cannot read sets it) and
  // frees it by itself only for threads it made
  struct SdlThreadState {
    ~SdlThreadState() { SDL_TLSCleanup(); }
  } sdlState;
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(m_);
      cv_.wait(lock, [this] { return stop_ || !queue_.empty(); });
      if (stop_) return;
      job = std::move(queue_.front().second);
      queue_.pop_front();
    }
    job();
  }
}

}  // namespace eng
