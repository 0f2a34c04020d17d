#pragma once
// Integer preference store kept in the data folder ("prefs.json"); a key never written
// reads as the default (0). Each write goes to disk atomically, through the runtime's
// background writer when it has one; one that failed (disk full, folder not writable)
// stays pending until the next write or Flush.
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace eng {

class FileWriter;
class Log;

class Preferences {
 public:
  Preferences(std::string file, Log* log);
  ~Preferences();
  Preferences(const Preferences&) = delete;
  Preferences& operator=(const Preferences&) = delete;
  int GetInt(const std::string& key, int def = 0) const;
  void SetInt(const std::string& key, int value);
  // SetInt(key, GetInt(key) + delta), saturating at the ends of int: a counter of years
  // stops at 2147483647 instead of wrapping to a negative count.
  void AddInt(const std::string& key, int delta);
  bool HasKey(const std::string& key) const { return values_.count(key) != 0; }
  void DeleteKey(const std::string& key);
  void Save();
  // Writes the store when a change has not reached the disk yet (the app going to the
  // background, where the system may end it without warning), and returns once it is
  // there; otherwise does nothing.
  void Flush();
  // Where writes go: the writer `find` returns (the death that counts a death does not
  // wait ~10 ms for the disk), or, when it returns none, straight to disk.
  void SetWriter(std::function<FileWriter*()> find) { findWriter_ = std::move(find); }
  bool pending() const { return dirty_; }
  // Keeps changes in memory only (another copy of the game owns the data folder).
  void SetReadOnly(bool on) { readOnly_ = on; }
  const std::string& file() const { return file_; }

 private:
  void Load();
  std::string file_;
  Log* log_;
  std::map<std::string, int> values_;
  bool dirty_ = false;
  bool readOnly_ = false;
  std::function<FileWriter*()> findWriter_;
  uint64_t saves_ = 0;  // writes handed to the writer; only the newest one's landing clears dirty_
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace eng
