#pragma once
// Sound through SDL_mixer: one mixer channel per voice, volume set per channel. A clip
// played at a pitch other than 1 is resampled once into a chunk in the device format and
// kept for later plays at that pitch (pitch quantised to 1/200). A streamed clip (music)
// is read from its file on the device's thread instead, mixed in through SDL_mixer's
// music hook under the channels: nothing of it is held but a few kilobytes.
#include <SDL_mixer.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.hpp"
#include "engine/audio/audio_stream.hpp"

namespace eng {

class SdlAudioBackend : public AudioBackend {
 public:
  // Opens the audio device (44100 Hz stereo asked); nullptr and err when that fails.
  static std::unique_ptr<SdlAudioBackend> Open(int channels, std::string& err);
  ~SdlAudioBackend() override;

  const char* name() const override { return "SDL_mixer"; }
  int channelCount() const override { return channels_; }
  bool Play(const VoiceInfo& v) override;
  void Stop(const VoiceInfo& v, bool record) override;
  void SetGain(int channel, float gain) override;
  bool Playing(int channel) const override;
  // Logs (once, naming the file) a stream that stopped on a read error.
  void Update(double realTime) override;

  // What the device's thread calls for the streamed voices: adds `frames` frames of each
  // into out (device rate and channels, 16-bit). Tests call it to hear a stream.
  void MixStreams(int16_t* out, size_t frames);
  // Streamed voices with their file open.
  size_t openStreams() const;

  int deviceFrequency() const { return freq_; }
  int deviceChannels() const { return devChannels_; }
  size_t cachedChunks() const { return cache_.size(); }
  // Cap of the chunk cache; unused chunks beyond it are freed, oldest use first.
  static constexpr size_t kMaxCachedChunks = 96;

 private:
  SdlAudioBackend() = default;
  struct Cached {
    std::weak_ptr<AudioClip> clip;
    const AudioClip* key = nullptr;
    int pitchKey = 200;
    std::vector<Uint8> data;  // device-format PCM that chunk points into
    Mix_Chunk* chunk = nullptr;
    uint64_t lastUse = 0;
  };
  Cached* ChunkFor(const std::shared_ptr<AudioClip>& clip, float pitch);
  void Evict();
  bool InUse(const Cached* c) const;
  bool PlayStream(const VoiceInfo& v);
  void EndStream(int channel);

  // A streamed voice; the device's thread reads it under streamMutex_.
  struct Streamed {
    std::unique_ptr<AudioStream> stream;
    std::atomic<float> gain{1};
    std::atomic<bool> done{false};
    bool reported = false;
  };

  int channels_ = 0;
  int freq_ = 0, devChannels_ = 0;
  Uint16 format_ = 0;
  uint64_t uses_ = 0;
  std::vector<std::unique_ptr<Cached>> cache_;
  std::vector<const Cached*> onChannel_;
  bool hooked_ = false;
  mutable std::mutex streamMutex_;
  std::vector<std::unique_ptr<Streamed>> streams_;  // per channel; null when not streaming
  std::vector<int16_t> streamBuf_;                  // the device thread's scratch
};

}  // namespace eng
