#pragma once
// Copies every entry of the game's log (game and engine, all types) into "MyLogs.txt" in
// the data folder as a four-line record:
//   "[<local date time>] <text>" / stack trace / 51 hyphens / empty line.
// The file is emptied when a logger is created. Records go through a buffer and reach
// the disk when it fills (4 KiB) and when the logger is destroyed, never one by one.
#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/log.hpp"

namespace dichroma {

class Logger : public eng::Component {
 public:
  // The game's log (the current runtime's).
  static eng::Log& logger();
  static inline const std::string kTAG = "MyGameTag";
  static constexpr const char* kFileName = "MyLogs.txt";
  // Bytes held before the writer goes to the file.
  static constexpr size_t kBufferBytes = 4096;
  // Size at which the file is renamed to kOldFileName and a new one begun: an hour of
  // endless play must not fill a phone's disk, nor crowd out the save.
  static constexpr size_t kMaxFileBytes = 1u << 20;
  static constexpr const char* kOldFileName = "MyLogs.old.txt";

  // Full path of the log file of this runtime's data folder.
  static std::string FilePath();

  ~Logger() override;

  // Writes what the buffer holds to the file now (the game going to the background,
  // where the system may end it unseen).
  void Flush();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  // Buffered UTF-8 writer over the open file (no byte-order mark).
  class Writer {
   public:
    // path: the file's name, for starting a new file at kMaxFileBytes ("" never does).
    Writer(std::FILE* f, std::string path) : file_(f), path_(std::move(path)) { buffer_.reserve(kBufferBytes); }
    void Write(const std::string& s);
    void Flush();
    void Close();

   private:
    void Rotate();
    std::FILE* file_;
    std::string path_;
    std::string buffer_;
    size_t written_ = 0;  // bytes in the current file
  };

  void LogHandle(const std::string& condition, const std::string& stackTrace, eng::LogType type);
  void Shut();

  std::FILE* fs = nullptr;
  std::unique_ptr<Writer> sw;
  int subscription = 0;
  eng::Log* subscribedLog = nullptr;
};

}  // namespace dichroma
