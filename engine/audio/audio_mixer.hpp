#pragma once
// A tree of mixer groups with volumes in decibels, and named float parameters exposed to
// code, each bound to one group's volume ("SFXVolume" -> group "SFX"). Sources routed to a
// group play at the product of the linear gains along the group's chain to the root.
//
// File (JSON):
//   { "updateMode": "UnscaledTime",
//     "groups": [ {"name": "Master"},
//                 {"name": "BGM", "parent": "Master", "volume": 0},
//                 {"name": "SFX", "parent": "Master"} ],
//     "parameters": [ {"name": "BGMVolume", "group": "BGM", "value": 0},
//                     {"name": "SFXVolume", "group": "SFX"} ] }
#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/asset.hpp"

namespace eng {

class AudioMixer : public Asset {
 public:
  // Normal follows game time (stops with time scale 0); UnscaledTime follows real time.
  // Only timed mixer work (transitions) depends on it; levels apply at once either way.
  enum class UpdateMode { Normal, UnscaledTime };

  struct Group {
    std::string name;
    int parent = -1;     // index in groups(), -1 for a root
    float volumeDb = 0;  // own volume, dB
  };
  struct Parameter {
    std::string name;
    int group = -1;       // group whose volume it drives
    float defaultDb = 0;  // value before any SetFloat, and after ClearFloat
    float valueDb = 0;
  };

  // Below this a level counts as silence (gain 0), as mixing desks show -80 dB.
  static constexpr float kSilentDb = -80.0f;
  static float DbToGain(float dB);

  // nullptr and err ("file: /json/pointer: reason") when the description is bad.
  static std::shared_ptr<AudioMixer> FromJson(const nlohmann::json& j, const std::string& file,
                                              std::string* err = nullptr);
  static std::shared_ptr<AudioMixer> FromFile(const std::string& path, std::string* err = nullptr);

  // Set an exposed parameter (dB) and so its group's volume. False, with a warning in the
  // current runtime's log, when the mixer exposes no such name.
  bool SetFloat(const std::string& name, float dB);
  // Current value of an exposed parameter; false when unknown (out untouched).
  bool GetFloat(const std::string& name, float& out) const;
  // Back to the authored default.
  bool ClearFloat(const std::string& name);

  int FindGroup(const std::string& name) const;
  // Linear gain of a group through its chain (1 for -1, i.e. the master output).
  float GroupGain(int group) const;
  float GroupGain(const std::string& name) const { return GroupGain(FindGroup(name)); }

  const std::vector<Group>& groups() const { return groups_; }
  const std::vector<Parameter>& parameters() const { return params_; }
  // Bumped on every level change (SetFloat, ClearFloat): a cheap test for caches.
  uint64_t version() const { return version_; }

  UpdateMode updateMode = UpdateMode::Normal;
  std::string file;

 private:
  Parameter* FindParam(const std::string& name);
  const Parameter* FindParam(const std::string& name) const;
  std::vector<Group> groups_;
  std::vector<Parameter> params_;
  uint64_t version_ = 1;
};

}  // namespace eng
