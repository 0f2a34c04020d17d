/*
 * Simulates a sound device by arithmetic on time: Play() computes when a channel falls silent,
 * Update() sets the clock, and Playing() compares the two. Plays, and stops that ask for it, are
 * appended to a history of bounded length.
 */
#include "engine/audio/null_audio_backend.hpp"

#include <algorithm>
#include <limits>

namespace eng {

// At least one channel exists even for a zero or negative count. An end of -1 lies before the
// clock's start at 0, so each channel begins idle.
NullAudioBackend::NullAudioBackend(int channels)
    : ends_(static_cast<size_t>(std::max(1, channels)), -1.0),
      gains_(static_cast<size_t>(std::max(1, channels)), -1.0f) {
  history_.reserve(256);
}

bool NullAudioBackend::Play(const VoiceInfo& v) {
  if (v.channel < 0 || v.channel >= channelCount() || !v.clip) return false;
  const auto ch = static_cast<size_t>(v.channel);
  const float pitch = std::clamp(v.pitch, AudioClip::kMinPitch, AudioClip::kMaxPitch);
  now_ = std::max(now_, v.realTime);
  // A 3 s clip at pitch 2 started at 10 s ends at 11.5 s; a loop has no end until Stop() resets
  // it.
  ends_[ch] = v.loop ? std::numeric_limits<double>::infinity() : now_ + v.clip->length() / pitch;
  gains_[ch] = v.gain;
  AudioRecord r;
  r.kind = v.oneShot ? AudioRecord::Kind::OneShot : AudioRecord::Kind::Play;
  r.clip = v.clip->name;
  r.source = v.source ? *v.source : std::string();
  r.pitch = v.pitch;
  r.volume = v.gain;
  r.loop = v.loop;
  r.restart = v.restart;
  r.channel = v.channel;
  r.gameTime = v.gameTime;
  r.realTime = v.realTime;
  Record(std::move(r));
  return true;
}

void NullAudioBackend::Stop(const VoiceInfo& v, bool record) {
  bool was = false;
  if (v.channel >= 0 && v.channel < channelCount()) {
    was = Playing(v.channel);
    ends_[static_cast<size_t>(v.channel)] = -1;
    gains_[static_cast<size_t>(v.channel)] = -1;
  }
  if (!record) return;
  AudioRecord r;
  r.kind = AudioRecord::Kind::Stop;
  r.clip = v.clip ? v.clip->name : std::string();
  r.source = v.source ? *v.source : std::string();
  r.pitch = v.pitch;
  // AudioSystem::StopSource() has already freed the channels when it asks for a record, so the
  // caller's own flag is taken too.
  r.wasPlaying = was || v.wasPlaying;
  r.channel = v.channel;
  r.gameTime = v.gameTime;
  r.realTime = v.realTime;
  Record(std::move(r));
}

// At 4096 records 1024 are dropped, leaving 3073 once the new one is added.
void NullAudioBackend::Record(AudioRecord r) {
  // drop the oldest quarter at once rather than one record per call
  if (history_.size() >= kHistory) history_.erase(history_.begin(), history_.begin() + kHistory / 4);
  history_.push_back(std::move(r));
}

void NullAudioBackend::SetGain(int channel, float gain) {
  if (channel >= 0 && channel < channelCount() && Playing(channel)) gains_[static_cast<size_t>(channel)] = gain;
}

bool NullAudioBackend::Playing(int channel) const {
  if (channel < 0 || channel >= channelCount()) return false;
  return ends_[static_cast<size_t>(channel)] > now_;
}

float NullAudioBackend::ChannelGain(int channel) const {
  return Playing(channel) ? gains_[static_cast<size_t>(channel)] : -1.0f;
}

}  // namespace eng
