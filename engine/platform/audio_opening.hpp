#pragma once
// The sound output of a window: the audio device opens on a helper thread (a sound server
// can take tens of milliseconds to answer) while the start scene loads; the first call
// that needs it (the first frame's audio update at the latest) waits for it. A device that
// cannot be opened leaves the game silent on the null backend, with a warning in the log.
//
// SDL's subsystem counts are not guarded: it is made after the window's video started,
// and the controllers start only after the first frame, by which time it is open.
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/audio/audio_backend.hpp"

namespace eng {

class AudioOpening : public AudioBackend {
 public:
  // The device, or nullptr and why not.
  using Opener = std::function<std::unique_ptr<AudioBackend>(int channels, std::string& err)>;
  using Warn = std::function<void(const std::string& text)>;
  // SDL_mixer's device (SdlAudioBackend::Open) unless told otherwise.
  AudioOpening(int channels, Warn warn, Opener open = nullptr);
  ~AudioOpening() override;

  const char* name() const override { return Ready().name(); }
  // The channels asked for: the device gives as many, the null backend too.
  int channelCount() const override { return channels_; }
  bool Play(const VoiceInfo& v) override { return Ready().Play(v); }
  void Stop(const VoiceInfo& v, bool record) override { Ready().Stop(v, record); }
  void SetGain(int channel, float gain) override { Ready().SetGain(channel, gain); }
  bool Playing(int channel) const override { return Ready().Playing(channel); }
  void Update(double realTime) override { Ready().Update(realTime); }

 private:
  AudioBackend& Ready() const;

  int channels_;
  Warn warn_;
  mutable std::thread thread_;
  mutable std::unique_ptr<AudioBackend> opened_;  // written by the helper, read after its join
  mutable std::string error_;
  mutable std::unique_ptr<AudioBackend> ready_;
};

}  // namespace eng
