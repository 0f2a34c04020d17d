/*
 * File access for the engine: bounded reads, replacement of whole files in one step, and care for
 * leftover or damaged copies. WriteAtomic is the core: it writes a temporary file beside the
 * target and renames it over the old one. WriteOutput first asks OutputProblem, then writes
 * streams directly and sends the rest through WriteAtomic. RemoveLeftoverTemps relies on the
 * temporary names that WriteAtomic builds, so the two must change together. Errors come back as
 * text through an optional err, or as a returned string that is empty when all is well.
 */
#include "engine/core/files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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
  struct stat st {};
  // stat follows symlinks, so a link to a regular file counts; folders and devices do not.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::string> Read(const std::string& path, std::string* err, size_t maxBytes) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    if (err) *err = std::strerror(errno);
    return std::nullopt;
  }
  struct stat st {};
  // Opening a folder for reading can succeed and fail only at the first read, so it is caught here
  // with a clear message.
  if (::fstat(::fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
    std::fclose(f);
    if (err) *err = "it is a folder, not a file";
    return std::nullopt;
  }
  std::string out;
  char buf[16384];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    out.append(buf, n);
    // Checked after each block, so no size is needed in advance. A file of exactly maxBytes
    // passes, and at most one 16384-byte block is held beyond the limit.
    if (out.size() > maxBytes) {
      std::fclose(f);
      if (err) *err = "file larger than " + std::to_string(maxBytes) + " bytes";
      return std::nullopt;
    }
  }
  const bool bad = std::ferror(f);
  // Saved now because fclose may change errno.
  const int readErrno = errno;
  std::fclose(f);
  if (bad) {
    if (err) *err = std::string("read error: ") + std::strerror(readErrno);
    return std::nullopt;
  }
  return out;
}

namespace {

// write() may take only part of the data, so the loop goes on from `off` until all is written. An
// interrupted call (EINTR) is repeated; other errors end it with the reason in `why`.
bool WriteAll(int fd, std::string_view content, std::string& why) {
  size_t off = 0;
  while (off < content.size()) {
    const ssize_t w = ::write(fd, content.data() + off, content.size() - off);
    if (w < 0) {
      if (errno == EINTR) continue;
      why = std::strerror(errno);
      return false;
    }
    off += static_cast<size_t>(w);
  }
  return true;
}

// Recovery number of `name` as a copy of `base` ("base.bad" is 1, "base.bad.7" is 7), or -1.
long AsideNumber(const std::string& name, const std::string& base) {
  const std::string stem = base + ".bad";
  if (name == stem) return 1;
  if (name.size() <= stem.size() + 1 || name.compare(0, stem.size(), stem) != 0 || name[stem.size()] != '.') return -1;
  long n = 0;
  for (size_t i = stem.size() + 1; i < name.size(); ++i) {
    // The limit is tested before the multiplication: n is at most 100000000 there, so the result
    // stays below 1000000010 and fits a 32-bit long.
    if (name[i] < '0' || name[i] > '9' || n > 100000000) return -1;
    n = n * 10 + (name[i] - '0');
  }
  // "base.bad.1" is refused, because copy 1 is the one without a number.
  return n > 1 ? n : -1;
}

}  // namespace

// The content is synced before the rename, so the name does not come to point at data that is not
// yet stored. Until the rename succeeds the old file is untouched, and the failure paths remove
// the temporary file.
bool WriteAtomic(const std::string& path, std::string_view content, std::string* err) {
  const std::string dir = DirName(path);
  // The result is not needed: if the folder is missing, the open below fails and gives the reason.
  if (!dir.empty()) MakeDirs(dir);
  // unique temporary name in the same folder, so rename() stays on one file system; the
  // counter is atomic: saves (the background writer) and the picture cache (the asset
  // catalogue's worker) write at the same time
  static std::atomic<uint32_t> next{std::random_device{}()};
  // For example "save.tmp4321_57": process id, then counter. RemoveLeftoverTemps reads the id back
  // from this form.
  const std::string tmp = path + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(next++ % 1000000);
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (err) *err = tmp + ": " + std::strerror(errno);
    return false;
  }
  std::string why;
  if (!WriteAll(fd, content, why)) {
    if (err) *err = tmp + ": " + why;
    ::close(fd);
    ::unlink(tmp.c_str());
    return false;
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
    // The new file is already in place, so a failure here does not change the result.
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
      ::fsync(dfd);
      ::close(dfd);
    }
  }
#ifdef __EMSCRIPTEN__
  // In a browser the folder is a copy in memory of IndexedDB: the page stores it now (in
  // one IndexedDB transaction, so a closed tab keeps the old or the new file).
  EM_ASM({
    if (Module["dichromaPersist"]) Module["dichromaPersist"]();
  });
#endif
  return true;
}

int RemoveLeftoverTemps(const std::string& path) {
  const std::string dir = DirName(path);
  const std::string prefix = BaseName(path) + ".tmp";
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return 0;
  // Names are collected first and deleted after the scan, so the folder does not change under
  // readdir.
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
    // "save.tmp4321_57" gives 4321. Ids of 0 or below are refused, since kill() would take them as
    // process groups.
    if (end == digits || *end != '_' || errno != 0 || pid <= 0) continue;
    // Signal 0 sends nothing and only asks whether the process exists. Only ESRCH proves it gone;
    // EPERM, for instance, means a live process of another user, whose file stays.
    if (pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    stale.push_back(Join(dir, name));
  }
  ::closedir(d);
  int removed = 0;
  for (const auto& f : stale)
    if (::unlink(f.c_str()) == 0) ++removed;
  return removed;
}

bool MakeDirs(const std::string& path, std::string* err) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
    if (err) *err = "not a folder";
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  std::error_code dirEc;
  // The final state decides, not `ec`: a folder that existed already, or that another process made
  // meanwhile, is a success.
  if (std::filesystem::is_directory(path, dirEc)) return true;
  if (err) {
    if (ec) *err = ec.message();
    else if (dirEc) *err = dirEc.message();
    else *err = "not a folder";
  }
  return false;
}

std::string MoveAside(const std::string& path, std::string* err) {
  const std::string dir = DirName(path);
  const std::string base = BaseName(path);
  std::vector<std::pair<long, std::string>> copies;
  if (DIR* d = ::opendir(dir.empty() ? "." : dir.c_str())) {
    while (const dirent* e = ::readdir(d)) {
      const long n = AsideNumber(e->d_name, base);
      if (n >= 0) copies.emplace_back(n, e->d_name);
    }
    ::closedir(d);
  }
  std::sort(copies.begin(), copies.end());
  // One above the highest number, not the first gap: beside ".bad" and ".bad.7" the new copy is
  // ".bad.8". Number order therefore stays age order, which the deletion below relies on.
  const long next = copies.empty() ? 1 : copies.back().first + 1;
  const std::string to = Join(dir, base + ".bad" + (next == 1 ? std::string() : "." + std::to_string(next)));
  // Moved before any old copy is deleted, so a failed move costs none of them.
  if (::rename(path.c_str(), to.c_str()) != 0) {
    if (err) *err = std::strerror(errno);
    return "";
  }
  // the oldest go first; the copy just made is never among them
  const size_t keep = kMaxAsideCopies - 1;
  // `copies` was listed before the move, so kMaxAsideCopies - 1 of them plus the new one make up
  // the cap. The first test keeps the unsigned subtraction from wrapping round.
  for (size_t i = 0; copies.size() > keep && i < copies.size() - keep; ++i)
    ::unlink(Join(dir, copies[i].second).c_str());
  return to;
}

std::string FolderProblem(const std::string& dir) {
  const std::string d = dir.empty() ? "." : dir;
  struct stat st {};
  if (::stat(d.c_str(), &st) != 0) return std::strerror(errno);
  if (!S_ISDIR(st.st_mode)) return "not a folder";
  // Creating and renaming entries in a folder needs both write and search permission.
  if (::access(d.c_str(), W_OK | X_OK) != 0) return std::strerror(errno);
  return "";
}

namespace {

// Devices, pipes and sockets must be written in place; a rename would put a regular file where
// they were.
bool IsStream(const struct stat& st) { return S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode); }

// The file a write of `path` replaces: the path itself, or the target of a symlink (the
// rename of an atomic write must replace the file, not the link).
bool RealTarget(const std::string& path, std::string& real, std::string* err) {
  real = path;
  struct stat st {};
  // lstat looks at the link itself, where stat would follow it. A missing path or a plain file
  // keeps `real` equal to `path`.
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
  std::error_code ec;
  auto target = std::filesystem::weakly_canonical(path, ec);
  if (ec) {
    if (err) *err = ec.message();
    return false;
  }
  real = target.string();
  return true;
}

}  // namespace

// Tells in advance whether WriteOutput could write, without creating anything; "" means yes. For a
// regular file the folder's permissions count, not the file's own, because the file is replaced
// and not opened for writing.
std::string OutputProblem(const std::string& path) {
  if (path.empty()) return "empty path";
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return "it is a folder";
    if (IsStream(st)) return ::access(path.c_str(), W_OK) == 0 ? "" : std::strerror(errno);
    if (!S_ISREG(st.st_mode)) return "not a regular file";
  } else if (errno != ENOENT) {
    return std::strerror(errno);
  }
  // a new name or a regular file: written through a temporary file in its folder
  std::string why;
  std::string real;
  if (!RealTarget(path, real, &why)) return why;
  why = FolderProblem(DirName(real));
  return why.empty() ? "" : "folder '" + (DirName(real).empty() ? std::string(".") : DirName(real)) + "': " + why;
}

bool WriteOutput(const std::string& path, std::string_view content, std::string* err) {
  const std::string problem = OutputProblem(path);
  if (!problem.empty()) {
    if (err) *err = problem;
    return false;
  }
  struct stat st {};
  // A stream gets the bytes directly, without a temporary file, so a failure can leave part of
  // them written.
  if (::stat(path.c_str(), &st) == 0 && IsStream(st)) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    std::string why;
    if (fd < 0) {
      if (err) *err = std::strerror(errno);
      return false;
    }
    const bool ok = WriteAll(fd, content, why);
    ::close(fd);
    if (!ok && err) *err = why;
    return ok;
  }
  std::string real;
  if (!RealTarget(path, real, err)) return false;
  return WriteAtomic(real, content, err);
}

// Replaces an existing `to`; fails when the two lie on different file systems.
bool Rename(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()) == 0; }

std::string Join(const std::string& dir, const std::string& name) {
  // DirName gives "" for a bare name, so joining its results with BaseName gives "a" again and not
  // "/a".
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

std::string DirName(const std::string& path) {
  const size_t s = path.find_last_of('/');
  if (s == std::string::npos) return "";
  // The root keeps its slash: "/a" gives "/", while "x/a" gives "x".
  if (s == 0) return "/";
  return path.substr(0, s);
}

std::string BaseName(const std::string& path) {
  const size_t s = path.find_last_of('/');
  // A path ending in a slash has an empty base name.
  return s == std::string::npos ? path : path.substr(s + 1);
}

}  // namespace eng::files
