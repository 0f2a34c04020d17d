/*
 * Makes the audio classes known to the type registry, so that authored data can fill their clips,
 * ranges, mixer and switches by field name, and adds the audio part of the state summary. The
 * ranges of a random event are checked after its fields are loaded. The summary writer looks up
 * the manager when it runs, not when it is registered.
 */
#include "game/audio/audio_types.hpp"

#include "engine/core/registry.hpp"
#include "engine/core/registry_fields.hpp"
#include "engine/core/runtime.hpp"
#include "engine/platform/state_report.hpp"
#include "game/audio/audio_event.hpp"
#include "game/audio/audio_manager.hpp"
#include "game/audio/normal_audio_event.hpp"
#include "game/audio/random_audio_event.hpp"

namespace dichroma {

namespace {
using ClipList = std::vector<std::shared_ptr<eng::AudioClip>>;

// Keeps both values of an authored range inside the attribute's bounds.
void CheckRange(const RangedFloat& r, const char* field, const std::string& address) {
  const auto& a = RandomAudioEvent::kRange;
  // A bad range is logged and left as authored, so loading goes on with it. Both bounds count as
  // inside: with [0, 2], {0, 2} passes, while {0.5, 2.5} and the reversed {1.5, 1} are reported.
  if (!a.Contains(r.minValue) || !a.Contains(r.maxValue) || r.minValue > r.maxValue)
    eng::Runtime::Current().log().Warning("RandomAudioEvent " + address + ": " + field + " outside [" +
                                          std::to_string(a.Min()) + ", " + std::to_string(a.Max()) + "] or reversed");
}
}  // namespace

void RegisterAudioTypes(eng::TypeRegistry& reg) {
  reg.DataAsset<AudioEvent>("AudioEvent").Field<ClipList>("_clips", &AudioEvent::_clips);
  reg.DataAsset<NormalAudioEvent>("NormalAudioEvent").Field<ClipList>("_clips", &AudioEvent::_clips);
  reg.DataAsset<RandomAudioEvent>("RandomAudioEvent")
      .Field<ClipList>("_clips", &AudioEvent::_clips)
      .Field("_pitch", &RandomAudioEvent::_pitch)
      .Field("_volume", &RandomAudioEvent::_volume)
      .AfterLoad([](RandomAudioEvent& e) {
        CheckRange(e._pitch, "_pitch", e.address);
        CheckRange(e._volume, "_volume", e.address);
      });
  reg.Component<AudioManager>("AudioManager")
      .Field("AudioEvents", &AudioManager::AudioEvents)
      .Field("Mixer", &AudioManager::Mixer)
      .Field("SFX", &AudioManager::SFX)
      .Field("BGM", &AudioManager::BGM);
}

void RegisterAudioState() {
  // A repeated call returns early, so the writer is not added twice.
  static bool done = false;
  if (done) return;
  done = true;
  eng::StateReport::AddWriter([](nlohmann::json& game) {
    if (!AudioManager::HasInstance()) return;
    AudioManager* am = AudioManager::Instance();
    eng::AudioSource* music = am->bgmPlayer();
    const bool playing = music && music->isPlaying();
    nlohmann::json a{{"SFX", am->SFX}, {"BGM", am->BGM}, {"bgmPlaying", playing}};
    // the tune now playing ("level", "menu"), null while the music is stopped
    a["bgmClip"] = playing && music->clip ? nlohmann::json(music->clip->name) : nlohmann::json(nullptr);
    float v = 0;
    // A level is reported when the mixer exists and GetFloat succeeds; otherwise its key is left
    // out, which keeps an unknown level apart from a real 0 dB.
    if (am->Mixer && am->Mixer->GetFloat("SFXVolume", v)) a["SFXVolume"] = v;
    if (am->Mixer && am->Mixer->GetFloat("BGMVolume", v)) a["BGMVolume"] = v;
    game["audio"] = a;
  });
}

}  // namespace dichroma
