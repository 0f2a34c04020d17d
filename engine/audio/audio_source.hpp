#pragma once
// A sound emitter on an object: one main clip (Play/Stop) plus any number of
// fire-and-forget one-shots, routed to a mixer group. Volume and mute changes apply to
// sounding voices within the frame; pitch applies from the next play.
#include <memory>
#include <string>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/core/component.hpp"

namespace eng {

class AudioSystem;

class AudioSource final : public Component {
 public:
  std::shared_ptr<AudioClip> clip;
  bool loop = false;
  // Speed factor: 2 plays an octave up in half the time. Clamped to 0.05..4 when played.
  float pitch = 1;
  // Linear 0..1 (values outside are clamped when played).
  float volume = 1;
  // Play the clip each time the source becomes enabled.
  bool playOnAwake = false;
  bool mute = false;
  // Mixer and group the source feeds ("BGM", "SFX"). Without a mixer, the audio system's
  // default mixer is used; an empty or unknown group feeds the output directly.
  std::shared_ptr<AudioMixer> mixer;
  std::string outputGroup;

  // Play `clip` from its start; restarts it when it is already playing.
  void Play();
  // Stop the main clip and every one-shot of this source.
  void Stop();
  // Play a clip once over whatever plays, at volume x volumeScale; not looped.
  void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);
  // The main clip or a one-shot still sounds.
  bool isPlaying() const;

  // Linear gain a voice of this source gets: volume x scale x mixer chain (0 when muted).
  float EffectiveGain(float volumeScale = 1.0f) const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  AudioSystem* System() const;
  void Warn(const std::string& what) const;
  // Resolved group of the routing, refreshed when mixer or group name change.
  // The system is found once; at runtime teardown it may go before its sources.
  mutable AudioSystem* system_ = nullptr;
  mutable std::weak_ptr<void> systemAlive_;
  mutable bool hadSystem_ = false;
  mutable const AudioMixer* groupMixer_ = nullptr;
  mutable std::string groupName_;
  mutable int group_ = -1;
};

}  // namespace eng
