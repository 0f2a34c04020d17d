#pragma once
// Integer preference store kept in the data folder ("prefs.json"); a key never written
// reads as the default (0). Each write goes to disk atomically.
#include <map>
#include <string>

namespace eng {

class Log;

class Preferences {
 public:
  Preferences(std::string file, Log* log);
  int GetInt(const std::string& key, int def = 0) const;
  void SetInt(const std::string& key, int value);
  bool HasKey(const std::string& key) const { return values_.count(key) != 0; }
  void DeleteKey(const std::string& key);
  void Save();
  const std::string& file() const { return file_; }

 private:
  void Load();
  std::string file_;
  Log* log_;
  std::map<std::string, int> values_;
};

}  // namespace eng
