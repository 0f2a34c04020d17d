#pragma once
// Writes whole files off the frame thread. Each write is files::WriteAtomic (temporary
// file, fsync, rename): 6-19 ms of fsync on a busy disk, a visible hitch in the frame
// that saves (the completion panel's). The frame serialises and queues; one writer
// thread writes the queue in request order, so a newer save is never overwritten by an
// older one. Outcomes come back on the main thread (phase 10, Wait, destruction).
//
// Wait() is for the moments the process may end unseen (the app sent to the background);
// destruction waits too, so a save queued at exit is on disk before the process ends.
// The web build has no threads: there every write is carried out within Write().
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/system.hpp"

namespace eng {

class FileWriter : public System {
 public:
  struct Result {
    std::string path;
    bool ok = true;
    std::string err;  // WriteAtomic's reason when !ok
  };
  // Called on the main thread once the write is done (or failed).
  using Done = std::function<void(const Result&)>;

  // How a file is written; files::WriteAtomic unless given (tests hold a write back).
  using WriteFn = std::function<bool(const std::string& path, const std::string& content, std::string* err)>;
  explicit FileWriter(WriteFn write = {});
  ~FileWriter() override;
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  // Queues `content` as the whole new content of `path`. When the last queued write is
  // of the same path and has not started, it is replaced: a record saved four times in
  // one frame is written once, with the newest content, and only the newest `done` hears.
  void Write(std::string path, std::string content, Done done = {});
  // Blocks until every queued write is on disk (or failed), then delivers the outcomes.
  void Wait();
  // A write of `path` is queued or being written.
  bool Pending(const std::string& path) const;

  // Phase 10: outcomes of the writes finished meanwhile.
  void EndFrame() override { Deliver(); }

 private:
  struct Job {
    std::string path, content;
    Done done;
  };
  void Run();
  bool WriteNow(const Job& job, std::string* err) const;
  void Deliver();

  WriteFn write_;
  mutable std::mutex mu_;
  std::condition_variable wake_, idle_;
  std::deque<Job> queue_;
  std::string writing_;  // path of the job being written, "" when none
  bool stop_ = false;
  std::vector<std::pair<Done, Result>> finished_;
  std::thread thread_;  // started by the first write
};

}  // namespace eng
