#pragma once
// Copies every entry of the game's log (game and engine, all types) into "MyLogs.txt" in
// the data folder as a four-line record:
//   "[<local date time>] <text>" / stack trace / 51 hyphens / empty line.
// The file is emptied when a logger is created. Records go through a buffer and reach
// the disk when it fills (4 KiB) and when the logger is destroyed, never one by one.
// Destroyed with its scene, it keeps writing until the whole scene is gone, so what the
// other objects log on their way out (the settings panel's "保存设置") is in the file.
// A record equal to one written less than kRepeatSeconds ago (text and trace) is counted
// instead of written, and the count follows as a record of its own: the metabolic spikes'
// "safe"/"unsafe" come every few seconds, ~340 KB an hour of endless written whole.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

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
  // Seconds of running (unscaled) a written record keeps its repeats counted; and how many
  // distinct records are watched for repeats at once.
  static constexpr double kRepeatSeconds = 60;
  static constexpr size_t kRepeatKeys = 8;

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
    ~Writer() { Close(); }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    // One record, stamped with the local time `stamp`, `now` seconds into the run; or only
    // counted when it repeats one written less than kRepeatSeconds before.
    void Record(const std::string& stamp, double now, const std::string& text, const std::string& trace);
    void Write(const std::string& s);
    void Flush();
    // Writes the pending counts, then the buffer.
    void Close();

   private:
    struct Repeat {
      std::string text, trace;
      double since = 0;       // when the record was written
      uint64_t more = 0;      // repeats counted since
      std::string lastStamp;  // local time of the last of them
    };
    void WriteRecord(const std::string& stamp, const std::string& text, const std::string& trace);
    void WriteCount(const Repeat& r);
    void Rotate();
    std::vector<Repeat> repeats_;  // oldest first, at most kRepeatKeys
    std::FILE* file_;
    std::string path_;
    std::string buffer_;
    size_t written_ = 0;  // bytes in the current file
  };

  void LogHandle(const std::string& condition, const std::string& stackTrace, eng::LogType type);
  // One record into w; also used after the component is gone (scene teardown).
  static void Append(Writer& w, eng::Runtime& rt, const std::string& condition, const std::string& stackTrace);
  void Shut();

  std::FILE* fs = nullptr;
  // Shared with the log subscription, which may outlive the component by a teardown.
  std::shared_ptr<Writer> sw;
  int subscription = 0;
  eng::Log* subscribedLog = nullptr;
  eng::Runtime* ownerRuntime = nullptr;
};

}  // namespace dichroma
