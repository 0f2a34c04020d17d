#include "game/ui/setting.hpp"

#include "engine/core/runtime.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/toggle.hpp"
#include "game/audio/audio_manager.hpp"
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

void Setting::Awake() { Init(); }

void Setting::Init() {
  eng::Object& o = object();
  SFX = ControlAt<eng::Toggle>(o, "Audio/SFX");
  BGM = ControlAt<eng::Toggle>(o, "Audio/BGM");
  SFXVolume = ControlAt<eng::Slider>(o, "Audio/SFXVolume");
  BGMVolume = ControlAt<eng::Slider>(o, "Audio/BGMVolume");

  // Added on every call, as each caller wants the panel live; repeated handlers set the
  // same values again.
  eng::Handle<Setting> self(this);
  if (auto* t = SFX.Get()) t->onValueChanged.Add([self](bool v) { if (auto* s = self.Get()) s->SetSFX(v); });
  if (auto* t = BGM.Get()) t->onValueChanged.Add([self](bool v) { if (auto* s = self.Get()) s->SetBGM(v); });
  if (auto* sl = SFXVolume.Get())
    sl->onValueChanged.Add([self](float v) { if (auto* s = self.Get()) s->SetSFXVolume(v); });
  if (auto* sl = BGMVolume.Get())
    sl->onValueChanged.Add([self](float v) { if (auto* s = self.Get()) s->SetBGMVolume(v); });

  const PlayerData::Data& d = PlayerData::TempData();
  if (auto* t = SFX.Get()) t->SetIsOn(d.SFX);
  if (auto* t = BGM.Get()) t->SetIsOn(d.BGM);
  if (auto* sl = SFXVolume.Get()) sl->SetValue(d.SFXVolume);
  if (auto* sl = BGMVolume.Get()) sl->SetValue(d.BGMVolume);

  // the mixer holds the panel's levels even where no control changed above
  if (auto* sl = BGMVolume.Get()) SetBGMVolume(sl->value());
  if (auto* sl = SFXVolume.Get()) SetSFXVolume(sl->value());
}

void Setting::SetSFX(bool state) { AudioManager::Instance()->SFX = state; }

void Setting::SetBGM(bool state) {
  auto* am = AudioManager::Instance();
  am->BGM = state;
  if (state) am->PlayBgm();
  else am->StopBgm();
}

// The audio manager turns a reading into a level, the same way it does at its creation.
void Setting::SetSFXVolume(float value) {
  if (Mixer()) AudioManager::Instance()->SetEffectsLevel(value);
}

void Setting::SetBGMVolume(float value) {
  if (Mixer()) AudioManager::Instance()->SetMusicLevel(value);
}

void Setting::Update() {
  if (auto* sl = BGMVolume.Get()) AudioManager::Instance()->SetMusicLevel(sl->value());
}

void Setting::OnDisable() {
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
