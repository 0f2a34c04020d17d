/*
 * Turns one component's play, one-shot and stop requests into calls on the runtime's AudioSystem,
 * which holds the voices. System() supplies that pointer through a liveness token, so a source
 * that outlives the system sees nullptr. The system calls EffectiveGain() back when a voice starts
 * and on each frame, to fold in volume, scale and mixer level.
 */
#include "engine/audio/audio_source.hpp"

#include "engine/audio/audio_system.hpp"
#include "engine/core/runtime.hpp"

namespace eng {

AudioSystem* AudioSource::System() const {
  // An empty token counts as expired too, so hadSystem_ tells a first lookup from a system already
  // destroyed. A failed lookup leaves it false and is tried again on the next call.
  if (!systemAlive_.expired()) return system_;
  if (hadSystem_) return nullptr;  // torn down before us
  system_ = runtime().Get<AudioSystem>();
  if (system_) {
    systemAlive_ = system_->aliveToken();
    hadSystem_ = true;
  }
  return system_;
}

void AudioSource::Warn(const std::string& what) const {
  runtime().log().Warning("AudioSource on \"" + name() + "\": " + what);
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    Warn("cannot play a disabled audio source");
    return;
  }
  if (!clip) {
    Warn("Play without a clip");
    return;
  }
  if (auto* s = System()) s->Start(*this, clip, 1.0f, false);
  else Warn("no AudioSystem installed");
}

void AudioSource::Stop() {
  if (auto* s = System()) s->StopSource(*this, true);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
  if (!isActiveAndEnabled()) {
    Warn("cannot play a disabled audio source");
    return;
  }
  if (!oneShot) {
    Warn("PlayOneShot without a clip");
    return;
  }
  if (auto* s = System()) s->Start(*this, oneShot, volumeScale, true);
  else Warn("no AudioSystem installed");
}

bool AudioSource::isPlaying() const {
  if (!hadSystem_) return false;
  auto* s = System();
  return s && s->IsPlaying(*this);
}

float AudioSource::EffectiveGain(float volumeScale) const {
  if (mute) return 0.0f;
  const AudioMixer* m = mixer.get();
  if (!m && hadSystem_ && !systemAlive_.expired()) m = system_->defaultMixer().get();
  float gain = Clamp01(volume) * std::max(0.0f, volumeScale);
  if (!m) return gain;
  // FindGroup() runs when the mixer or name differs from the last lookup, so an unknown group
  // warns once per routing change, not on each frame's gain check.
  if (m != groupMixer_ || outputGroup != groupName_) {
    groupMixer_ = m;
    groupName_ = outputGroup;
    group_ = m->FindGroup(outputGroup);
    if (group_ < 0 && !outputGroup.empty())
      Warn("mixer \"" + (m->file.empty() ? m->address : m->file) + "\" has no group \"" + outputGroup +
           "\"; playing unmixed");
  }
  return gain * m->GroupGain(group_);
}

void AudioSource::OnEnable() {
  if (System() && playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  // Without this test System() would start a lookup for a source that had never found a system.
  if (hadSystem_)
    if (auto* s = System()) s->StopSource(*this, false);
}

void AudioSource::OnDestroy() {
  if (hadSystem_)
    if (auto* s = System()) s->StopSource(*this, false);
}

}  // namespace eng
