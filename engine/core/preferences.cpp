#include "engine/core/preferences.hpp"

#include <algorithm>
#include <climits>
#include <nlohmann/json.hpp>

#include "engine/core/file_writer.hpp"
#include "engine/core/files.hpp"
#include "engine/core/log.hpp"

namespace eng {

Preferences::Preferences(std::string file, Log* log) : file_(std::move(file)), log_(log) { Load(); }

// Outcomes of writes still queued are dropped; the writer still writes them.
Preferences::~Preferences() { *alive_ = false; }

void Preferences::Load() {
  files::RemoveLeftoverTemps(file_);
  if (!files::Exists(file_)) return;
  // A file that cannot be read whole, or holds values that are not counters, is kept
  // aside under a recovery name: the next write must not silently replace years of counts.
  auto keepAside = [this](const std::string& why, const char* outcome) {
    std::string moveErr;
    const std::string to = files::MoveAside(file_, &moveErr);
    if (log_)
      log_->Error(file_ + ": cannot read the preferences (" + why + "); " + outcome +
                  (to.empty() ? "; it could not be moved aside (" + moveErr + ")" : "; the file was moved to " + to));
  };
  std::string err;
  auto text = files::Read(file_, &err, 1u << 20);
  if (!text) {
    keepAside(err, "starting with none");
    return;
  }
  auto j = nlohmann::json::parse(*text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    const std::string why = text->empty()      ? "the file is empty"
                            : j.is_discarded() ? "not valid JSON (truncated or damaged)"
                                               : std::string("expected a JSON object, got ") + j.type_name();
    keepAside(why, "starting with none");
    return;
  }
  std::string firstBad;
  for (auto it = j.begin(); it != j.end(); ++it) {
    // wrong types (a string, a fraction, a list) are damage as much as a wider integer
    // get<int>() would wrap 4294967297 to 1: a value outside int is damage, not a count
    const bool fits = it->is_number_unsigned() ? it->get<unsigned long long>() <= unsigned(INT_MAX)
                                               : it->is_number_integer() && it->get<long long>() >= INT_MIN &&
                                                     it->get<long long>() <= INT_MAX;
    if (fits) {
      values_[it.key()] = it->get<int>();
      continue;
    }
    const std::string what = "/" + it.key() + ": not an integer in -2147483648..2147483647";
    if (log_) log_->Warning(file_ + ": " + what + ", ignored");
    if (firstBad.empty()) firstBad = what;
  }
  if (!firstBad.empty()) keepAside(firstBad, "keeping its other values");
}

int Preferences::GetInt(const std::string& key, int def) const {
  auto it = values_.find(key);
  return it == values_.end() ? def : it->second;
}

void Preferences::SetInt(const std::string& key, int value) {
  values_[key] = value;
  Save();
}

void Preferences::AddInt(const std::string& key, int delta) {
  const long long sum = static_cast<long long>(GetInt(key)) + delta;
  SetInt(key, static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX)));
}

void Preferences::DeleteKey(const std::string& key) {
  if (values_.erase(key)) Save();
}

void Preferences::Save() {
  if (readOnly_) return;
  nlohmann::json j = nlohmann::json::object();
  for (auto& [k, v] : values_) j[k] = v;
  if (FileWriter* writer = findWriter_ ? findWriter_() : nullptr) {
    dirty_ = true;  // until the write lands
    writer->Write(file_, j.dump(), [this, n = ++saves_, alive = alive_](const FileWriter::Result& r) {
      if (!*alive) return;
      if (!r.ok) {
        dirty_ = true;
        if (log_) log_->Error("cannot save preferences: " + r.err);
      } else if (n == saves_) {
        dirty_ = false;
      }
    });
    return;
  }
  std::string err;
  dirty_ = !files::WriteAtomic(file_, j.dump(), &err);
  if (dirty_ && log_) log_->Error("cannot save preferences: " + err);
}

void Preferences::Flush() {
  FileWriter* writer = findWriter_ ? findWriter_() : nullptr;
  // outcomes first: a write that failed meanwhile is made again here
  if (writer) writer->Wait();
  if (dirty_) Save();
  if (writer) writer->Wait();
}

}  // namespace eng
