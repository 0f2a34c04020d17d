#pragma once
// Music and the three effects (jump, colour switch, death) through four sources on the
// children "BGM", "FX", "SWITCH", "DEAD", and the mixer levels. Survives scene loads; a
// copy in a later scene still applies the saved settings once before it goes, and hands
// its scene's audio events to the survivor: the menu plays the menu tune, the levels the
// level music. Music that plays moves to the new scene's tune at once; stopped music
// (after a death) stays stopped.
#include <memory>
#include <vector>

#include "engine/audio/audio_mixer.hpp"
#include "engine/audio/audio_source.hpp"
#include "game/audio/audio_event.hpp"
#include "game/core/singleton.hpp"

namespace dichroma {

class AudioManager : public Singleton<AudioManager> {
 public:
  // Authored: 0 music, 1 jump, 2 colour switch, 3 death.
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

 private:
  void PlayEvent(size_t index, eng::AudioSource* source);

  eng::Handle<eng::AudioSource> BGMPlayer;
  eng::Handle<eng::AudioSource> JumpPlayer;
  eng::Handle<eng::AudioSource> SwitchPlayer;
  eng::Handle<eng::AudioSource> DeadPlayer;
};

}  // namespace dichroma
