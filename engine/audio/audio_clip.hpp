#pragma once
// A decoded sound: interleaved signed 16-bit PCM at the file's own rate and channel count.
// Kept decoded (not as an opaque mixer chunk) so sources can play it at any pitch. A long
// WAV (music) is not decoded: it keeps where its samples lie and is read while it plays
// (AudioStream).
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset.hpp"

namespace eng {

// Where a WAV file keeps its samples, read from its chunk headers alone.
struct WavLayout {
  int format = 0;  // 1 PCM, 3 IEEE float
  int channels = 0;
  int frequency = 0;
  int bits = 0;
  int64_t dataOffset = 0;  // first byte of the samples
  int64_t dataBytes = 0;
  int64_t frames() const { return channels > 0 && bits > 0 ? dataBytes / (channels * (bits / 8)) : 0; }
  // 8- and 16-bit PCM are read as a stream; other formats are decoded whole.
  bool streamable() const { return format == 1 && (bits == 8 || bits == 16) && channels > 0 && frequency > 0; }
};

// Reads the chunk headers of a WAV file (skipping chunks it does not use). False and why
// when the file is not a WAV, has no "fmt " or "data" chunk, or ends inside its samples.
bool ReadWavLayout(std::FILE* f, WavLayout& out, std::string& why);

class AudioClip : public Asset {
 public:
  // A WAV or OGG Vorbis file; nullptr on failure, with a reason naming the path in err
  // (logged to the current runtime's log when err is null).
  static std::shared_ptr<AudioClip> Load(const std::string& path, std::string* err = nullptr);
  // The same from bytes already in memory; `path` is used for the name and messages.
  static std::shared_ptr<AudioClip> FromBytes(const std::string& bytes, const std::string& path,
                                              std::string* err = nullptr);
  // Raw PCM made in code (tests, generated tones). samples.size() must be a multiple of
  // channels.
  static std::shared_ptr<AudioClip> FromPcm(std::string name, std::vector<int16_t> samples, int channels,
                                            int frequency);

  // File name without folder and extension ("jump_01").
  std::string name;
  // Source file; empty for clips made in code.
  std::string path;

  int channels() const { return channels_; }
  int frequency() const { return frequency_; }  // frames per second, e.g. 44100
  size_t frames() const {
    if (streamed()) return static_cast<size_t>(wav_.frames());
    return channels_ > 0 ? pcm_.size() / static_cast<size_t>(channels_) : 0;
  }
  float length() const { return frequency_ > 0 ? static_cast<float>(frames()) / frequency_ : 0.0f; }
  // The samples; empty for a streamed clip.
  const std::vector<int16_t>& pcm() const { return pcm_; }

  // Read from its file while it plays: a WAV of 8- or 16-bit PCM whose samples take
  // kStreamBytes or more as 16-bit (12 s of mono at 44.1 kHz; the effects are 0.1-1.5 s).
  bool streamed() const { return wav_.dataBytes > 0; }
  const WavLayout& wavLayout() const { return wav_; }
  static constexpr int64_t kStreamBytes = 1 << 20;

  // The clip played `pitch` times faster, by linear interpolation: frames / pitch frames
  // at the clip's rate (pitch 2 sounds an octave up and lasts half as long), or as many
  // more as `outFrequency` asks (0: the clip's own rate). Pitch 1 at the clip's rate
  // returns the samples unchanged. Pitch is clamped to [kMinPitch, kMaxPitch]. Empty for
  // a streamed clip (AudioStream reads it pitched).
  std::vector<int16_t> Resampled(float pitch, int outFrequency = 0) const;
  static constexpr float kMinPitch = 0.05f;
  static constexpr float kMaxPitch = 4.0f;

 private:
  std::vector<int16_t> pcm_;
  WavLayout wav_;  // streamed clips only
  int channels_ = 0;
  int frequency_ = 0;
};

}  // namespace eng
