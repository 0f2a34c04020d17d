/*
 * Produces output frames by walking through a clip's source frames in fractional steps and
 * blending the two around the position. Open() checks the file, computes the step and primes cur_
 * and next_. Read() then advances and pulls more through NextSourceFrame(), which takes samples
 * either from the decoded clip or from a block refilled by FillBlock(). A read failure goes
 * through Fail(), which sets finished_, so later calls of Read() give zero frames.
 */
#include "engine/audio/audio_stream.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace eng {

namespace {
// Frames read from the file at a time: 93 ms of 44.1 kHz, 8 KB of mono 16-bit.
constexpr size_t kBlockFrames = 4096;
}  // namespace

std::unique_ptr<AudioStream> AudioStream::Open(std::shared_ptr<const AudioClip> clip, int outFrequency, int outChannels,
                                               float pitch, bool loop, std::string& err) {
  if (!clip || clip->channels() <= 0 || clip->frequency() <= 0 || outFrequency <= 0 || outChannels <= 0) {
    err = "AudioStream: nothing to play";
    return nullptr;
  }
  std::unique_ptr<AudioStream> s(new AudioStream());
  s->clip_ = std::move(clip);
  const AudioClip& c = *s->clip_;
  if (c.streamed()) {
    s->file_ = std::fopen(c.path.c_str(), "rb");
    // the file may have changed since it was loaded: its layout is read again
    WavLayout now;
    std::string why;
    if (!s->file_) why = std::string("cannot read: ") + std::strerror(errno);
    else if (ReadWavLayout(s->file_, now, why) &&
             (now.dataOffset != c.wavLayout().dataOffset || now.dataBytes != c.wavLayout().dataBytes ||
              now.channels != c.channels() || now.bits != c.wavLayout().bits))
      why = "the file changed since it was loaded";
    // Returning here drops s, whose destructor closes the file if it was opened.
    if (!why.empty()) {
      err = "AudioClip: \"" + c.path + "\": " + why;
      return nullptr;
    }
    s->wav_ = now;
    s->block_.resize(kBlockFrames * static_cast<size_t>(now.channels * (now.bits / 8)));
    // A position at the block's end marks it as used up, so the first NextSourceFrame() reads from
    // the file.
    s->blockAt_ = s->block_.size();
    std::fseek(s->file_, static_cast<long>(now.dataOffset), SEEK_SET);
  }
  s->inChannels_ = c.channels();
  s->outChannels_ = outChannels;
  s->loop_ = loop;
  // A 22050 Hz clip at pitch 2 on a 44100 Hz output gives 2 * 22050 / 44100 = 1 source frame per
  // output frame.
  s->step_ =
      static_cast<double>(std::clamp(pitch, AudioClip::kMinPitch, AudioClip::kMaxPitch)) * c.frequency() / outFrequency;
  s->cur_.resize(static_cast<size_t>(s->inChannels_));
  s->next_.resize(static_cast<size_t>(s->inChannels_));
  // A clip without a single frame is no error: the stream is returned already finished, and
  // nullptr is kept for a failed read.
  if (!s->NextSourceFrame(s->cur_.data())) {
    s->finished_ = true;
    if (!s->error_.empty()) {
      err = s->error_;
      return nullptr;
    }
    return s;
  }
  s->haveNext_ = s->NextSourceFrame(s->next_.data());
  if (!s->haveNext_) s->next_ = s->cur_;
  return s;
}

AudioStream::~AudioStream() {
  if (file_) std::fclose(file_);
}

void AudioStream::Fail(const std::string& why) {
  if (error_.empty()) error_ = "AudioClip: \"" + clip_->path + "\": " + why;
  finished_ = true;
}

bool AudioStream::FillBlock() {
  int64_t left = wav_.dataBytes - dataRead_;
  if (left <= 0) {
    if (!loop_) return false;
    // back to the first sample: the loop carries on in the same read
    if (std::fseek(file_, static_cast<long>(wav_.dataOffset), SEEK_SET) != 0) {
      Fail("cannot seek back to the start of the sound");
      return false;
    }
    dataRead_ = 0;
    left = wav_.dataBytes;
  }
  const size_t want = static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(block_.size())));
  const size_t got = std::fread(block_.data(), 1, want, file_);
  if (got != want) {
    Fail("the file ends " + std::to_string(dataRead_ + static_cast<int64_t>(got)) + " bytes into its " +
         std::to_string(wav_.dataBytes) + " bytes of sound data");
    return false;
  }
  dataRead_ += static_cast<int64_t>(got);
  // Shrinking the block to what was read makes its size the end mark that NextSourceFrame()
  // compares with, which is why that method restores the full size before each refill.
  block_.resize(got);
  blockAt_ = 0;
  return true;
}

bool AudioStream::NextSourceFrame(int16_t* frame) {
  if (finished_) return false;
  const size_t ch = static_cast<size_t>(inChannels_);
  if (!file_) {
    const std::vector<int16_t>& pcm = clip_->pcm();
    if (pcmAt_ + ch > pcm.size()) {
      if (!loop_ || pcm.size() < ch) return false;
      pcmAt_ = 0;
    }
    std::memcpy(frame, pcm.data() + pcmAt_, ch * sizeof(int16_t));
    pcmAt_ += ch;
    return true;
  }
  const size_t frameBytes = ch * static_cast<size_t>(wav_.bits / 8);
  if (blockAt_ + frameBytes > block_.size()) {
    block_.resize(kBlockFrames * frameBytes);
    if (!FillBlock()) return false;
  }
  const uint8_t* p = block_.data() + blockAt_;
  for (size_t c = 0; c < ch; ++c) {
    // 8-bit samples are unsigned around 128: 0 becomes -32768 and 255 becomes 32512. 16-bit ones
    // are put together low byte first.
    if (wav_.bits == 8) frame[c] = static_cast<int16_t>((p[c] - 128) << 8);
    else frame[c] = static_cast<int16_t>(p[2 * c] | p[2 * c + 1] << 8);
  }
  blockAt_ += frameBytes;
  return true;
}

size_t AudioStream::Read(int16_t* out, size_t frames) {
  const size_t in = static_cast<size_t>(inChannels_), outCh = static_cast<size_t>(outChannels_);
  int16_t mixed[8];
  size_t done = 0;
  while (done < frames && !finished_) {
    // linear interpolation between the two source frames around the position
    for (size_t c = 0; c < in && c < 8; ++c) {
      const double a = cur_[c], b = next_[c];
      mixed[c] = static_cast<int16_t>(std::lround(a + (b - a) * frac_));
    }
    int16_t* o = out + done * outCh;
    if (outCh == 1 && in > 1) {
      int sum = 0;
      for (size_t c = 0; c < in && c < 8; ++c) sum += mixed[c];
      // The sum is an int because 20000 + 30000 would overflow 16 bits; the average, 25000, fits
      // again.
      o[0] = static_cast<int16_t>(sum / static_cast<int>(std::min<size_t>(in, 8)));
    } else {
      for (size_t c = 0; c < outCh; ++c) o[c] = mixed[(c % in) % 8];
    }
    ++done;
    frac_ += step_;
    // A step above 1 can pass several source frames for one output frame: from 0.5 a step of 2
    // gives 2.5, so two frames are consumed and 0.5 remains.
    while (frac_ >= 1.0) {
      frac_ -= 1.0;
      if (!haveNext_) {
        finished_ = true;  // past the last frame of an unlooped clip
        break;
      }
      cur_.swap(next_);
      haveNext_ = NextSourceFrame(next_.data());
      if (!haveNext_) next_ = cur_;  // the last frame is held, not faded to silence
    }
  }
  return done;
}

}  // namespace eng
