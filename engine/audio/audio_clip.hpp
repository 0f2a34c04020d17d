#pragma once
// A decoded sound: interleaved signed 16-bit PCM at the file's own rate and channel count.
// Kept decoded (not as an opaque mixer chunk) so sources can play it at any pitch.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset.hpp"

namespace eng {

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
  size_t frames() const { return channels_ > 0 ? pcm_.size() / static_cast<size_t>(channels_) : 0; }
  float length() const { return frequency_ > 0 ? static_cast<float>(frames()) / frequency_ : 0.0f; }
  const std::vector<int16_t>& pcm() const { return pcm_; }

  // The clip played `pitch` times faster, by linear interpolation: frames / pitch frames
  // at the clip's rate (pitch 2 sounds an octave up and lasts half as long), or as many
  // more as `outFrequency` asks (0: the clip's own rate). Pitch 1 at the clip's rate
  // returns the samples unchanged. Pitch is clamped to [kMinPitch, kMaxPitch].
  std::vector<int16_t> Resampled(float pitch, int outFrequency = 0) const;
  static constexpr float kMinPitch = 0.05f;
  static constexpr float kMaxPitch = 4.0f;

 private:
  std::vector<int16_t> pcm_;
  int channels_ = 0;
  int frequency_ = 0;
};

}  // namespace eng
