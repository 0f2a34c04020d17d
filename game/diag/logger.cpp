#include "game/diag/logger.hpp"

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
  // created, or emptied when it exists; read and write
  const std::string path = FilePath();
  fs = std::fopen(path.c_str(), "w+b");
  if (!fs) {
    runtime().log().Warning("Logger: cannot open " + path);
    return;
  }
  // the writer holds the buffer; the stream itself writes straight through
  std::setvbuf(fs, nullptr, _IONBF, 0);
  sw = std::make_shared<Writer>(fs);
  ownerRuntime = &runtime();
  subscribedLog = &runtime().log();
  // the writer, not the component: the subscription may outlive it by a scene teardown
  subscription = subscribedLog->Subscribe(
      [w = sw, rt = &runtime()](const std::string& text, const std::string& trace, eng::LogType) {
        Append(*w, *rt, text, trace);
      });
}

void Logger::Start() {
  logger().Error(kTAG + ": " + "MyGameClass Start.");
  logger().Error("测试错误");
}

void Logger::LogHandle(const std::string& condition, const std::string& stackTrace, eng::LogType type) {
  (void)type;  // the type is not written
  if (sw) Append(*sw, runtime(), condition, stackTrace);
}

void Logger::Append(Writer& w, eng::Runtime& rt, const std::string& condition, const std::string& stackTrace) {
  std::string rec;
  rec.reserve(condition.size() + stackTrace.size() + 96);
  rec += "[";
  rec += rt.clock().Now().Format();
  rec += "] ";
  rec += condition;
  rec += '\n';
  rec += stackTrace;
  rec += '\n';
  rec += kRule;
  rec += '\n';
  rec += '\n';
  w.Write(rec);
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
