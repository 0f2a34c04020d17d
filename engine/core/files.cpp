#include "engine/core/files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace eng::files {

bool Exists(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::string> Read(const std::string& path, std::string* err, size_t maxBytes) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    if (err) *err = std::strerror(errno);
    return std::nullopt;
  }
  std::string out;
  char buf[16384];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    out.append(buf, n);
    if (out.size() > maxBytes) {
      std::fclose(f);
      if (err) *err = "file larger than " + std::to_string(maxBytes) + " bytes";
      return std::nullopt;
    }
  }
  const bool bad = std::ferror(f);
  std::fclose(f);
  if (bad) {
    if (err) *err = "read error";
    return std::nullopt;
  }
  return out;
}

bool WriteAtomic(const std::string& path, std::string_view content, std::string* err) {
  const std::string dir = DirName(path);
  if (!dir.empty()) MakeDirs(dir);
  // unique temporary name in the same folder, so rename() stays on one file system
  static std::mt19937 gen(std::random_device{}());
  const std::string tmp = path + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(gen() % 1000000);
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (err) *err = tmp + ": " + std::strerror(errno);
    return false;
  }
  size_t off = 0;
  while (off < content.size()) {
    const ssize_t w = ::write(fd, content.data() + off, content.size() - off);
    if (w < 0) {
      if (errno == EINTR) continue;
      if (err) *err = tmp + ": " + std::strerror(errno);
      ::close(fd);
      ::unlink(tmp.c_str());
      return false;
    }
    off += static_cast<size_t>(w);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    if (err) *err = tmp + ": " + std::strerror(errno);
    ::unlink(tmp.c_str());
    return false;
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    if (err) *err = path + ": " + std::strerror(errno);
    ::unlink(tmp.c_str());
    return false;
  }
  // make the rename itself durable
  if (!dir.empty()) {
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
      ::fsync(dfd);
      ::close(dfd);
    }
  }
#ifdef __EMSCRIPTEN__
  // In a browser the folder is a copy in memory of IndexedDB: the page stores it now (in
  // one IndexedDB transaction, so a closed tab keeps the old or the new file).
  EM_ASM({ if (Module["dichromaPersist"]) Module["dichromaPersist"](); });
#endif
  return true;
}

int RemoveLeftoverTemps(const std::string& path) {
  const std::string dir = DirName(path);
  const std::string prefix = BaseName(path) + ".tmp";
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return 0;
  std::vector<std::string> stale;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    // the writer's process id follows ".tmp"; a live writer (another copy of the game,
    // or this process) may be about to rename its file
    const char* digits = name.c_str() + prefix.size();
    char* end = nullptr;
    errno = 0;
    const long pid = std::strtol(digits, &end, 10);
    if (end == digits || *end != '_' || errno != 0 || pid <= 0) continue;
    if (pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    stale.push_back(Join(dir, name));
  }
  ::closedir(d);
  int removed = 0;
  for (const auto& f : stale)
    if (::unlink(f.c_str()) == 0) ++removed;
  return removed;
}

bool MakeDirs(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  return !ec || std::filesystem::is_directory(path);
}

bool Rename(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()) == 0; }

std::string Join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

std::string DirName(const std::string& path) {
  const size_t s = path.find_last_of('/');
  if (s == std::string::npos) return "";
  if (s == 0) return "/";
  return path.substr(0, s);
}

std::string BaseName(const std::string& path) {
  const size_t s = path.find_last_of('/');
  return s == std::string::npos ? path : path.substr(s + 1);
}

}  // namespace eng::files
