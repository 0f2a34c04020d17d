#pragma once
// The game's log: messages, warnings, errors and exceptions, each with a stack-trace
// text (empty for plain messages). Subscribers see every entry (the file log does).
// Writing is safe from any thread (a picture decoded on a loading thread may report its
// file as bad); subscribers are called one entry at a time.
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogType { Error, Assert, Warning, Log, Exception };

class Log {
 public:
  using Subscriber = std::function<void(const std::string& text, const std::string& stackTrace, LogType)>;

  Log() = default;
  ~Log();
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  void Message(std::string_view text);
  void Warning(std::string_view text);
  void Error(std::string_view text);
  void Exception(std::string_view text);
  // "TAG: text"
  void Tagged(std::string_view tag, std::string_view text) { Message(std::string(tag) + ": " + std::string(text)); }
  void Write(LogType type, std::string_view text);

  int Subscribe(Subscriber s);
  void Unsubscribe(int id);

  void SetMirrorToStdout(bool on) { mirror_ = on; }
  // Errors and warnings also go to stderr unless quiet (tests that provoke them).
  void SetQuiet(bool q) { quiet_ = q; }
  // Warnings with their stack trace too (errors and exceptions always carry one); off by
  // default, on with the environment variable DICHROMA_WARNING_TRACES=1. While on, the
  // tables that name the frames stay read between traces (HoldStackTraceTables).
  void SetWarningTraces(bool on);

  // Last entries kept in memory for tests and the debug overlay.
  struct Entry {
    LogType type;
    std::string text;
  };
  const std::vector<Entry>& recent() const { return recent_; }
  bool Contains(std::string_view fragment) const;
  size_t Count(std::string_view fragment) const;
  void ClearRecent() { recent_.clear(); }

 private:
  // recursive: a subscriber may log (its entry is kept, not delivered again)
  mutable std::recursive_mutex m_;
  std::vector<std::pair<int, Subscriber>> subs_;
  std::vector<Entry> recent_;
  int nextId_ = 1;
  bool mirror_ = false;
  bool quiet_ = false;
  bool warningTraces_ = false;
  bool inDelivery_ = false;
};

const char* LogTypeName(LogType t);

}  // namespace eng
