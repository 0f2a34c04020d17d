#include "engine/audio/sdl_audio_backend.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(int channels, std::string& err) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    err = std::string("cannot start SDL audio: ") + SDL_GetError();
    return nullptr;
  }
  // 1024 frames (23 ms at 44.1 kHz): short enough for jump sounds, safe against underruns
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    err = std::string("cannot open the audio device: ") + Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::unique_ptr<SdlAudioBackend> b(new SdlAudioBackend());
  Mix_QuerySpec(&b->freq_, &b->format_, &b->devChannels_);
  b->channels_ = Mix_AllocateChannels(std::max(1, channels));
  b->onChannel_.assign(static_cast<size_t>(b->channels_), nullptr);
  return b;
}

SdlAudioBackend::~SdlAudioBackend() {
  Mix_HaltChannel(-1);
  for (auto& c : cache_) Mix_FreeChunk(c->chunk);
  cache_.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SdlAudioBackend::Cached* SdlAudioBackend::ChunkFor(const std::shared_ptr<AudioClip>& clip, float pitch) {
  const float p = std::clamp(pitch, AudioClip::kMinPitch, AudioClip::kMaxPitch);
  const int key = static_cast<int>(std::lround(p * 200.0f));
  for (auto& c : cache_)
    if (c->key == clip.get() && c->pitchKey == key && !c->clip.expired()) {
      c->lastUse = ++uses_;
      return c.get();
    }
  Evict();
  // pitch and the device rate in one linear resample: SDL's converters would add a
  // second resampling pass (and SDL_AudioStream drops the tail of a flushed stream)
  std::vector<int16_t> pcm = clip->Resampled(static_cast<float>(key) / 200.0f, freq_);
  if (pcm.empty()) return nullptr;
  SDL_AudioCVT cvt;
  const int need = SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip->channels()), freq_, format_,
                                     static_cast<Uint8>(devChannels_), freq_);
  if (need < 0) return nullptr;
  auto c = std::make_unique<Cached>();
  const size_t bytes = pcm.size() * sizeof(int16_t);
  c->data.resize(bytes * static_cast<size_t>(need ? cvt.len_mult : 1));
  std::memcpy(c->data.data(), pcm.data(), bytes);
  if (need) {
    cvt.buf = c->data.data();
    cvt.len = static_cast<int>(bytes);
    if (SDL_ConvertAudio(&cvt) != 0) return nullptr;
    c->data.resize(static_cast<size_t>(cvt.len_cvt));
  }
  c->chunk = Mix_QuickLoad_RAW(c->data.data(), static_cast<Uint32>(c->data.size()));
  if (!c->chunk) return nullptr;
  c->clip = clip;
  c->key = clip.get();
  c->pitchKey = key;
  c->lastUse = ++uses_;
  cache_.push_back(std::move(c));
  return cache_.back().get();
}

bool SdlAudioBackend::InUse(const Cached* c) const {
  for (size_t ch = 0; ch < onChannel_.size(); ++ch)
    if (onChannel_[ch] == c && Mix_Playing(static_cast<int>(ch))) return true;
  return false;
}

void SdlAudioBackend::Evict() {
  auto drop = [this](size_t i) {
    for (auto& oc : onChannel_)
      if (oc == cache_[i].get()) oc = nullptr;
    Mix_FreeChunk(cache_[i]->chunk);
    cache_.erase(cache_.begin() + static_cast<std::ptrdiff_t>(i));
  };
  for (size_t i = cache_.size(); i-- > 0;)
    if (cache_[i]->clip.expired() && !InUse(cache_[i].get())) drop(i);
  while (cache_.size() >= kMaxCachedChunks) {
    size_t victim = cache_.size();
    for (size_t i = 0; i < cache_.size(); ++i)
      if (!InUse(cache_[i].get()) && (victim == cache_.size() || cache_[i]->lastUse < cache_[victim]->lastUse))
        victim = i;
    if (victim == cache_.size()) break;  // all sounding: let the cache grow
    drop(victim);
  }
}

bool SdlAudioBackend::Play(const VoiceInfo& v) {
  if (v.channel < 0 || v.channel >= channels_ || !v.clip) return false;
  Cached* c = ChunkFor(v.clip, v.pitch);
  if (!c) return false;
  Mix_HaltChannel(v.channel);
  SetGain(v.channel, v.gain);
  if (Mix_PlayChannel(v.channel, c->chunk, v.loop ? -1 : 0) < 0) return false;
  onChannel_[static_cast<size_t>(v.channel)] = c;
  return true;
}

void SdlAudioBackend::Stop(const VoiceInfo& v, bool) {
  if (v.channel < 0 || v.channel >= channels_) return;
  Mix_HaltChannel(v.channel);
  onChannel_[static_cast<size_t>(v.channel)] = nullptr;
}

void SdlAudioBackend::SetGain(int channel, float gain) {
  if (channel < 0 || channel >= channels_) return;
  Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

bool SdlAudioBackend::Playing(int channel) const {
  return channel >= 0 && channel < channels_ && Mix_Playing(channel) != 0;
}

}  // namespace eng
