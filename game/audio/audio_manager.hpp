#pragma once
// Music and the effects (jump, colour switch, death, collect, spring, button click,
// countdown step and go) through sources on the children "BGM", "FX", "SWITCH", "DEAD",
// "COLLECT", "SPRING", "CLICK", "COUNTDOWN", and the mixer levels. Survives scene loads; a
// copy in a later scene still applies the saved settings once before it goes, and hands
// its scene's audio events to the survivor: the menu plays the menu tune, the levels the
// level music. The menu starts the first tune; from then on every newly loaded scene has
// music: a tune that plays moves to the new scene's at once (the same tune goes on
// untouched), and music stopped by a death starts again.
#include <memory>
#include <vector>

#include "engine/audio/audio_mixer.hpp"
#include "engine/audio/audio_source.hpp"
#include "game/audio/audio_event.hpp"
#include "game/core/singleton.hpp"

namespace dichroma {

class AudioManager : public Singleton<AudioManager> {
 public:
  // Authored: 0 music, 1 jump, 2 colour switch, 3 death, 4 collect, 5 spring launch,
  // 6 button click, 7 countdown step, 8 countdown go.
  std::vector<std::shared_ptr<AudioEvent>> AudioEvents;
  // Authored; exposes "SFXVolume" and "BGMVolume" (dB).
  std::shared_ptr<eng::AudioMixer> Mixer;
  // Switches: effects and music. Set from the saved settings at creation.
  bool SFX = true;
  bool BGM = true;

  // Restarts the music from its beginning while the music switch is on.
  void PlayBgm();
  void StopBgm();
  void PlayJumpAFX();
  void PlaySwitchAFX();
  void PlayDeadAFX();
  void PlayCollectAFX();
  void PlaySpringAFX();
  // Any button pressed or switch flipped by the player (the UI's click event), and the
  // completion of a tutorial hint.
  void PlayClickAFX();
  // Revival countdown: each of "3", "2", "1", then the go.
  void PlayCountdownAFX();
  void PlayCountdownGoAFX();

  // The two settings sliders' readings (dB) as mixer levels. The one mapping used by the
  // manager's creation and by the settings panel, so a reading sounds the same in every
  // scene. False when there is no mixer.
  bool SetEffectsLevel(float slider);
  bool SetMusicLevel(float slider);

  // Takes the audio events of a copy made by a later scene. When the music plays and the
  // copy's music is another event, that one starts from its beginning; the same event
  // goes on playing untouched.
  void TakeOverEvents(const AudioManager& copy);

  // The four sources (tests, the state summary).
  eng::AudioSource* bgmPlayer() const { return BGMPlayer.Get(); }
  eng::AudioSource* jumpPlayer() const { return JumpPlayer.Get(); }
  eng::AudioSource* switchPlayer() const { return SwitchPlayer.Get(); }
  eng::AudioSource* deadPlayer() const { return DeadPlayer.Get(); }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void PlayEvent(size_t index, eng::AudioSource* source);

  eng::Handle<eng::AudioSource> BGMPlayer;
  eng::Handle<eng::AudioSource> JumpPlayer;
  eng::Handle<eng::AudioSource> SwitchPlayer;
  eng::Handle<eng::AudioSource> DeadPlayer;
  eng::Handle<eng::AudioSource> CollectPlayer;
  eng::Handle<eng::AudioSource> SpringPlayer;
  eng::Handle<eng::AudioSource> ClickPlayer;
  eng::Handle<eng::AudioSource> CountdownPlayer;
  int clickHandler_ = 0;
};

}  // namespace dichroma
