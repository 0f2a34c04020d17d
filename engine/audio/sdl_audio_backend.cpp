/*
 * Plays sounds through SDL_mixer in two ways. Decoded clips become chunks, resampled for pitch and
 * cached, and play on mixer channels; streamed clips are read by an AudioStream and added to the
 * output in the music hook, which runs on the device's thread. Both share the channel numbers: a
 * streamed voice has an entry in streams_ while its mixer channel stays halted. streamMutex_ is
 * held while streams are placed, removed and mixed. Without the hook, streamed clips are turned
 * into chunks as well.
 */
#include "engine/audio/sdl_audio_backend.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/runtime.hpp"

namespace eng {

namespace {
// SDL_mixer's music hook: called on the device's thread before the channels are mixed in.
void MixHook(void* backend, Uint8* stream, int len) {
  auto* b = static_cast<SdlAudioBackend*>(backend);
  // SDL gives the length in bytes: 4096 bytes of 16-bit stereo are 1024 frames.
  const size_t frameBytes = sizeof(int16_t) * static_cast<size_t>(b->deviceChannels());
  b->MixStreams(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(len) / frameBytes);
}

// The channels' volume steps (Mix_Volume's 0..128), so a streamed voice sounds as loud as
// the same clip on a channel.
float VolumeStep(float gain) {
  // A gain of 0.3 is 38.4 steps, rounded to 38, and comes back as 38 / 128 = 0.296875.
  return static_cast<float>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)) / MIX_MAX_VOLUME;
}

void LogError(const std::string& text) {
  if (auto* rt = Runtime::CurrentOrNull()) rt->log().Error(text);
}
}  // namespace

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
  // The device may be opened with other values than those asked for, so the real ones are used
  // from here on.
  Mix_QuerySpec(&b->freq_, &b->format_, &b->devChannels_);
  b->channels_ = Mix_AllocateChannels(std::max(1, channels));
  b->onChannel_.assign(static_cast<size_t>(b->channels_), nullptr);
  b->streams_.resize(static_cast<size_t>(b->channels_));
  // streams are mixed as 16-bit samples, the format asked for (SDL converts for the device)
  if (b->format_ == AUDIO_S16SYS && b->devChannels_ > 0) {
    b->streamBuf_.resize(8192 * static_cast<size_t>(b->devChannels_));
    Mix_HookMusic(MixHook, b.get());
    b->hooked_ = true;
  }
  return b;
}

SdlAudioBackend::~SdlAudioBackend() {
  // The hook goes first so that the device's thread no longer calls into this object; channels are
  // halted before the chunks they play are freed.
  if (hooked_) Mix_HookMusic(nullptr, nullptr);
  for (size_t ch = 0; ch < streams_.size(); ++ch) EndStream(static_cast<int>(ch));
  Mix_HaltChannel(-1);
  for (auto& c : cache_) Mix_FreeChunk(c->chunk);
  cache_.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SdlAudioBackend::Cached* SdlAudioBackend::ChunkFor(const std::shared_ptr<AudioClip>& clip, float pitch) {
  const float p = std::clamp(pitch, AudioClip::kMinPitch, AudioClip::kMaxPitch);
  // Pitch is rounded to steps of 1/200, so 1 and 1.001 share a chunk (key 200). The resampling
  // below uses the rounded value to match the key.
  const int key = static_cast<int>(std::lround(p * 200.0f));
  // An expired entry does not match even at the same address, since a new clip can be allocated
  // where a freed one was.
  for (auto& c : cache_)
    if (c->key == clip.get() && c->pitchKey == key && !c->clip.expired()) {
      c->lastUse = ++uses_;
      return c.get();
    }
  Evict();
  // pitch and the device rate in one linear resample: SDL's converters would add a
  // second resampling pass (and SDL_AudioStream drops the tail of a flushed stream)
  std::vector<int16_t> pcm;
  if (clip->streamed()) {
    // without the music hook a streamed clip is read whole into a chunk
    std::string err;
    // Read unlooped, because a loop would never end here; repetition is left to Mix_PlayChannel().
    auto stream = AudioStream::Open(clip, freq_, clip->channels(), static_cast<float>(key) / 200.0f, false, err);
    if (!stream) {
      LogError(err);
      return nullptr;
    }
    const size_t ch = static_cast<size_t>(clip->channels());
    std::vector<int16_t> block(4096 * ch);
    while (const size_t n = stream->Read(block.data(), 4096))
      pcm.insert(pcm.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(n * ch));
  } else {
    pcm = clip->Resampled(static_cast<float>(key) / 200.0f, freq_);
  }
  if (pcm.empty()) return nullptr;
  SDL_AudioCVT cvt;
  // The rate is the same on both sides, so this covers sample format and channel count alone; 0
  // means there is nothing to convert.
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
    // the conversion needs len_mult times the room it ends in (4x for mono to stereo):
    // the chunk keeps only what it plays
    c->data.resize(static_cast<size_t>(cvt.len_cvt));
    c->data.shrink_to_fit();
  }
  // The chunk points into c->data without copying it, so the buffer must not be resized from here
  // on and has to live as long as the chunk.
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
  // onChannel_ keeps its entry after a chunk has run out, so the mixer is asked too.
  for (size_t ch = 0; ch < onChannel_.size(); ++ch)
    if (onChannel_[ch] == c && Mix_Playing(static_cast<int>(ch))) return true;
  return false;
}

void SdlAudioBackend::Evict() {
  auto drop = [this](size_t i) {
    // References from onChannel_ are cleared first, or they would outlive the entry.
    for (auto& oc : onChannel_)
      if (oc == cache_[i].get()) oc = nullptr;
    Mix_FreeChunk(cache_[i]->chunk);
    cache_.erase(cache_.begin() + static_cast<std::ptrdiff_t>(i));
  };
  // Going backwards keeps the indexes still to be visited valid when an entry is erased.
  for (size_t i = cache_.size(); i-- > 0;)
    if (cache_[i]->clip.expired() && !InUse(cache_[i].get())) drop(i);
  // The least recently used silent entry goes first: of last uses 4, 9 and 6, with the first still
  // sounding, 6 is dropped.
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
  // Playing() looks at streams_ first, so an old stream left in the slot would answer for the new
  // chunk.
  EndStream(v.channel);
  if (v.clip->streamed() && hooked_) return PlayStream(v);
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
  EndStream(v.channel);
  Mix_HaltChannel(v.channel);
  onChannel_[static_cast<size_t>(v.channel)] = nullptr;
}

void SdlAudioBackend::SetGain(int channel, float gain) {
  if (channel < 0 || channel >= channels_) return;
  if (Streamed* st = streams_[static_cast<size_t>(channel)].get()) st->gain = VolumeStep(gain);
  Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

bool SdlAudioBackend::Playing(int channel) const {
  if (channel < 0 || channel >= channels_) return false;
  if (const Streamed* st = streams_[static_cast<size_t>(channel)].get()) return !st->done;
  return Mix_Playing(channel) != 0;
}

bool SdlAudioBackend::PlayStream(const VoiceInfo& v) {
  Mix_HaltChannel(v.channel);
  onChannel_[static_cast<size_t>(v.channel)] = nullptr;
  std::string err;
  auto stream = AudioStream::Open(v.clip, freq_, devChannels_, v.pitch, v.loop, err);
  if (!stream) {
    LogError(err);
    return false;
  }
  auto st = std::make_unique<Streamed>();
  st->stream = std::move(stream);
  st->gain = VolumeStep(v.gain);
  // The file was opened before taking the lock, which keeps that disk work from holding up the
  // device's thread.
  std::lock_guard lock(streamMutex_);
  streams_[static_cast<size_t>(v.channel)] = std::move(st);
  return true;
}

void SdlAudioBackend::EndStream(int channel) {
  std::unique_ptr<Streamed> gone;
  {
    std::lock_guard lock(streamMutex_);
    gone = std::move(streams_[static_cast<size_t>(channel)]);
  }
  // the file is closed outside the lock: the device's thread never waits for it
}

size_t SdlAudioBackend::openStreams() const {
  std::lock_guard lock(streamMutex_);
  return static_cast<size_t>(
      std::count_if(streams_.begin(), streams_.end(), [](const auto& s) { return s != nullptr; }));
}

void SdlAudioBackend::MixStreams(int16_t* out, size_t frames) {
  std::lock_guard lock(streamMutex_);
  const size_t ch = static_cast<size_t>(devChannels_);
  for (auto& st : streams_) {
    if (!st || st->done) continue;
    const float gain = st->gain;
    // in pieces the size of the scratch buffer, which is never grown on this thread
    for (size_t at = 0; at < frames && !st->done;) {
      // With 8192 frames of scratch, a request for 20000 is mixed as 8192, 8192 and 3616. Read()
      // falls short only when the stream is finished, and done then ends the loop.
      const size_t want = std::min(frames - at, streamBuf_.size() / ch);
      const size_t got = st->stream->Read(streamBuf_.data(), want);
      int16_t* o = out + at * ch;
      for (size_t i = 0; i < got * ch; ++i) {
        // Sums are clamped, not wrapped: 30000 + 10000 gives 32767.
        const long v = o[i] + std::lround(streamBuf_[i] * gain);
        o[i] = static_cast<int16_t>(std::clamp(v, -32768L, 32767L));
      }
      at += got;
      if (st->stream->finished()) st->done = true;
    }
  }
}

// AudioSystem calls this before it releases ended voices, so a failed stream's message is logged
// while the stream still exists; reported keeps it to one message.
void SdlAudioBackend::Update(double) {
  for (auto& st : streams_)
    if (st && st->done && !st->reported) {
      st->reported = true;
      if (!st->stream->error().empty()) LogError(st->stream->error() + "; the sound stops");
    }
}

}  // namespace eng
