#include "game/ui/setting.hpp"

#include "engine/core/runtime.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/toggle.hpp"
#include "game/audio/audio_manager.hpp"
#include "game/core/focus_hook.hpp"
#include "game/flow/player_data.hpp"

namespace dichroma {

namespace {

template <class C>
C* ControlAt(eng::Object& root, const char* path) {
  eng::Object* o = root.Find(path);
  C* c = o ? o->GetComponent<C>() : nullptr;
  if (!c) root.runtime().log().Warning(std::string("Setting: no control at \"") + path + "\"");
  return c;
}

eng::AudioMixer* Mixer() {
  eng::AudioMixer* m = AudioManager::Instance()->Mixer.get();
  if (!m) eng::rt().log().Warning("Setting: the audio manager has no mixer");
  return m;
}

}  // namespace

void Setting::Awake() {
  Init();
  FocusHook<Setting>::Chain(runtime().platform(), this);
}

void Setting::OnDestroy() { FocusHook<Setting>::Unchain(runtime().platform(), this); }

void Setting::Init() {
  eng::Object& o = object();
  SFX = ControlAt<eng::Toggle>(o, "Audio/SFX");
  BGM = ControlAt<eng::Toggle>(o, "Audio/BGM");
  SFXVolume = ControlAt<eng::Slider>(o, "Audio/SFXVolume");
  BGMVolume = ControlAt<eng::Slider>(o, "Audio/BGMVolume");

  // Once per control: Init runs from the panel's creation, the menu's start, the audio
  // manager and the record's first read, and a handler added by each would turn one
  // click into four plays of the music.
  eng::Handle<Setting> self(this);
  if (auto* t = SFX.Get(); t && wiredSFX.Get() != t) {
    t->onValueChanged.Add([self](bool v) {
      if (auto* s = self.Get()) s->SetSFX(v);
    });
    wiredSFX = t;
  }
  if (auto* t = BGM.Get(); t && wiredBGM.Get() != t) {
    t->onValueChanged.Add([self](bool v) {
      if (auto* s = self.Get()) s->SetBGM(v);
    });
    wiredBGM = t;
  }
  if (auto* sl = SFXVolume.Get(); sl && wiredSFXVolume.Get() != sl) {
    sl->onValueChanged.Add([self](float v) {
      if (auto* s = self.Get()) s->SetSFXVolume(v);
    });
    wiredSFXVolume = sl;
  }
  if (auto* sl = BGMVolume.Get(); sl && wiredBGMVolume.Get() != sl) {
    sl->onValueChanged.Add([self](float v) {
      if (auto* s = self.Get()) s->SetBGMVolume(v);
    });
    wiredBGMVolume = sl;
  }

  // the saved values are what the controls show, not a change of the player's
  applying_ = true;
  const PlayerData::Data& d = PlayerData::TempData();
  if (auto* t = SFX.Get()) t->SetIsOn(d.SFX);
  if (auto* t = BGM.Get()) t->SetIsOn(d.BGM);
  if (auto* sl = SFXVolume.Get()) sl->SetValue(d.SFXVolume);
  if (auto* sl = BGMVolume.Get()) sl->SetValue(d.BGMVolume);

  // the mixer holds the panel's levels even where no control changed above
  if (auto* sl = BGMVolume.Get()) SetBGMVolume(sl->value());
  if (auto* sl = SFXVolume.Get()) SetSFXVolume(sl->value());
  applying_ = false;
}

void Setting::Changed() {
  auto* sfx = SFX.Get();
  auto* bgm = BGM.Get();
  auto* sv = SFXVolume.Get();
  auto* bv = BGMVolume.Get();
  if (applying_ || !sfx || !bgm || !sv || !bv) return;
  PlayerData::Data& d = PlayerData::TempData();
  d.SFX = sfx->isOn();
  d.BGM = bgm->isOn();
  d.SFXVolume = sv->value();
  d.BGMVolume = bv->value();
  saveAt_ = runtime().time().unscaledTime() + kSaveDelay;
}

void Setting::OnFocusChanged(bool focused) {
  if (focused || saveAt_ < 0) return;
  saveAt_ = -1;
  PlayerData::Flush();
}

void Setting::SetSFX(bool state) {
  AudioManager::Instance()->SFX = state;
  Changed();
}

void Setting::SetBGM(bool state) {
  auto* am = AudioManager::Instance();
  am->BGM = state;
  if (state) am->PlayBgm();
  else am->StopBgm();
  Changed();
}

// The audio manager turns a reading into a level, the same way it does at its creation.
void Setting::SetSFXVolume(float value) {
  if (Mixer()) AudioManager::Instance()->SetEffectsLevel(value);
  Changed();
}

void Setting::SetBGMVolume(float value) {
  if (Mixer()) AudioManager::Instance()->SetMusicLevel(value);
  Changed();
}

void Setting::Update() {
  // PlayerData::Flush writes only what the file does not hold yet
  if (saveAt_ >= 0 && runtime().time().unscaledTime() >= saveAt_) {
    saveAt_ = -1;
    PlayerData::Flush();
  }
  if (auto* sl = BGMVolume.Get()) AudioManager::Instance()->SetMusicLevel(sl->value());
}

void Setting::OnDisable() {
  saveAt_ = -1;
  runtime().log().Message("保存设置");
  auto* sfx = SFX.Get();
  auto* bgm = BGM.Get();
  auto* sv = SFXVolume.Get();
  auto* bv = BGMVolume.Get();
  if (!sfx || !bgm || !sv || !bv) {
    runtime().log().Warning("Setting: controls missing, settings not saved");
    return;
  }
  PlayerData::SaveSetting(sfx->isOn(), bgm->isOn(), sv->value(), bv->value());
}

}  // namespace dichroma
