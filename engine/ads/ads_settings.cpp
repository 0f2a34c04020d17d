/*
 * Builds the ad settings by laying the content folder's ads.json and then the data folder's over
 * the defaults, so the later file wins key by key. ApplyFile first checks the file as a whole: if
 * it can't be read, isn't valid JSON or isn't an object, the settings stay as they were. After
 * that each key stands alone, and a wrong value is logged while the former one remains.
 */
#include "engine/ads/ads_settings.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/files.hpp"
#include "engine/core/json_text.hpp"
#include "engine/core/log.hpp"

namespace eng {

bool AdsSettings::ApplyFile(const std::string& path, Log& log) {
  using nlohmann::json;
  // A missing file counts as success, because both files are optional.
  if (!files::Exists(path)) return true;
  std::string err;
  auto text = files::Read(path, &err, 1u << 20);
  if (!text) {
    log.Error("ads settings " + path + ": cannot read: " + err);
    return false;
  }
  // With exceptions turned off, bad input comes back as a discarded value, tested next.
  json doc = json::parse(*text, nullptr, false);
  if (doc.is_discarded()) {
    log.Error("ads settings " + path + ": not valid JSON (" + JsonSyntaxProblem(*text) + ")");
    return false;
  }
  if (!doc.is_object()) {
    log.Error("ads settings " + path + ": expected a JSON object of settings, got " + doc.type_name());
    return false;
  }
  auto fault = [&](const std::string& key, const std::string& what) {
    log.Error("ads settings " + path + ": /" + key + ": " + what);
  };
  auto readBool = [&](const std::string& key, const json& v, bool& out) {
    if (v.is_boolean()) out = v.get<bool>();
    else fault(key, "expected true or false");
  };
  // With positive false, 0 passes, so a load may be due at once; the countdown must be above 0. A
  // number in quotes is refused.
  auto readSeconds = [&](const std::string& key, const json& v, double& out, bool positive) {
    if (v.is_number() && (positive ? v.get<double>() > 0 : v.get<double>() >= 0)) out = v.get<double>();
    else fault(key, positive ? "expected a number of seconds above 0" : "expected a number of seconds, 0 or more");
  };
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const std::string& k = it.key();
    const json& v = it.value();
    if (k == "gameId") {
      if (v.is_string()) gameId = v.get<std::string>();
      else fault(k, "expected a string");
    } else if (k == "testMode") {
      readBool(k, v, testMode);
    } else if (k == "loadDelaySeconds") {
      readSeconds(k, v, loadDelaySeconds, false);
    } else if (k == "countdownSeconds") {
      readSeconds(k, v, countdownSeconds, true);
    } else if (k == "failLoad") {
      readBool(k, v, failLoad);
    } else if (k == "failShow") {
      readBool(k, v, failShow);
    } else if (k == "scriptedResult") {
      // Null and "" both clear the script, which lets the data folder's file undo one set by the
      // content folder's. Other non-strings become "?", which matches no name and ends in the
      // fault.
      const std::string s = v.is_string() ? v.get<std::string>() : (v.is_null() ? "" : "?");
      if (s.empty()) scriptedResult.reset();
      else if (s == "finished") scriptedResult = ShowResult::Finished;
      else if (s == "skipped") scriptedResult = ShowResult::Skipped;
      else if (s == "failed") scriptedResult = ShowResult::Failed;
      else fault(k, "expected \"finished\", \"skipped\", \"failed\" or \"\"");
    } else if (k == "scriptedAfterCountdown") {
      readBool(k, v, scriptedAfterCountdown);
    } else if (k == "autoReload") {
      readBool(k, v, autoReload);
    } else {
      log.Warning("ads settings " + path + ": /" + k + ": unknown setting, ignored");
    }
  }
  // Still true when single keys were refused or unknown; false means the whole file was unusable.
  return true;
}

AdsSettings AdsSettings::Load(const std::string& contentDir, const std::string& dataDir, Log& log) {
  // The results are not checked: after an unusable content file, the data file is still applied
  // over the defaults. An empty folder name skips its file.
  AdsSettings s;
  if (!contentDir.empty()) s.ApplyFile(files::Join(contentDir, "ads.json"), log);
  if (!dataDir.empty()) s.ApplyFile(files::Join(dataDir, "ads.json"), log);
  return s;
}

}  // namespace eng
