#include "game/flow/player_data.hpp"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/core/file_writer.hpp"
#include "engine/core/files.hpp"
#include "engine/core/runtime.hpp"
#include "game/collect/collect_manager.hpp"
#include "game/flow/game_manager.hpp"
#include "game/flow/speed_controller.hpp"
#include "game/ui/setting.hpp"

namespace dichroma {

std::optional<PlayerData::Data> PlayerData::data;
std::string PlayerData::path;
std::string PlayerData::written;
std::string PlayerData::queued;
int PlayerData::generation = 0;

namespace {

// General decimal form with up to 7 significant digits ("10", "0.5"), as the log shows floats.
std::string General(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
  return buf;
}
const char* Bool(bool b) { return b ? "True" : "False"; }

template <class V>
std::string MapJson(const std::map<int, V>& m) {
  std::string s = "{";
  bool first = true;
  for (auto& [k, v] : m) {
    if (!first) s += ',';
    first = false;
    s += '"' + std::to_string(k) + "\":";
    if constexpr (std::is_same_v<V, float>) s += PlayerData::FloatText(v);
    else s += std::to_string(v);
  }
  return s + "}";
}

bool ReadInt(const nlohmann::json& v, int& out) {
  if (v.is_number_integer()) {
    const auto x = v.get<long long>();
    if (x < INT32_MIN || x > INT32_MAX) return false;
    out = static_cast<int>(x);
    return true;
  }
  if (v.is_number_float()) {  // 5.0 is still a whole number
    const double d = v.get<double>();
    if (d != std::floor(d) || d < INT32_MIN || d > INT32_MAX) return false;
    out = static_cast<int>(d);
    return true;
  }
  return false;
}

bool ReadFloat(const nlohmann::json& v, float& out) {
  if (!v.is_number()) return false;
  // 1e39 is a JSON number but no float: it would run the game at infinite speed
  out = v.get<float>();
  return std::isfinite(out);
}

bool ReadKey(const std::string& k, int& out) {
  const char* b = k.data();
  const char* e = b + k.size();
  auto [p, ec] = std::from_chars(b, e, out);
  return ec == std::errc() && p == e && !k.empty();
}

}  // namespace

std::string PlayerData::FloatText(float v) {
  if (!std::isfinite(v)) return "0.0";
  char buf[48];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
  std::string s(buf, p);
  if (s.find_first_of(".e") == std::string::npos) return s + ".0";
  if (const size_t e = s.find('e'); e != std::string::npos && s.find('.') == std::string::npos) s.insert(e, ".0");
  return s;
}

std::string PlayerData::Data::ToString() const {
  std::string s;
  s += "deathCount: " + std::to_string(deathCount);
  s += std::string(", endlessActive: ") + Bool(endlessActive);
  s += ", currentSpeed: " + General(currentSpeed);
  s += ", currentLevel: " + std::to_string(currentLevel);
  s += ", currentModuel: " + std::to_string(currentModuel);
  s += ", currentSeed: " + std::to_string(currentSeed);
  s += ", CollectionCount: System.Collections.Generic.Dictionary`2[System.Int32,System.Int32]";
  s += ", TotalCollections: " + std::to_string(TotalCollections);
  s += std::string(", SFX: ") + Bool(SFX);
  s += std::string(", BGM: ") + Bool(BGM);
  s += ", SFXVolume: " + General(SFXVolume);
  s += ", BGMVolume: " + General(BGMVolume);
  s += ", Evaluation: System.Collections.Generic.Dictionary`2[System.Int32,System.Single]";
  return s;
}

std::string PlayerData::ToJson(const Data& d) {
  std::string s = "{";
  s += "\"deathCount\":" + std::to_string(d.deathCount);
  s += std::string(",\"endlessActive\":") + (d.endlessActive ? "true" : "false");
  s += ",\"currentSpeed\":" + FloatText(d.currentSpeed);
  s += ",\"currentLevel\":" + std::to_string(d.currentLevel);
  s += ",\"currentModuel\":" + std::to_string(d.currentModuel);
  s += ",\"currentSeed\":" + std::to_string(d.currentSeed);
  s += ",\"CollectionCount\":" + MapJson(d.CollectionCount);
  s += ",\"TotalCollections\":" + std::to_string(d.TotalCollections);
  s += std::string(",\"SFX\":") + (d.SFX ? "true" : "false");
  s += std::string(",\"BGM\":") + (d.BGM ? "true" : "false");
  s += ",\"SFXVolume\":" + FloatText(d.SFXVolume);
  s += ",\"BGMVolume\":" + FloatText(d.BGMVolume);
  s += ",\"Evaluation\":" + MapJson(d.Evaluation);
  return s + "}";
}

bool PlayerData::FromJson(const std::string& text, Data& out, std::string& err, std::vector<std::string>* unknown) {
  auto j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    err = text.empty() ? "empty file" : "not valid JSON (truncated or damaged)";
    return false;
  }
  if (!j.is_object()) {
    err = std::string("expected a JSON object, got ") + j.type_name();
    return false;
  }
  Data d = out;
  auto bad = [&](const char* member, const char* want) {
    err = std::string("/") + member + ": expected " + want;
    return false;
  };
  auto intField = [&](const char* name, int& f) {
    auto it = j.find(name);
    return it == j.end() || ReadInt(*it, f) || bad(name, "an integer");
  };
  auto floatField = [&](const char* name, float& f) {
    auto it = j.find(name);
    return it == j.end() || ReadFloat(*it, f) || bad(name, "a number");
  };
  auto boolField = [&](const char* name, bool& f) {
    auto it = j.find(name);
    if (it == j.end()) return true;
    if (!it->is_boolean()) return bad(name, "true or false");
    f = it->get<bool>();
    return true;
  };
  auto mapField = [&](const char* name, auto& m) {
    auto it = j.find(name);
    if (it == j.end() || it->is_null()) return true;
    if (!it->is_object()) return bad(name, "an object");
    for (auto e = it->begin(); e != it->end(); ++e) {
      int key;
      if (!ReadKey(e.key(), key)) {
        err = std::string("/") + name + ": key \"" + e.key() + "\" is not a whole number";
        return false;
      }
      typename std::decay_t<decltype(m)>::mapped_type v{};
      bool ok;
      if constexpr (std::is_same_v<decltype(v), float>) ok = ReadFloat(e.value(), v);
      else ok = ReadInt(e.value(), v);
      if (!ok) {
        err = std::string("/") + name + "/" + e.key() + ": expected a number";
        return false;
      }
      m[key] = v;
    }
    return true;
  };
  if (!(intField("deathCount", d.deathCount) && boolField("endlessActive", d.endlessActive) &&
        floatField("currentSpeed", d.currentSpeed) && intField("currentLevel", d.currentLevel) &&
        intField("currentModuel", d.currentModuel) && intField("currentSeed", d.currentSeed) &&
        mapField("CollectionCount", d.CollectionCount) && intField("TotalCollections", d.TotalCollections) &&
        boolField("SFX", d.SFX) && boolField("BGM", d.BGM) && floatField("SFXVolume", d.SFXVolume) &&
        floatField("BGMVolume", d.BGMVolume) && mapField("Evaluation", d.Evaluation)))
    return false;
  if (unknown) {
    static const char* const kMembers[] = {"deathCount",    "endlessActive", "currentSpeed",    "currentLevel",
                                           "currentModuel", "currentSeed",   "CollectionCount", "TotalCollections",
                                           "SFX",           "BGM",           "SFXVolume",       "BGMVolume",
                                           "Evaluation"};
    for (auto it = j.begin(); it != j.end(); ++it)
      if (std::find(std::begin(kMembers), std::end(kMembers), it.key()) == std::end(kMembers))
        unknown->push_back(it.key());
  }
  out = std::move(d);
  return true;
}

std::vector<std::string> PlayerData::BringIntoRange(Data& d, int sceneCount) {
  std::vector<std::string> said;
  auto tell = [&](const std::string& member, const std::string& value, const std::string& now) {
    said.push_back("/" + member + ": " + value + " is out of range; " + now);
  };
  auto atLeastZero = [&](const char* member, int& v) {
    if (v >= 0) return;
    tell(member, std::to_string(v), "using 0");
    v = 0;
  };
  atLeastZero("deathCount", d.deathCount);
  atLeastZero("currentModuel", d.currentModuel);
  atLeastZero("TotalCollections", d.TotalCollections);
  atLeastZero("currentLevel", d.currentLevel);
  // the highest level a record can name is the last scene of the build ("continue" keeps
  // the endless mode behind its lock on its own)
  const int lastLevel = sceneCount >= 1 ? sceneCount - 1 : INT_MAX;
  if (d.currentLevel > lastLevel) {
    tell("currentLevel", std::to_string(d.currentLevel), "using " + std::to_string(lastLevel));
    d.currentLevel = lastLevel;
  }
  // a stored speed outside what any speed list holds: 1e-30 stands still, 1000 dies at once
  if (!(d.currentSpeed == 0 || (d.currentSpeed >= kMinStoredSpeed && d.currentSpeed <= kMaxStoredSpeed))) {
    tell("currentSpeed", General(d.currentSpeed), "using the first speed of the list");
    d.currentSpeed = 0;
  }
  auto volume = [&](const char* member, float& v) {
    if (std::isfinite(v) && v >= kMinVolume && v <= kMaxVolume) return;
    const float now = std::isfinite(v) ? std::clamp(v, kMinVolume, kMaxVolume) : 0.0f;
    tell(member, General(v), "using " + General(now));
    v = now;
  };
  volume("SFXVolume", d.SFXVolume);
  volume("BGMVolume", d.BGMVolume);
  // keys are build indices of levels (the menu is 0 and has none)
  auto levelKey = [&](int k) { return k >= 1 && k < (sceneCount > 0 ? sceneCount : INT_MAX); };
  for (auto it = d.Evaluation.begin(); it != d.Evaluation.end();) {
    const std::string member = "Evaluation/" + std::to_string(it->first);
    if (!levelKey(it->first)) {
      said.push_back("/" + member + ": no level has this index; dropped");
      it = d.Evaluation.erase(it);
    } else if (!(it->second >= 0 && it->second <= kMaxStoredSpeed)) {
      said.push_back("/" + member + ": " + General(it->second) + " is not a speed; dropped");
      it = d.Evaluation.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = d.CollectionCount.begin(); it != d.CollectionCount.end();) {
    const std::string member = "CollectionCount/" + std::to_string(it->first);
    if (!levelKey(it->first)) {
      said.push_back("/" + member + ": no level has this index; dropped");
      it = d.CollectionCount.erase(it);
      continue;
    }
    if (it->second < 0) {
      tell(member, std::to_string(it->second), "using 0");
      it->second = 0;
    }
    ++it;
  }
  return said;
}

const std::string& PlayerData::Path() {
  if (path.empty()) path = eng::files::Join(eng::Runtime::Current().dataDir(), kFileName);
  return path;
}

void PlayerData::Reset() {
  data.reset();
  path.clear();
  written.clear();
  queued.clear();
  ++generation;
}

PlayerData::Data& PlayerData::TempData() {
  if (!data) {
    data = Data{};
    LoadData();
    // bring a settings panel of this scene (inactive ones too) and the audio in line
    if (auto* rt = eng::Runtime::CurrentOrNull())
      if (auto* s = rt->FindObjectOfType<Setting>(true)) s->Init();
  }
  return *data;
}

void PlayerData::LoadData() {
  if (!data) data = Data{};
  ReadFile();
  // what the file says from here on: with no file (or an unreadable one moved aside) the
  // record in memory, so an untouched new record is never flushed into a file
  written = queued = ToJson(*data);
}

void PlayerData::ReadFile() {
  auto& rt = eng::Runtime::Current();
  const std::string& p = Path();
  // temporary files of saves cut short by a crash: the file itself is whole (old or new)
  eng::files::RemoveLeftoverTemps(p);
  if (!eng::files::Exists(p)) return;
  std::string err;
  auto text = eng::files::Read(p, &err, kMaxFileBytes);
  Data loaded = *data;
  std::vector<std::string> unknown;
  if (!text || !FromJson(*text, loaded, err, &unknown)) {
    // keep the defaults, and keep the player's file for recovery: the next save
    // must not silently overwrite it
    std::string moveErr;
    const std::string aside = eng::files::MoveAside(p, &moveErr);
    rt.log().Error(p + ": the save file cannot be read (" + err + "); starting from a new record" +
                   (aside.empty() ? "; it could not be moved aside (" + moveErr + ")"
                                  : "; the unreadable file was moved to " + aside));
    return;
  }
  // a save of a newer build, or edited by hand: kept out of the record, but said
  for (const auto& k : unknown) rt.log().Warning(p + ": /" + k + ": unknown member of the save file, ignored");
  for (const auto& w : BringIntoRange(loaded, rt.scenes().sceneCountInBuildSettings())) rt.log().Warning(p + ": " + w);
  *data = std::move(loaded);
  rt.log().Message("存档信息:" + data->ToString());
}

void PlayerData::SaveData() {
  auto& rt = eng::Runtime::Current();
  const std::string& p = Path();
  std::string text = ToJson(TempData());
  if (rt.options().readOnlyData) {
    // another copy of the game owns the folder; its progress must not be overwritten
    written = queued = std::move(text);
    return;
  }
  auto* writer = rt.Get<eng::FileWriter>();
  // a first save still on its way counts: the file exists once it lands
  const bool exists = eng::files::Exists(p) || (writer && writer->Pending(p));
  rt.log().Message(std::string("保存数据") + (exists ? "True" : "False"));
  queued = text;
  if (!writer) {
    std::string err;
    const bool ok = eng::files::WriteAtomic(p, text, &err);
    Written(generation, ok, err, text);
    return;
  }
  // the frame only serialises (a few µs); the write and its fsync (6-19 ms) are the
  // writer thread's
  writer->Write(p, text,
                [gen = generation, text](const eng::FileWriter::Result& r) { Written(gen, r.ok, r.err, text); });
}

void PlayerData::Written(int gen, bool ok, const std::string& err, const std::string& text) {
  if (gen != generation) return;  // a record forgotten since (a new data folder)
  if (ok) {
    written = text;
    return;
  }
  // the atomic write left the last good file in place; a flush tries this record again
  eng::Runtime::Current().log().Error("保存数据失败: " + err);
  if (queued == text) queued = written;
}

void PlayerData::Flush() {
  eng::Runtime* rt = eng::Runtime::CurrentOrNull();
  if (!rt) return;
  auto* writer = rt->Get<eng::FileWriter>();
  // outcomes first: a save that failed meanwhile is written again here
  if (writer) writer->Wait();
  if (data && ToJson(*data) != queued) SaveData();
  if (writer) writer->Wait();
}

void PlayerData::AddDeathCount() {
  int& n = TempData().deathCount;
  if (n < INT_MAX) n += 1;
  SaveData();
}

void PlayerData::SaveCurrentSpeed(float speed) {
  TempData().currentSpeed = speed;
  SaveData();
}

void PlayerData::SaveCurrentLevel(int index) {
  auto& d = TempData();
  d.currentLevel = std::max(d.currentLevel, index);
}

void PlayerData::SaveCurrentModuel(int index) {
  TempData().currentModuel = index;
  SaveData();
}

void PlayerData::SaveCurrentSeed(int seed) {
  TempData().currentSeed = seed;
  SaveData();
}

void PlayerData::SaveAssess(int index, float speed) {
  auto& e = TempData().Evaluation;
  auto it = e.find(index);
  if (it == e.end()) e[index] = speed;
  else it->second = std::max(it->second, speed);
}

void PlayerData::SaveSetting(bool SFX, bool BGM, float SFXVolume, float BGMVolume) {
  auto& d = TempData();
  d.SFX = SFX;
  d.BGM = BGM;
  d.SFXVolume = SFXVolume;
  d.BGMVolume = BGMVolume;
  SaveData();
}

void PlayerData::SaveCollectionCounts(int count) {
  auto& d = TempData();
  const int k = eng::Runtime::Current().scenes().activeScene().buildIndex();
  d.CollectionCount[k] += count;
  d.TotalCollections += count;
  SaveData();
  CollectManager::Instance()->Clear();
}

void PlayerData::Completed() {
  const int k = eng::Runtime::Current().scenes().activeScene().buildIndex();
  const float s = SpeedController::Instance()->StableSpeed();
  CollectManager* collect = CollectManager::Instance();
  const int before = collect->CollectedCount();
  collect->Settle();
  SaveCurrentLevel(k);
  SaveCurrentModuel(0);
  SaveCurrentSpeed(s);
  SaveAssess(k, s);
  // The running count started from the saved total, so storing all of it would count
  // every earlier level again: store what this level added.
  SaveCollectionCounts(collect->CollectedCount() - before);
  SaveCurrentSeed(GameManager::Instance()->CurrentSeed);
}

// Saved at once: a player who closes the game right after the final level keeps the unlock.
void PlayerData::ActiveEndless() {
  TempData().endlessActive = true;
  SaveData();
}

}  // namespace dichroma
