#pragma once
// One background thread running load jobs in submission order. A job still waiting in
// the queue can be taken back and run by the caller (a blocking wait on the main thread
// does this instead of sleeping).
//
// Web builds have no threads (a page without cross-origin isolation gets none): there
// the worker only queues, and the catalogue's settled delivery runs every job on the
// main thread at the next delivery.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace eng {

class LoadWorker {
 public:
  LoadWorker();
  ~LoadWorker();  // queued jobs are dropped; a running one finishes first
  LoadWorker(const LoadWorker&) = delete;
  LoadWorker& operator=(const LoadWorker&) = delete;

  uint64_t Push(std::function<void()> job);
  // Removes a queued job and hands it out; false when it already started or ran.
  bool Take(uint64_t id, std::function<void()>& out);

 private:
  void Run();
  std::mutex m_;
  std::condition_variable cv_;
  std::deque<std::pair<uint64_t, std::function<void()>>> queue_;
  uint64_t next_ = 1;
  bool stop_ = false;
#ifndef __EMSCRIPTEN__
  std::thread thread_;
#endif
};

}  // namespace eng
