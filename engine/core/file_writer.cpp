/*
 * Passes jobs through a queue to one worker thread and brings the results back. Write fills
 * queue_, Run empties it into finished_, and Deliver calls the callbacks on the thread that calls
 * it; mu_ guards all three steps, but is held neither during disk work nor during callbacks.
 */
#include "engine/core/file_writer.hpp"

#include "engine/core/files.hpp"

namespace eng {

FileWriter::FileWriter(WriteFn write) : write_(std::move(write)) {}

bool FileWriter::WriteNow(const Job& job, std::string* err) const {
  return write_ ? write_(job.path, job.content, err) : files::WriteAtomic(job.path, job.content, err);
}

FileWriter::~FileWriter() {
  Wait();
  {
    std::lock_guard lock(mu_);
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void FileWriter::Write(std::string path, std::string content, Done done) {
#ifdef __EMSCRIPTEN__
  // no threads in the browser's build: written now (WriteAtomic also stores the folder)
  Result r{path, true, ""};
  r.ok = WriteNow({path, std::move(content), {}}, &r.err);
  if (done) done(r);
#else
  {
    std::lock_guard lock(mu_);
    // Only the last entry is compared. With A, B queued, a new A is appended, so the request order
    // stays.
    if (!queue_.empty() && queue_.back().path == path) {
      queue_.back().content = std::move(content);
      queue_.back().done = std::move(done);
    } else {
      queue_.push_back({std::move(path), std::move(content), std::move(done)});
    }
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  }
  wake_.notify_one();
#endif
}

void FileWriter::Run() {
  std::unique_lock lock(mu_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
    // The queue is tested, not stop_, so jobs left at shutdown are still written.
    if (queue_.empty()) return;  // stopping, nothing left
    Job job = std::move(queue_.front());
    queue_.pop_front();
    // Set under the same lock as the pop, so Pending and Wait never miss a job between the queue
    // and the disk.
    writing_ = job.path;
    lock.unlock();
    Result r{job.path, true, ""};
    r.ok = WriteNow(job, &r.err);
    lock.lock();
    writing_.clear();
    // Added before idle_ is signalled and under the same lock, so Wait finds this outcome when it
    // delivers.
    finished_.emplace_back(std::move(job.done), std::move(r));
    if (queue_.empty()) idle_.notify_all();
  }
}

void FileWriter::Wait() {
  {
    std::unique_lock lock(mu_);
    idle_.wait(lock, [this] { return queue_.empty() && writing_.empty(); });
  }
  Deliver();
}

bool FileWriter::Pending(const std::string& path) const {
  std::lock_guard lock(mu_);
  if (writing_ == path) return true;
  for (const auto& j : queue_)
    if (j.path == path) return true;
  return false;
}

void FileWriter::Deliver() {
  std::vector<std::pair<Done, Result>> done;
  {
    std::lock_guard lock(mu_);
    // Swapped out so the callbacks run without mu_ and can call Write themselves.
    done.swap(finished_);
  }
  for (auto& [f, r] : done)
    if (f) f(r);
}

}  // namespace eng
