#pragma once
// Code-built audio content for the audio tests: clips, a two-group mixer and an audio
// manager object with its four source children.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/runtime.hpp"
#include "game/audio/audio_manager.hpp"
#include "game/audio/normal_audio_event.hpp"
#include "game/audio/random_audio_event.hpp"

namespace dichroma::test {

// A clip of `seconds` of silence at 8 kHz.
inline std::shared_ptr<eng::AudioClip> Clip(const std::string& name, float seconds = 2.0f) {
  return eng::AudioClip::FromPcm(name, std::vector<int16_t>(static_cast<size_t>(8000 * seconds), 0), 1, 8000);
}

inline std::shared_ptr<eng::AudioMixer> Mixer() {
  auto j = nlohmann::json::parse(R"({
    "groups": [{"name": "Master"}, {"name": "BGM", "parent": "Master"}, {"name": "SFX", "parent": "Master"}],
    "parameters": [{"name": "BGMVolume", "group": "BGM"}, {"name": "SFXVolume", "group": "SFX"}]})");
  std::string err;
  auto m = eng::AudioMixer::FromJson(j, "test mixer", &err);
  if (!m) throw std::runtime_error(err);
  return m;
}

inline std::shared_ptr<NormalAudioEvent> Normal(const std::string& clip) {
  auto e = std::make_shared<NormalAudioEvent>();
  e->_clips = {Clip(clip)};
  return e;
}

// An audio manager with events playing "music" (or the given music event), "jump",
// "switch", "dead", "collect", "spring", "click", "countdown", "go". The object is built inactive so its creation step
// sees the children and the authored fields.
inline AudioManager* MakeAudioManager(eng::Runtime& rt, std::shared_ptr<eng::AudioMixer> mixer,
                                      std::shared_ptr<AudioEvent> music = nullptr) {
  eng::Object* o = rt.CreateObject("AudioManager");
  o->SetActive(false);
  const char* groups[] = {"BGM", "SFX", "SFX", "SFX", "SFX", "SFX", "SFX", "SFX"};
  const char* names[] = {"BGM", "FX", "SWITCH", "DEAD", "COLLECT", "SPRING", "CLICK", "COUNTDOWN"};
  for (int i = 0; i < 8; ++i) {
    auto* s = rt.CreateObject(names[i], o)->AddComponent<eng::AudioSource>();
    s->mixer = mixer;
    s->outputGroup = groups[i];
    s->loop = i != 0;  // the wrong way round: creation must set them
  }
  auto* am = o->AddComponent<AudioManager>();
  am->AudioEvents = {music ? music : Normal("music"),
                     Normal("jump"),
                     Normal("switch"),
                     Normal("dead"),
                     Normal("collect"),
                     Normal("spring"),
                     Normal("click"),
                     Normal("countdown"),
                     Normal("go")};
  am->Mixer = std::move(mixer);
  o->SetActive(true);
  return am;
}

inline const std::vector<eng::AudioRecord>& History(eng::Runtime& rt) { return rt.Get<eng::AudioSystem>()->history(); }

}  // namespace dichroma::test
