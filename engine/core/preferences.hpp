#pragma once
// Integer preference store kept in the data folder ("prefs.json"); a key never written
// reads as the default (0). Each write goes to disk atomically; one that failed (disk
// full, folder not writable) stays pending until the next write or Flush.
#include <map>
#include <string>

namespace eng {

class Log;

class Preferences {
 public:
  Preferences(std::string file, Log* log);
  int GetInt(const std::string& key, int def = 0) const;
  void SetInt(const std::string& key, int value);
  // SetInt(key, GetInt(key) + delta), saturating at the ends of int: a counter of years
  // stops at 2147483647 instead of wrapping to a negative count.
  void AddInt(const std::string& key, int delta);
  bool HasKey(const std::string& key) const { return values_.count(key) != 0; }
  void DeleteKey(const std::string& key);
  void Save();
  // Writes the store when a change has not reached the disk yet (the app going to the
  // background, where the system may end it without warning); otherwise does nothing.
  void Flush();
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
};

}  // namespace eng
