/*
 * Maps playing sounds to the channels of a backend, with one Voice per channel holding its source,
 * clip and last applied gain. Start() picks a channel and fills its voice; StopSource() and
 * AfterUpdate() empty voices through Release(), and AfterUpdate() also sends changed gains to the
 * backend. A voice stays active until it is released, even if its sound has ended, so questions
 * about what sounds are put to the backend as well. Sources are held by plain pointer beside a
 * life token, which has to be checked before the pointer is followed.
 */
#include "engine/audio/audio_system.hpp"

#include <SDL.h>

#include <cmath>

#include "engine/audio/audio_source.hpp"
#include "engine/audio/null_audio_backend.hpp"
#include "engine/audio/sdl_audio_backend.hpp"
#include "engine/core/runtime.hpp"

namespace eng {

namespace {
std::unique_ptr<AudioBackend> MakeBackend(Runtime& rt) {
  if (!rt.options().headless) {
    std::string err;
    if (auto b = SdlAudioBackend::Open(AudioSystem::kChannels, err)) return b;
    rt.log().Warning("AudioSystem: " + err + "; sound is off");
  }
  return std::make_unique<NullAudioBackend>(AudioSystem::kChannels);
}
}  // namespace

AudioSystem::AudioSystem(Runtime& rt) : AudioSystem(rt, MakeBackend(rt)) {}

AudioSystem::AudioSystem(Runtime& rt, std::unique_ptr<AudioBackend> backend) : rt_(rt), backend_(std::move(backend)) {
  if (!backend_) backend_ = std::make_unique<NullAudioBackend>(kChannels);
  // null_ stays nullptr for any other backend, and history() then returns a shared empty list.
  null_ = dynamic_cast<NullAudioBackend*>(backend_.get());
  voices_.resize(static_cast<size_t>(backend_->channelCount()));
}

AudioSystem::~AudioSystem() {
  // Expiring the token first makes sources see the system as gone before the voices are cut.
  alive_.reset();
  for (size_t ch = 0; ch < voices_.size(); ++ch)
    if (voices_[ch].active) Release(static_cast<int>(ch), false);
}

const std::vector<AudioRecord>& AudioSystem::history() const {
  static const std::vector<AudioRecord> none;
  return null_ ? null_->history() : none;
}

void AudioSystem::ClearHistory() {
  if (null_) null_->ClearHistory();
}

VoiceInfo AudioSystem::InfoFor(int channel) const {
  const Voice& v = voices_[static_cast<size_t>(channel)];
  VoiceInfo info;
  info.channel = channel;
  info.clip = v.clip;
  info.source = (v.source && v.life && v.life->alive) ? &v.source->name() : nullptr;
  info.pitch = v.pitch;
  info.gain = v.gain;
  info.loop = v.loop;
  info.oneShot = v.oneShot;
  info.gameTime = rt_.time().time();
  info.realTime = rt_.time().unscaledTime();
  return info;
}

void AudioSystem::Release(int channel, bool record) {
  Voice& v = voices_[static_cast<size_t>(channel)];
  // The info is built from the voice, so the backend has to be told before the voice is reset.
  backend_->Stop(InfoFor(channel), record);
  v = Voice{};
}

// If all channels are taken, by a loop of serial 3 and one-shots of 5 and 8, the voice with 5 is
// cut and its channel returned. With loops everywhere the result is -1.
int AudioSystem::FreeChannel() {
  int oldest = -1;
  for (size_t ch = 0; ch < voices_.size(); ++ch) {
    const Voice& v = voices_[ch];
    if (!v.active) return static_cast<int>(ch);
    // a looping voice (music) is never stolen
    if (!v.loop && (oldest < 0 || v.serial < voices_[static_cast<size_t>(oldest)].serial))
      oldest = static_cast<int>(ch);
  }
  if (oldest >= 0) Release(oldest, false);
  return oldest;
}

bool AudioSystem::Start(AudioSource& src, const std::shared_ptr<AudioClip>& clip, float volumeScale, bool oneShot) {
  // Moves the backend's clock to now, so that the Playing() check below does not count a sound
  // that ended since the last frame as a restart.
  backend_->Update(rt_.time().unscaledTime());
  int channel = -1;
  bool restart = false;
  if (!oneShot) {
    // the main voice restarts in place
    for (size_t ch = 0; ch < voices_.size(); ++ch) {
      Voice& v = voices_[ch];
      if (v.active && v.source == &src && !v.oneShot) {
        restart = backend_->Playing(static_cast<int>(ch));
        Release(static_cast<int>(ch), false);
        channel = static_cast<int>(ch);
        break;
      }
    }
  }
  if (channel < 0) channel = FreeChannel();
  if (channel < 0) {
    if (!warnedFull_)
      rt_.log().Warning("AudioSystem: all channels hold looping sounds; \"" + clip->name + "\" not played");
    warnedFull_ = true;
    return false;
  }
  Voice& v = voices_[static_cast<size_t>(channel)];
  v.source = &src;
  v.life = src.Token();
  v.clip = clip;
  v.pitch = src.pitch;
  v.volumeScale = volumeScale;
  v.gain = src.EffectiveGain(volumeScale);
  v.oneShot = oneShot;
  v.loop = !oneShot && src.loop;
  v.serial = ++serial_;
  v.active = true;
  VoiceInfo info = InfoFor(channel);
  info.restart = restart;
  if (!backend_->Play(info)) {
    // A voice left active would hold the channel for a sound the backend refused.
    v = Voice{};
    rt_.log().Warning("AudioSystem: cannot play \"" + clip->name + "\" on \"" + src.name() + "\"");
    return false;
  }
  return true;
}

void AudioSystem::StopSource(AudioSource& src, bool record) {
  backend_->Update(rt_.time().unscaledTime());
  // Asked before the loop below, after which the source has no active voice left.
  const bool sounding = IsPlaying(src);
  for (size_t ch = 0; ch < voices_.size(); ++ch)
    if (voices_[ch].active && voices_[ch].source == &src) Release(static_cast<int>(ch), false);
  if (!record) return;
  // one record per Stop call, also for a silent source: tests check that it was asked
  VoiceInfo info;
  info.clip = src.clip;
  info.source = &src.name();
  info.pitch = src.pitch;
  info.wasPlaying = sounding;
  info.gameTime = rt_.time().time();
  info.realTime = rt_.time().unscaledTime();
  backend_->Stop(info, true);
}

bool AudioSystem::IsPlaying(const AudioSource& src) const {
  for (size_t ch = 0; ch < voices_.size(); ++ch)
    if (voices_[ch].active && voices_[ch].source == &src && backend_->Playing(static_cast<int>(ch))) return true;
  return false;
}

int AudioSystem::activeVoices() const {
  int n = 0;
  for (size_t ch = 0; ch < voices_.size(); ++ch)
    if (voices_[ch].active && backend_->Playing(static_cast<int>(ch))) ++n;
  return n;
}

void AudioSystem::AfterUpdate() {
  // sound runs on real time: a paused game (time scale 0) still hears its music end
  backend_->Update(rt_.time().unscaledTime());
  for (size_t ch = 0; ch < voices_.size(); ++ch) {
    Voice& v = voices_[ch];
    if (!v.active) continue;
    const int c = static_cast<int>(ch);
    // The life check comes first: a voice of a destroyed source is released here, before v.source
    // would be followed for its gain below.
    if (!v.life || !v.life->alive || !backend_->Playing(c)) {
      Release(c, false);
      continue;
    }
    const float gain = v.source->EffectiveGain(v.volumeScale);
    if (std::fabs(gain - v.gain) > 1e-6f) {
      v.gain = gain;
      backend_->SetGain(c, gain);
    }
  }
}

}  // namespace eng
