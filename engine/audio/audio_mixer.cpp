/*
 * Builds a tree of volume groups from JSON and answers how loud a group is once its ancestors are
 * counted in. FromFile parses the text and hands it to FromJson, which checks everything and
 * returns a mixer only when the whole description is good. Groups refer to their parents, and
 * parameters to their groups, by index. A parameter's value and its group's volume are kept in
 * step by SetFloat and ClearFloat, which also raise the version. GroupGain computes from the
 * groups' volumes at each call, so a change is heard in the next result.
 */
#include "engine/audio/audio_mixer.hpp"

#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>

#include "engine/core/files.hpp"
#include "engine/core/runtime.hpp"

namespace eng {

namespace {

using nlohmann::json;

// Returns nullptr so that a caller can report and leave in one statement. An empty ptr means the
// document's root and is shown as "/".
std::shared_ptr<AudioMixer> Bad(std::string* err, const std::string& file, const std::string& ptr,
                                const std::string& why) {
  std::string msg = "AudioMixer: " + file + ": " + (ptr.empty() ? "/" : ptr) + ": " + why;
  if (err) *err = msg;
  else if (auto* rt = Runtime::CurrentOrNull()) rt->log().Error(msg);
  return nullptr;
}

// Optional number member in dB; false with a reason when present but not a number.
bool ReadDb(const json& obj, const char* key, float& out, std::string& why) {
  auto it = obj.find(key);
  // A missing member is fine and leaves out as it was, so the caller sets the default beforehand.
  if (it == obj.end()) return true;
  if (!it->is_number()) {
    why = std::string("expected a number of decibels, got ") + it->type_name();
    return false;
  }
  out = it->get<float>();
  return true;
}

// Every member of obj is one of `known` or a comment ("_..."); "" or the first other one.
std::string UnknownMember(const json& obj, std::initializer_list<const char*> known) {
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    const std::string& k = it.key();
    if (!k.empty() && k[0] == '_') continue;
    bool ok = false;
    for (const char* n : known) ok = ok || k == n;
    if (!ok) return k;
  }
  return "";
}

}  // namespace

float AudioMixer::DbToGain(float dB) {
  // The limit itself is silent. Above it 20 dB is a factor of ten: 0 dB gives 1 and -20 dB gives
  // 0.1.
  if (dB <= kSilentDb) return 0.0f;
  return std::pow(10.0f, dB / 20.0f);
}

std::shared_ptr<AudioMixer> AudioMixer::FromJson(const json& j, const std::string& file, std::string* err) {
  if (!j.is_object()) return Bad(err, file, "", "expected an object");
  // a misspelt member would be ignored without a word
  auto unknown = [&](const json& obj, const std::string& ptr, std::initializer_list<const char*> known) {
    // Reports the first unknown member and returns true, in which case the caller must give up.
    const std::string k = UnknownMember(obj, known);
    if (!k.empty()) Bad(err, file, ptr + "/" + k, "unknown member \"" + k + "\"");
    return !k.empty();
  };
  if (unknown(j, "", {"updateMode", "groups", "parameters"})) return nullptr;
  auto mixer = std::make_shared<AudioMixer>();
  mixer->file = file;

  if (auto it = j.find("updateMode"); it != j.end()) {
    // "GameTime" is accepted as another word for Normal, which is also the mode when the member is
    // absent.
    if (*it == "Normal" || *it == "GameTime") mixer->updateMode = UpdateMode::Normal;
    else if (*it == "UnscaledTime") mixer->updateMode = UpdateMode::UnscaledTime;
    else return Bad(err, file, "/updateMode", "expected \"Normal\" or \"UnscaledTime\"");
  }

  auto groups = j.find("groups");
  if (groups == j.end() || !groups->is_array() || groups->empty())
    return Bad(err, file, "/groups", "expected a non-empty array of groups");
  // names first, so a group may name a parent listed after it
  for (size_t i = 0; i < groups->size(); ++i) {
    const json& g = (*groups)[i];
    const std::string ptr = "/groups/" + std::to_string(i);
    if (!g.is_object() || !g.contains("name") || !g["name"].is_string() || g["name"].get<std::string>().empty())
      return Bad(err, file, ptr + "/name", "each group needs a non-empty \"name\" string");
    if (unknown(g, ptr, {"name", "parent", "volume"})) return nullptr;
    Group grp;
    grp.name = g["name"].get<std::string>();
    // Lookup by name returns the first match, so a second group of the same name could never be
    // reached.
    if (mixer->FindGroup(grp.name) >= 0) return Bad(err, file, ptr + "/name", "duplicate group \"" + grp.name + "\"");
    std::string why;
    if (!ReadDb(g, "volume", grp.volumeDb, why)) return Bad(err, file, ptr + "/volume", why);
    // Each entry adds one group or ends the load, so a group's index equals its place in the JSON
    // array. The parent pass below relies on that.
    mixer->groups_.push_back(std::move(grp));
  }
  for (size_t i = 0; i < groups->size(); ++i) {
    const json& g = (*groups)[i];
    auto p = g.find("parent");
    // A null parent means the same as none: the group stays a root.
    if (p == g.end() || p->is_null()) continue;
    const std::string ptr = "/groups/" + std::to_string(i) + "/parent";
    if (!p->is_string()) return Bad(err, file, ptr, "expected a group name");
    int parent = mixer->FindGroup(p->get<std::string>());
    if (parent < 0) return Bad(err, file, ptr, "unknown group \"" + p->get<std::string>() + "\"");
    mixer->groups_[i].parent = parent;
  }
  // a chain longer than the group count loops
  for (size_t i = 0; i < mixer->groups_.size(); ++i) {
    // Without loops a chain visits each group at most once. With two groups that name each other,
    // the third step exceeds the count of 2 and the file is refused. GroupGain has no such guard
    // and would never return on a loop.
    size_t steps = 0;
    for (int g = static_cast<int>(i); g >= 0; g = mixer->groups_[static_cast<size_t>(g)].parent)
      if (++steps > mixer->groups_.size())
        return Bad(err, file, "/groups/" + std::to_string(i) + "/parent",
                   "group \"" + mixer->groups_[i].name + "\" is its own ancestor");
  }

  if (auto params = j.find("parameters"); params != j.end()) {
    if (!params->is_array()) return Bad(err, file, "/parameters", "expected an array");
    for (size_t i = 0; i < params->size(); ++i) {
      const json& p = (*params)[i];
      const std::string ptr = "/parameters/" + std::to_string(i);
      if (!p.is_object() || !p.contains("name") || !p["name"].is_string())
        return Bad(err, file, ptr + "/name", "each parameter needs a \"name\" string");
      if (unknown(p, ptr, {"name", "group", "value"})) return nullptr;
      Parameter prm;
      prm.name = p["name"].get<std::string>();
      if (mixer->FindParam(prm.name)) return Bad(err, file, ptr + "/name", "duplicate parameter \"" + prm.name + "\"");
      if (!p.contains("group") || !p["group"].is_string())
        return Bad(err, file, ptr + "/group", "expected the name of the group it drives");
      prm.group = mixer->FindGroup(p["group"].get<std::string>());
      if (prm.group < 0)
        return Bad(err, file, ptr + "/group", "unknown group \"" + p["group"].get<std::string>() + "\"");
      // without a value the parameter starts at its group's authored volume
      prm.defaultDb = mixer->groups_[static_cast<size_t>(prm.group)].volumeDb;
      std::string why;
      if (!ReadDb(p, "value", prm.defaultDb, why)) return Bad(err, file, ptr + "/value", why);
      prm.valueDb = prm.defaultDb;
      // The parameter's value replaces the group's own volume: a group at -5 with a parameter
      // value of -10 starts at -10. A later parameter on the same group that has no value then
      // takes -10 as its default.
      mixer->groups_[static_cast<size_t>(prm.group)].volumeDb = prm.defaultDb;
      mixer->params_.push_back(std::move(prm));
    }
  }
  return mixer;
}

std::shared_ptr<AudioMixer> AudioMixer::FromFile(const std::string& path, std::string* err) {
  std::string why;
  auto text = files::Read(path, &why);
  if (!text) return Bad(err, path, "", "cannot read: " + why);
  // The false turns exceptions off, so bad text comes back as a discarded value, tested on the
  // next line.
  json j = json::parse(*text, nullptr, false);
  if (j.is_discarded()) return Bad(err, path, "", "not valid JSON (truncated or damaged)");
  return FromJson(j, path, err);
}

// The pointer goes into params_ and is valid until that vector grows, which happens while FromJson
// is loading.
AudioMixer::Parameter* AudioMixer::FindParam(const std::string& name) {
  for (auto& p : params_)
    if (p.name == name) return &p;
  return nullptr;
}

const AudioMixer::Parameter* AudioMixer::FindParam(const std::string& name) const {
  for (auto& p : params_)
    if (p.name == name) return &p;
  return nullptr;
}

bool AudioMixer::SetFloat(const std::string& name, float dB) {
  Parameter* p = FindParam(name);
  // A NaN would pass the silence test in DbToGain and spread through every product it enters, so
  // non-finite values are refused before anything changes.
  if (!p || !std::isfinite(dB)) {
    if (auto* rt = Runtime::CurrentOrNull())
      rt->log().Warning("AudioMixer: " + (file.empty() ? address : file) +
                        (p ? ": non-finite value for \"" : ": no exposed parameter \"") + name + "\"");
    return false;
  }
  // The parameter and the group must change together, since GetFloat reads the first and GroupGain
  // the second. The version rises even when dB equals the old value.
  p->valueDb = dB;
  groups_[static_cast<size_t>(p->group)].volumeDb = dB;
  ++version_;
  return true;
}

bool AudioMixer::GetFloat(const std::string& name, float& out) const {
  const Parameter* p = FindParam(name);
  if (!p) return false;
  out = p->valueDb;
  return true;
}

// Puts back the value from loading, in both places, as SetFloat does. An unknown name gives false
// without a warning.
bool AudioMixer::ClearFloat(const std::string& name) {
  Parameter* p = FindParam(name);
  if (!p) return false;
  p->valueDb = p->defaultDb;
  groups_[static_cast<size_t>(p->group)].volumeDb = p->defaultDb;
  ++version_;
  return true;
}

// The -1 for an unknown name passes straight into GroupGain, which then gives 1, so a source with
// a misspelt group plays at full level.
int AudioMixer::FindGroup(const std::string& name) const {
  for (size_t i = 0; i < groups_.size(); ++i)
    if (groups_[i].name == name) return static_cast<int>(i);
  return -1;
}

float AudioMixer::GroupGain(int group) const {
  float gain = 1.0f;
  // Multiplies from the group up to its root. With SFX at -6 dB under Master at -20 dB the gain is
  // about 0.501 x 0.1 = 0.05. One silent group makes the product 0 for everything below it, and an
  // index out of range skips the loop and gives 1.
  for (int g = group; g >= 0 && g < static_cast<int>(groups_.size()); g = groups_[static_cast<size_t>(g)].parent)
    gain *= DbToGain(groups_[static_cast<size_t>(g)].volumeDb);
  return gain;
}

}  // namespace eng
