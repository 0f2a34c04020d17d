#pragma once
// An advisory lock on a data folder ("dichroma.lock" inside it), held for a run of the
// program. Two copies of the game on one folder would each rewrite the save with their
// own record and lose the other's progress; the second copy finds the lock held and runs
// without saving. The system releases the lock when its holder exits or dies (flock).
#include <string>

namespace eng {

class DataLock {
 public:
  static constexpr const char* kFileName = "dichroma.lock";

  // Tries to take the lock of `dir` without waiting.
  explicit DataLock(const std::string& dir);
  ~DataLock();
  DataLock(const DataLock&) = delete;
  DataLock& operator=(const DataLock&) = delete;

  bool held() const { return fd_ >= 0; }
  // Why the lock is not held ("" when it is): another copy holds it, or the lock file
  // cannot be opened.
  const std::string& problem() const { return problem_; }

 private:
  int fd_ = -1;
  std::string problem_;
};

}  // namespace eng
