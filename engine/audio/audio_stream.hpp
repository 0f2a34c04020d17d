#pragma once
// A clip played as a stream: its frames read as they are needed, at an output rate and
// channel count, pitched and looped on the way. Music is read this way from its file (a
// 30 s tune is 2.6 MB of mono samples, 5.3 MB again at the device's stereo), a few
// kilobytes at a time; a clip decoded whole is read from its samples.
//
// Looping is seamless: the frame after the last is the first, also for interpolation.
// Not thread-safe; the audio device's thread reads it while the owner holds a lock.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.hpp"

namespace eng {

class AudioStream {
 public:
  // `pitch` 2 plays an octave up (clamped like AudioClip's); frames come out at
  // outFrequency with outChannels (mono is copied to every channel, more channels than
  // asked are dropped). nullptr and a message naming the clip's file when it cannot be
  // read.
  static std::unique_ptr<AudioStream> Open(std::shared_ptr<const AudioClip> clip, int outFrequency, int outChannels,
                                           float pitch, bool loop, std::string& err);
  ~AudioStream();
  AudioStream(const AudioStream&) = delete;
  AudioStream& operator=(const AudioStream&) = delete;

  // Up to `frames` interleaved output frames into out. Fewer only at the end of an
  // unlooped clip or after a read error; then finished() is true (and error() says why).
  size_t Read(int16_t* out, size_t frames);
  bool finished() const { return finished_; }
  const std::string& error() const { return error_; }
  const AudioClip& clip() const { return *clip_; }

 private:
  AudioStream() = default;
  // The next frame of the clip at its own rate into frame_ (false at the unlooped end).
  bool NextSourceFrame(int16_t* frame);
  bool FillBlock();
  void Fail(const std::string& why);

  std::shared_ptr<const AudioClip> clip_;
  std::FILE* file_ = nullptr;
  WavLayout wav_;
  int64_t dataRead_ = 0;  // bytes of samples read in this pass
  std::vector<uint8_t> block_;
  size_t blockAt_ = 0;
  size_t pcmAt_ = 0;  // next sample of a clip decoded whole

  int inChannels_ = 0, outChannels_ = 0;
  bool loop_ = false;
  double step_ = 1;  // source frames per output frame
  double frac_ = 0;  // position between cur_ and next_
  std::vector<int16_t> cur_, next_;
  bool haveNext_ = false;  // next_ holds a frame of the clip (not the held last one)
  bool finished_ = false;
  std::string error_;
};

}  // namespace eng
