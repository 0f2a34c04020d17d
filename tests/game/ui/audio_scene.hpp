/*
 * Puts audio objects into a runtime for the menu and settings tests and reads back what the game
 * did with them. The two Build functions are meant to be called from a scene builder, so the
 * objects belong to the scene being loaded. MixerValue goes through the live AudioManager
 * instance, so a scene with a manager must be loaded first. CountRecords needs just the runtime's
 * audio system.
 */
#pragma once
// An audio manager with its four sources, one short clip per event, and a mixer that
// exposes "SFXVolume" and "BGMVolume"; and a settings panel with its four controls.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/runtime.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/toggle.hpp"
#include "game/audio/audio_manager.hpp"
#include "game/audio/normal_audio_event.hpp"
#include "game/ui/setting.hpp"

namespace dichroma::test {

inline std::shared_ptr<eng::AudioMixer> TestMixer() {
  return eng::AudioMixer::FromJson(nlohmann::json::parse(R"({"groups": [{"name": "Master"},
      {"name": "BGM", "parent": "Master"}, {"name": "SFX", "parent": "Master"}],
      "parameters": [{"name": "BGMVolume", "group": "BGM"}, {"name": "SFXVolume", "group": "SFX"}]})"),
                                   "test mixer");
}

inline AudioManager* BuildAudioManager(eng::Runtime& rt) {
  eng::Object* o = rt.CreateObject("AudioManager");
  const char* children[] = {"BGM", "FX", "SWITCH", "DEAD"};
  const char* clips[] = {"music", "jump", "switch", "dead"};
  auto* am = o->AddComponent<AudioManager>();
  am->Mixer = TestMixer();
  // children and clips are paired by index, and the bound 4 has to match the length of both.
  for (int i = 0; i < 4; ++i) {
    rt.CreateObject(children[i], o)->AddComponent<eng::AudioSource>();
    auto ev = std::make_shared<NormalAudioEvent>();
    // 4410 samples at 44100 Hz in one channel make 0.1 s of silence.
    ev->_clips.push_back(eng::AudioClip::FromPcm(clips[i], std::vector<int16_t>(4410, 0), 1, 44100));
    am->AudioEvents.push_back(ev);
  }
  return am;
}

// Settings panel "Setting" with Audio/{SFX, BGM} switches and Audio/{SFXVolume,
// BGMVolume} sliders from -40 to 20.
inline eng::Object* BuildSettingPanel(eng::Runtime& rt, eng::Object* parent, bool active) {
  eng::Object* p = rt.CreateObject("Setting", parent);
  p->SetActive(active);
  eng::Object* audio = rt.CreateObject("Audio", p);
  rt.CreateObject("SFX", audio)->AddComponent<eng::Toggle>();
  rt.CreateObject("BGM", audio)->AddComponent<eng::Toggle>();
  for (const char* n : {"SFXVolume", "BGMVolume"}) {
    auto* s = rt.CreateObject(n, audio)->AddComponent<eng::Slider>();
    s->minValue = -40;
    s->maxValue = 20;
  }
  // Added last, so the four controls already stand under Audio when the component is created.
  p->AddComponent<Setting>();
  return p;
}

inline float MixerValue(const std::string& name) {
  // Lies outside the sliders' -40 to 20, so a level that GetFloat did not write cannot pass for a
  // real one.
  float v = -999;
  AudioManager::Instance()->Mixer->GetFloat(name, v);
  return v;
}

inline size_t CountRecords(eng::Runtime& rt, eng::AudioRecord::Kind kind, const std::string& source) {
  size_t n = 0;
  // Counts from the start of the kept history, so a test after one step's effect takes the count
  // before it and compares the difference.
  for (const auto& r : rt.Get<eng::AudioSystem>()->history())
    if (r.kind == kind && r.source == source) ++n;
  return n;
}

}  // namespace dichroma::test
