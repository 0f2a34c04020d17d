/*
 * Takes an exclusive flock on a file in the folder; the open descriptor carries the lock, so it is
 * kept until destruction.
 */
#include "engine/core/data_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/files.hpp"

namespace eng {

DataLock::DataLock(const std::string& dir) {
  const std::string path = files::Join(dir, kFileName);
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    problem_ = path + ": " + std::strerror(errno);
    return;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // The text is built before close(), which may change errno. EWOULDBLOCK means that another
    // open descriptor has the lock.
    problem_ = errno == EWOULDBLOCK ? "another copy of the game is using the data folder '" + dir + "'"
                                    : path + ": " + std::strerror(errno);
    ::close(fd);
    return;
  }
  fd_ = fd;
}

DataLock::~DataLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace eng
