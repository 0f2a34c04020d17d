#pragma once
// A fresh folder under the system's temporary folder for one test (data folders, scripts,
// state files, installs), removed with all it holds when the test ends.
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace dichroma::test {

class ScratchDir {
 public:
  // tag: the folder's name before its random part ("dichroma-keys" -> dichroma-keys-a1B2c3).
  explicit ScratchDir(const std::string& tag = "dichroma-test") {
    std::string t = (std::filesystem::temp_directory_path() / (tag + "-XXXXXX")).string();
    if (!mkdtemp(t.data())) throw std::runtime_error("cannot make a scratch folder " + t);
    path_ = t;
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace dichroma::test
