#pragma once
// Owns the sound output and its channels. Each frame (after the per-frame calls) it frees
// channels whose sound has ended and re-applies channel volumes when a source's volume or
// a mixer level changed. Headless runtimes use the null backend, as does a window whose
// audio device cannot be opened (with a warning).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/audio_backend.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/system.hpp"

namespace eng {

class AudioSource;
class NullAudioBackend;
class Runtime;

class AudioSystem : public System {
 public:
  static constexpr int kChannels = 32;

  explicit AudioSystem(Runtime& rt);
  AudioSystem(Runtime& rt, std::unique_ptr<AudioBackend> backend);
  ~AudioSystem() override;

  AudioBackend& backend() { return *backend_; }
  bool nullBackend() const { return null_ != nullptr; }
  // Every play and stop so far (null backend only; empty with a real device).
  const std::vector<AudioRecord>& history() const;
  void ClearHistory();

  // Mixer of sources that have none of their own.
  void SetDefaultMixer(std::shared_ptr<AudioMixer> m) { defaultMixer_ = std::move(m); }
  const std::shared_ptr<AudioMixer>& defaultMixer() const { return defaultMixer_; }

  // ---- used by AudioSource ----
  // Start a voice; for the main clip (oneShot false) the source's previous main voice is
  // replaced. False when no channel could be had.
  bool Start(AudioSource& src, const std::shared_ptr<AudioClip>& clip, float volumeScale, bool oneShot);
  // Cut every voice of a source; a Stop record is written when `record`.
  void StopSource(AudioSource& src, bool record);
  bool IsPlaying(const AudioSource& src) const;
  int activeVoices() const;
  // Liveness of this system, for sources that may outlive it at teardown.
  std::weak_ptr<void> aliveToken() const { return alive_; }

  void AfterUpdate() override;

 private:
  struct Voice {
    AudioSource* source = nullptr;
    LifeToken life;
    std::shared_ptr<AudioClip> clip;
    float pitch = 1;
    float volumeScale = 1;
    float gain = 0;
    bool oneShot = false;
    bool loop = false;
    bool active = false;
    uint64_t serial = 0;  // start order: the oldest voice is stolen first
  };
  int FreeChannel();
  VoiceInfo InfoFor(int channel) const;
  void Release(int channel, bool record);

  Runtime& rt_;
  std::unique_ptr<AudioBackend> backend_;
  NullAudioBackend* null_ = nullptr;
  std::vector<Voice> voices_;
  std::shared_ptr<AudioMixer> defaultMixer_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  uint64_t serial_ = 0;
  bool warnedFull_ = false;
};

}  // namespace eng
