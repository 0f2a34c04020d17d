#include "game/audio/audio_manager.hpp"

#include "engine/core/runtime.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/flow/player_data.hpp"
#include "game/ui/setting.hpp"

namespace dichroma {

namespace {
// The catalogue hands out one object per address; events made in code compare by identity.
bool SameEvent(const std::shared_ptr<AudioEvent>& a, const std::shared_ptr<AudioEvent>& b) {
  return a == b || (a && b && !a->address.empty() && a->address == b->address);
}

// Event slots of AudioEvents.
enum EventIndex : size_t { kMusic, kJump, kSwitch, kDead, kCollect, kSpring, kClick, kCountdown, kCountdownGo };

// The in-game touch halves are buttons too, but a jump or a colour switch has its own
// sound: no click on top of it.
bool IsTouchHalf(const eng::Selectable& control) {
  const eng::Object& o = control.object();
  const eng::Object* parent = o.parent();
  return parent && parent->name() == "UIManager" && (o.name() == "jump" || o.name() == "switch");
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
  CollectPlayer = SourceOn(object(), "COLLECT");
  SpringPlayer = SourceOn(object(), "SPRING");
  ClickPlayer = SourceOn(object(), "CLICK");
  CountdownPlayer = SourceOn(object(), "COUNTDOWN");
  if (BGMPlayer) BGMPlayer->loop = true;
  for (auto* fx : {JumpPlayer.Get(), SwitchPlayer.Get(), DeadPlayer.Get(), CollectPlayer.Get(), SpringPlayer.Get(),
                   ClickPlayer.Get(), CountdownPlayer.Get()})
    if (fx) fx->loop = false;

  const PlayerData::Data& saved = PlayerData::TempData();
  SFX = saved.SFX;
  BGM = saved.BGM;
  if (Mixer) {
    SetEffectsLevel(saved.SFXVolume);
    SetMusicLevel(saved.BGMVolume);
  }

  if (Instance() != this) return;
  // the survivor hears every click of every later scene
  if (auto* ui = runtime().Get<eng::UISystem>()) {
    eng::Handle<AudioManager> self(this);
    clickHandler_ = ui->onClick.Add([self](eng::Selectable& control) {
      if (AudioManager* am = self.Get(); am && !IsTouchHalf(control)) am->PlayClickAFX();
    });
  }
}

void AudioManager::OnDestroy() {
  if (clickHandler_)
    if (auto* ui = runtime().Get<eng::UISystem>()) ui->onClick.Remove(clickHandler_);
  clickHandler_ = 0;
  Singleton<AudioManager>::OnDestroy();
}

// Same mapping everywhere: the mixer level is the slider's reading. (Music used to be set
// 18 dB under the reading by the settings panel only, so the menu played it 18 dB softer
// than the levels; at -18 the level tune, RMS -15.7 dBFS at source volume 0.7, sank to
// about -37 dBFS, some 27 dB under the effects. The reading's range is the slider's.)
bool AudioManager::SetEffectsLevel(float slider) { return Mixer && Mixer->SetFloat("SFXVolume", slider); }

bool AudioManager::SetMusicLevel(float slider) { return Mixer && Mixer->SetFloat("BGMVolume", slider); }

void AudioManager::TakeOverEvents(const AudioManager& copy) {
  if (copy.AudioEvents.empty()) return;
  const std::shared_ptr<AudioEvent> before = AudioEvents.empty() ? nullptr : AudioEvents[0];
  AudioEvents = copy.AudioEvents;
  eng::AudioSource* music = BGMPlayer.Get();
  if (!music) return;
  // a new scene always has music: stopped music (a death) starts again
  if (!music->isPlaying() || !SameEvent(before, AudioEvents[kMusic])) PlayBgm();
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
  if (BGM) PlayEvent(kMusic, BGMPlayer.Get());
}

void AudioManager::StopBgm() {
  if (BGMPlayer) BGMPlayer->Stop();
}

void AudioManager::PlayJumpAFX() {
  if (SFX) PlayEvent(kJump, JumpPlayer.Get());
}

void AudioManager::PlaySwitchAFX() {
  if (SFX) PlayEvent(kSwitch, SwitchPlayer.Get());
}

void AudioManager::PlayDeadAFX() {
  if (SFX) PlayEvent(kDead, DeadPlayer.Get());
}

void AudioManager::PlayCollectAFX() {
  if (SFX) PlayEvent(kCollect, CollectPlayer.Get());
}

void AudioManager::PlaySpringAFX() {
  if (SFX) PlayEvent(kSpring, SpringPlayer.Get());
}

void AudioManager::PlayClickAFX() {
  if (SFX) PlayEvent(kClick, ClickPlayer.Get());
}

void AudioManager::PlayCountdownAFX() {
  if (SFX) PlayEvent(kCountdown, CountdownPlayer.Get());
}

void AudioManager::PlayCountdownGoAFX() {
  if (SFX) PlayEvent(kCountdownGo, CountdownPlayer.Get());
}

}  // namespace dichroma
