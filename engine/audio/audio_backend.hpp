#pragma once
// What AudioSystem asks of a sound output: play a clip on a channel at a pitch and a
// linear gain, stop it, change its gain, tell whether it still sounds. SdlAudioBackend
// plays through SDL_mixer; NullAudioBackend plays nothing and keeps a history instead.
#include <memory>
#include <string>

#include "engine/audio/audio_clip.hpp"

namespace eng {

// One play or stop as the game asked for it (kept by the null backend for tests).
struct AudioRecord {
  enum class Kind { Play, OneShot, Stop };
  Kind kind = Kind::Play;
  std::string clip;    // clip name ("" when a Stop found no clip)
  std::string source;  // name of the source's object
  float pitch = 1;
  float volume = 1;  // final linear gain: source volume x one-shot scale x mixer chain
  bool loop = false;
  bool restart = false;     // Play: the source was playing and started over
  bool wasPlaying = false;  // Stop: something was sounding
  int channel = -1;
  double gameTime = 0;  // Time::time() when it happened
  double realTime = 0;  // Time::unscaledTime()
};

// A voice about to start or stop.
struct VoiceInfo {
  int channel = -1;
  std::shared_ptr<AudioClip> clip;
  const std::string* source = nullptr;
  float pitch = 1;
  float gain = 1;
  bool loop = false;
  bool oneShot = false;
  bool restart = false;
  bool wasPlaying = false;  // Stop: the source had a sounding voice
  double gameTime = 0, realTime = 0;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual const char* name() const = 0;
  virtual int channelCount() const = 0;
  // Start a voice on a free (or freed) channel; false when the output refuses it.
  virtual bool Play(const VoiceInfo& v) = 0;
  // Cut a channel. `record` is false for internal cuts (restart, stealing).
  virtual void Stop(const VoiceInfo& v, bool record) = 0;
  virtual void SetGain(int channel, float gain) = 0;
  virtual bool Playing(int channel) const = 0;
  // Once per frame with the real time in seconds, before Playing is asked.
  virtual void Update(double realTime) { (void)realTime; }
};

}  // namespace eng
