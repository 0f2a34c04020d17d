#include "game/diag/logger.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/files.hpp"
#include "engine/core/runtime.hpp"

namespace dichroma {

namespace {
// Record separator: 51 hyphens.
constexpr const char* kRule = "---------------------------------------------------";
}  // namespace

eng::Log& Logger::logger() { return eng::rt().log(); }

std::string Logger::FilePath() { return eng::files::Join(eng::rt().dataDir(), kFileName); }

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
  Flush();
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

void Logger::Flush() {
  if (sw) sw->Flush();
}

void Logger::Awake() {
  subscribedLog = &runtime().log();
  subscription = subscribedLog->Subscribe(
      [this](const std::string& text, const std::string& trace, eng::LogType type) { LogHandle(text, trace, type); });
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
  sw = std::make_unique<Writer>(fs, path);
}

void Logger::Start() {
  logger().Error(kTAG + ": " + "MyGameClass Start.");
  logger().Error("测试错误");
}

void Logger::LogHandle(const std::string& condition, const std::string& stackTrace, eng::LogType type) {
  (void)type;  // the type is not written
  if (!sw) return;
  std::string rec;
  rec.reserve(condition.size() + stackTrace.size() + 96);
  rec += "[";
  rec += runtime().clock().Now().Format();
  rec += "] ";
  rec += condition;
  rec += '\n';
  rec += stackTrace;
  rec += '\n';
  rec += kRule;
  rec += '\n';
  rec += '\n';
  sw->Write(rec);
}

void Logger::Shut() {
  if (subscribedLog) subscribedLog->Unsubscribe(subscription);
  subscribedLog = nullptr;
  if (sw) sw->Close();
  sw.reset();
  fs = nullptr;
}

void Logger::OnDestroy() { Shut(); }

// The runtime destroys its objects before its log, so unsubscribing here is safe; the
// file is never left unflushed, even without a destroy call.
Logger::~Logger() { Shut(); }

}  // namespace dichroma
