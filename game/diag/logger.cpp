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

void Logger::Writer::Flush() {
  if (!file_ || buffer_.empty()) return;
  std::fwrite(buffer_.data(), 1, buffer_.size(), file_);
  std::fflush(file_);
  buffer_.clear();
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
  // created, or emptied when it exists; read and write. A symlink planted in its place is
  // not followed, so the game never truncates a file it was pointed at.
  const std::string path = FilePath();
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  fs = fd >= 0 ? ::fdopen(fd, "w+b") : nullptr;
  if (!fs) {
    const std::string why = std::strerror(errno);
    if (fd >= 0) ::close(fd);
    runtime().log().Warning("Logger: cannot open " + path + ": " + why);
    return;
  }
  // the writer holds the buffer; the stream itself writes straight through
  std::setvbuf(fs, nullptr, _IONBF, 0);
  sw = std::make_unique<Writer>(fs);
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
