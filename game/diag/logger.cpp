#include "game/diag/logger.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/files.hpp"
#include "engine/core/runtime.hpp"
#include "engine/core/stack_trace.hpp"

namespace dichroma {

namespace {
// Record separator: 51 hyphens.
constexpr const char* kRule = "---------------------------------------------------";
}  // namespace

eng::Log& Logger::logger() { return eng::rt().log(); }

std::string Logger::FilePath() { return eng::files::Join(eng::rt().dataDir(), kFileName); }

void Logger::Writer::Record(const std::string& stamp, double now, const std::string& text, const std::string& trace) {
  // closed windows give their counts first, oldest first
  for (auto it = repeats_.begin(); it != repeats_.end();) {
    if (now - it->since < kRepeatSeconds) {
      ++it;
      continue;
    }
    if (it->more) WriteCount(*it);
    it = repeats_.erase(it);
  }
  for (Repeat& r : repeats_) {
    if (r.text == text && r.trace == trace) {
      ++r.more;
      r.lastStamp = stamp;
      return;
    }
  }
  WriteRecord(stamp, text, trace);
  if (repeats_.size() == kRepeatKeys) {
    if (repeats_.front().more) WriteCount(repeats_.front());
    repeats_.erase(repeats_.begin());
  }
  repeats_.push_back({text, trace, now, 0, stamp});
}

void Logger::Writer::WriteRecord(const std::string& stamp, const std::string& text, const std::string& trace) {
  std::string rec;
  rec.reserve(stamp.size() + text.size() + trace.size() + 64);
  rec += "[";
  rec += stamp;
  rec += "] ";
  rec += text;
  rec += '\n';
  rec += trace;
  rec += '\n';
  rec += kRule;
  rec += '\n';
  rec += '\n';
  Write(rec);
}

namespace {
// At most n bytes of s, cut on a UTF-8 character boundary.
std::string Cut(const std::string& s, size_t n) {
  if (s.size() <= n) return s;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  return s.substr(0, n) + "...";
}
}  // namespace

void Logger::Writer::WriteCount(const Repeat& r) {
  const std::string line = Cut(r.text.substr(0, r.text.find('\n')), 120);
  WriteRecord(r.lastStamp,
              "(\"" + line + "\" came " + std::to_string(r.more) + " more time" + (r.more == 1 ? "" : "s") +
                  " in the " + std::to_string(static_cast<int>(kRepeatSeconds)) + " s after it)",
              "");
}

void Logger::Writer::Write(const std::string& s) {
  buffer_ += s;
  if (buffer_.size() >= kBufferBytes) Flush();
}

namespace {
// Opens the log for writing, emptied; a symlink planted in its place is not followed, so
// the game never truncates a file it was pointed at.
std::FILE* OpenLogFile(const std::string& path, std::string& why) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  std::FILE* f = fd >= 0 ? ::fdopen(fd, "w+b") : nullptr;
  if (!f) {
    why = std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return nullptr;
  }
  // the writer holds the buffer; the stream itself writes straight through
  std::setvbuf(f, nullptr, _IONBF, 0);
  return f;
}
}  // namespace

void Logger::Writer::Flush() {
  if (!file_ || buffer_.empty()) return;
  if (!path_.empty() && written_ > 0 && written_ + buffer_.size() > kMaxFileBytes) Rotate();
  if (!file_) return;
  written_ += std::fwrite(buffer_.data(), 1, buffer_.size(), file_);
  std::fflush(file_);
  buffer_.clear();
}

// The full file becomes the old one (replacing an older), and a new file begins: the log
// never takes more than twice kMaxFileBytes.
void Logger::Writer::Rotate() {
  std::fclose(file_);
  file_ = nullptr;
  const std::string old = eng::files::Join(eng::files::DirName(path_), kOldFileName);
  std::rename(path_.c_str(), old.c_str());
  std::string why;
  file_ = OpenLogFile(path_, why);
  written_ = 0;
}

void Logger::Writer::Close() {
  for (const Repeat& r : repeats_)
    if (r.more) WriteCount(r);
  repeats_.clear();
  Flush();
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

void Logger::Flush() {
  if (sw) sw->Flush();
}

void Logger::Awake() {
  // another copy of the game writes this folder's log
  if (runtime().options().readOnlyData) return;
  // created, or emptied when it exists; read and write
  const std::string path = FilePath();
  std::string why;
  fs = OpenLogFile(path, why);
  if (!fs) {
    runtime().log().Warning("Logger: cannot open " + path + ": " + why);
    return;
  }
  sw = std::make_shared<Writer>(fs, path);
  ownerRuntime = &runtime();
  subscribedLog = &runtime().log();
  // the writer, not the component: the subscription may outlive it by a scene teardown
  subscription = subscribedLog->Subscribe([w = sw, rt = &runtime()](const std::string& text, const std::string& trace,
                                                                    eng::LogType) { Append(*w, *rt, text, trace); });
}

void Logger::Start() {
  // the two traces read the tables that name their frames once, not twice (4-8 ms)
  eng::StackTraceTablesHold hold;
  logger().Error(kTAG + ": " + "MyGameClass Start.");
  logger().Error("测试错误");
}

void Logger::LogHandle(const std::string& condition, const std::string& stackTrace, eng::LogType type) {
  (void)type;  // the type is not written
  if (sw) Append(*sw, runtime(), condition, stackTrace);
}

void Logger::Append(Writer& w, eng::Runtime& rt, const std::string& condition, const std::string& stackTrace) {
  w.Record(rt.clock().Now().Format(), rt.time().unscaledTime(), condition, stackTrace);
}

void Logger::Shut() {
  eng::Log* log = subscribedLog;
  subscribedLog = nullptr;
  std::shared_ptr<Writer> w = std::move(sw);
  fs = nullptr;
  if (!log || !w) return;
  const int id = subscription;
  auto close = [log, id, w] {
    log->Unsubscribe(id);
    w->Close();
  };
  // during a scene's teardown the others still have their disable and destroy calls to
  // make: stop after the last of them
  ownerRuntime->AfterTeardown(std::move(close));
}

void Logger::OnDestroy() { Shut(); }

// The runtime destroys its objects before its log, so unsubscribing here is safe; the
// file is never left unflushed, even without a destroy call.
Logger::~Logger() { Shut(); }

}  // namespace dichroma
