#include "game/audio/audio_manager.hpp"

#include "engine/core/runtime.hpp"
#include "game/flow/player_data.hpp"
#include "game/ui/setting.hpp"

namespace dichroma {

namespace {
// The catalogue hands out one object per address; events made in code compare by identity.
bool SameEvent(const std::shared_ptr<AudioEvent>& a, const std::shared_ptr<AudioEvent>& b) {
  return a == b || (a && b && !a->address.empty() && a->address == b->address);
}

eng::AudioSource* SourceOn(eng::Object& parent, const char* child) {
  eng::Object* o = parent.FindChild(child);
  eng::AudioSource* s = o ? o->GetComponent<eng::AudioSource>() : nullptr;
  if (!s) eng::rt().log().Warning(std::string("AudioManager: no AudioSource on child \"") + child + "\"");
  return s;
}
}  // namespace

void AudioManager::Awake() {
  // A copy in a later scene is destroyed at the end of the frame; it still applies the
  // saved settings below once, and the survivor plays its scene's events from now on.
  Singleton<AudioManager>::Awake();
  if (AudioManager* keeper = Instance(); keeper != this) keeper->TakeOverEvents(*this);
  runtime().DontDestroyOnLoad(&object());
  // mixer transitions keep running while the game is paused (time scale 0)
  if (Mixer) Mixer->updateMode = eng::AudioMixer::UpdateMode::UnscaledTime;
  if (auto* panel = runtime().FindObjectOfType<Setting>(true)) panel->Init();

  BGMPlayer = SourceOn(object(), "BGM");
  JumpPlayer = SourceOn(object(), "FX");
  SwitchPlayer = SourceOn(object(), "SWITCH");
  DeadPlayer = SourceOn(object(), "DEAD");
  if (BGMPlayer) BGMPlayer->loop = true;
  if (JumpPlayer) JumpPlayer->loop = false;
  if (SwitchPlayer) SwitchPlayer->loop = false;
  if (DeadPlayer) DeadPlayer->loop = false;

  const PlayerData::Data& saved = PlayerData::TempData();
  SFX = saved.SFX;
  BGM = saved.BGM;
  // the stored slider readings as they are (the settings panel puts music 18 dB lower)
  if (Mixer) {
    Mixer->SetFloat("SFXVolume", saved.SFXVolume);
    Mixer->SetFloat("BGMVolume", saved.BGMVolume);
  }
}

void AudioManager::TakeOverEvents(const AudioManager& copy) {
  if (copy.AudioEvents.empty()) return;
  const std::shared_ptr<AudioEvent> before = AudioEvents.empty() ? nullptr : AudioEvents[0];
  AudioEvents = copy.AudioEvents;
  eng::AudioSource* music = BGMPlayer.Get();
  if (music && music->isPlaying() && !SameEvent(before, AudioEvents[0])) PlayBgm();
}

void AudioManager::PlayEvent(size_t index, eng::AudioSource* source) {
  if (!source) return;
  if (index >= AudioEvents.size() || !AudioEvents[index]) {
    runtime().log().Warning("AudioManager: no audio event " + std::to_string(index));
    return;
  }
  AudioEvents[index]->Play(source);
}

void AudioManager::PlayBgm() {
  if (BGM) PlayEvent(0, BGMPlayer.Get());
}

void AudioManager::StopBgm() {
  if (BGMPlayer) BGMPlayer->Stop();
}

void AudioManager::PlayJumpAFX() {
  if (SFX) PlayEvent(1, JumpPlayer.Get());
}

void AudioManager::PlaySwitchAFX() {
  if (SFX) PlayEvent(2, SwitchPlayer.Get());
}

void AudioManager::PlayDeadAFX() {
  if (SFX) PlayEvent(3, DeadPlayer.Get());
}

}  // namespace dichroma
