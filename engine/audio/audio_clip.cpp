/*
 * Turns WAV and OGG data into clips of interleaved 16-bit samples, and plays those samples back at
 * another pitch or rate. Load first reads just the chunk headers of a file; a long 8- or 16-bit
 * PCM WAV becomes a clip that holds a layout and no samples, and everything else goes through
 * FromBytes, which picks a decoder by the leading bytes. The decoders share one shape: they fill
 * samples, channels and rate, and leave the reason for a failure in a string that FromBytes
 * reports. OGG goes to SDL_mixer while its device is open and otherwise to libvorbisfile, loaded
 * at run time.
 */
#include "engine/audio/audio_clip.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/files.hpp"
#include "engine/core/runtime.hpp"

#if __has_include(<vorbis/vorbisfile.h>)
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>
#define ENG_HAVE_VORBISFILE 1
#endif

namespace eng {

namespace {

// A caller that passes err gets the message there and nothing is logged; with neither err nor a
// current runtime the message is dropped.
bool Fail(std::string* err, const std::string& msg) {
  if (err) {
    *err = msg;
  } else if (auto* rt = Runtime::CurrentOrNull()) {
    rt->log().Error(msg);
  }
  return false;
}

// A dot in first place is part of the name, so ".wav" stays ".wav" while "a.b.wav" gives "a.b".
std::string StemOf(const std::string& path) {
  std::string base = files::BaseName(path);
  auto dot = base.find_last_of('.');
  return dot == std::string::npos || dot == 0 ? base : base.substr(0, dot);
}

// Any SDL sample format to signed 16-bit, keeping rate and channels.
bool ToS16(const Uint8* data, size_t len, SDL_AudioFormat fmt, int channels, int freq, std::vector<int16_t>& out) {
  SDL_AudioCVT cvt;
  int need = SDL_BuildAudioCVT(&cvt, fmt, static_cast<Uint8>(channels), freq, AUDIO_S16SYS,
                               static_cast<Uint8>(channels), freq);
  if (need < 0) return false;
  // Zero means the data is already 16-bit in native byte order. The size is rounded down to whole
  // samples, so an odd last byte is not copied.
  if (need == 0) {
    out.resize(len / sizeof(int16_t));
    std::memcpy(out.data(), data, out.size() * sizeof(int16_t));
    return true;
  }
  // SDL converts in place, so the buffer must have room for the largest intermediate result, not
  // just the input. For example, 1000 bytes of 8-bit sound end as 2000 bytes in len_cvt, which is
  // 1000 samples.
  std::vector<Uint8> buf(len * static_cast<size_t>(cvt.len_mult));
  std::memcpy(buf.data(), data, len);
  cvt.buf = buf.data();
  cvt.len = static_cast<int>(len);
  if (SDL_ConvertAudio(&cvt) != 0) return false;
  out.resize(static_cast<size_t>(cvt.len_cvt) / sizeof(int16_t));
  std::memcpy(out.data(), buf.data(), out.size() * sizeof(int16_t));
  return true;
}

// SDL plays a WAV file cut short as far as it goes; a sound with its end missing is a
// damaged file, not a shorter sound. True (and why) when the "data" chunk runs past the end.
bool WavTruncated(const std::string& bytes, std::string& why) {
  auto le32 = [&](size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
  };
  size_t at = 12;  // after "RIFF", its size and "WAVE"
  while (at + 8 <= bytes.size()) {
    const uint64_t size = le32(at + 4);
    if (bytes.compare(at, 4, "data") == 0) {
      // The 8 bytes are the chunk's own id and size. A chunk that ends exactly at the end of the
      // file is complete.
      const uint64_t held = bytes.size() - at - 8;
      if (size <= held) return false;
      why = "truncated: the sound data is " + std::to_string(size) + " bytes, the file holds " + std::to_string(held);
      return true;
    }
    at += 8 + size + (size & 1);  // chunks are padded to an even size
  }
  return false;  // no data chunk at all: SDL says so
}

bool DecodeWav(const std::string& bytes, std::vector<int16_t>& pcm, int& channels, int& freq, std::string& why) {
  if (WavTruncated(bytes, why)) return false;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_AudioSpec spec;
  Uint8* buf = nullptr;
  Uint32 len = 0;
  // The 1 hands rw to SDL, which closes it on failure too, so no path here frees it. buf is a
  // separate allocation and must live until ToS16 has copied from it.
  if (!SDL_LoadWAV_RW(rw, 1, &spec, &buf, &len)) {
    why = std::string("bad WAV data (") + SDL_GetError() + ")";
    return false;
  }
  channels = spec.channels;
  freq = spec.freq;
  bool ok = ToS16(buf, len, spec.format, channels, freq, pcm);
  SDL_FreeWAV(buf);
  if (!ok) why = std::string("unsupported WAV sample format (") + SDL_GetError() + ")";
  return ok;
}

// With the mixer open, SDL_mixer decodes OGG into the device format.
bool DecodeWithMixer(const std::string& bytes, std::vector<int16_t>& pcm, int& channels, int& freq, std::string& why) {
  int devFreq = 0, devChannels = 0;
  Uint16 devFormat = 0;
  // False here means that no device is open and the question is still undecided, so DecodeOgg may
  // try another decoder. Past this line the result is true even on failure, and a non-empty why is
  // what marks the failure.
  if (!Mix_QuerySpec(&devFreq, &devFormat, &devChannels)) return false;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
  if (!chunk) {
    why = std::string("bad OGG data (") + Mix_GetError() + ")";
    return true;  // decided: the data is bad, no other decoder will do better
  }
  // Mix_LoadWAV_RW has already converted the sound, so the device's values describe the samples: a
  // 22050 Hz file with a 44100 Hz device gives a 44100 Hz clip.
  channels = devChannels;
  freq = devFreq;
  if (!ToS16(chunk->abuf, chunk->alen, devFormat, devChannels, devFreq, pcm))
    why = std::string("cannot convert decoded OGG (") + SDL_GetError() + ")";
  Mix_FreeChunk(chunk);
  return true;
}

#ifdef ENG_HAVE_VORBISFILE
// Without an open mixer (headless runs, tools) libvorbisfile, which SDL_mixer already
// depends on, is loaded at run time the way SDL_mixer itself loads it.
struct VorbisApi {
  int (*open)(void*, OggVorbis_File*, const char*, long, ov_callbacks) = nullptr;
  vorbis_info* (*info)(OggVorbis_File*, int) = nullptr;
  long (*read)(OggVorbis_File*, char*, int, int, int, int, int*) = nullptr;
  int (*clear)(OggVorbis_File*) = nullptr;
  bool ok = false;
};

// The static is filled on the first call and kept, also when loading fails, so a missing library
// is not searched for again. The library stays loaded because the function pointers point into it.
// ok needs all four functions, which lets callers test one flag.
const VorbisApi& Vorbis() {
  static VorbisApi api = [] {
    VorbisApi a;
    void* lib = SDL_LoadObject("libvorbisfile.so.3");
    if (!lib) lib = SDL_LoadObject("libvorbisfile.so");
    if (!lib) return a;
    a.open = reinterpret_cast<decltype(a.open)>(SDL_LoadFunction(lib, "ov_open_callbacks"));
    a.info = reinterpret_cast<decltype(a.info)>(SDL_LoadFunction(lib, "ov_info"));
    a.read = reinterpret_cast<decltype(a.read)>(SDL_LoadFunction(lib, "ov_read"));
    a.clear = reinterpret_cast<decltype(a.clear)>(SDL_LoadFunction(lib, "ov_clear"));
    a.ok = a.open && a.info && a.read && a.clear;
    return a;
  }();
  return api;
}

// Borrows the string, which must outlive the decoder reading from it. pos stays within 0 and the
// string's size; MemRead relies on that when it subtracts.
struct MemSource {
  const std::string* bytes;
  size_t pos = 0;
};

// Follows fread: it copies what is left and returns the number of whole items, 0 at the end. With
// 10 bytes left, a request for 4 items of 4 bytes copies 10 bytes and returns 2.
size_t MemRead(void* dst, size_t size, size_t n, void* src) {
  auto* m = static_cast<MemSource*>(src);
  size_t want = size * n, left = m->bytes->size() - m->pos;
  size_t got = std::min(want, left);
  std::memcpy(dst, m->bytes->data() + m->pos, got);
  m->pos += got;
  return size ? got / size : 0;
}

int MemSeek(void* src, ogg_int64_t off, int whence) {
  auto* m = static_cast<MemSource*>(src);
  ogg_int64_t base = whence == SEEK_CUR   ? static_cast<ogg_int64_t>(m->pos)
                     : whence == SEEK_END ? static_cast<ogg_int64_t>(m->bytes->size())
                                          : 0;
  ogg_int64_t to = base + off;
  // The size itself is a valid target, since seeking to the end and then asking for the position
  // is how the length is found. A refused seek leaves pos unchanged.
  if (to < 0 || to > static_cast<ogg_int64_t>(m->bytes->size())) return -1;
  m->pos = static_cast<size_t>(to);
  return 0;
}

long MemTell(void* src) { return static_cast<long>(static_cast<MemSource*>(src)->pos); }

bool DecodeWithVorbisfile(const std::string& bytes, std::vector<int16_t>& pcm, int& channels, int& freq,
                          std::string& why) {
  const VorbisApi& ov = Vorbis();
  if (!ov.ok) {
    why = "no OGG decoder available (libvorbisfile not found)";
    return false;
  }
  MemSource src{&bytes};
  OggVorbis_File vf;
  // No close callback: the bytes belong to the caller, so clear has nothing to close.
  ov_callbacks cb{MemRead, MemSeek, nullptr, MemTell};
  if (ov.open(&src, &vf, nullptr, 0, cb) != 0) {
    why = "bad OGG Vorbis data";
    return false;
  }
  vorbis_info* vi = ov.info(&vf, -1);
  channels = vi ? vi->channels : 0;
  freq = vi ? static_cast<int>(vi->rate) : 0;
  char buf[16384];
  int section = 0;
  bool ok = channels > 0 && freq > 0;
  while (ok) {
    // Asks for signed 2-byte samples in the machine's byte order, so the bytes can be copied
    // straight into pcm. n counts bytes and may be less than the buffer: 4096 bytes add 2048
    // samples. Zero is the end of the stream, and a negative code fails the whole decode.
    long n = ov.read(&vf, buf, sizeof buf, SDL_BYTEORDER == SDL_BIG_ENDIAN, 2, 1, &section);
    if (n == 0) break;
    if (n < 0) {
      ok = false;
      break;
    }
    size_t at = pcm.size();
    pcm.resize(at + static_cast<size_t>(n) / sizeof(int16_t));
    std::memcpy(pcm.data() + at, buf, static_cast<size_t>(n));
  }
  ov.clear(&vf);
  if (!ok) why = "corrupt OGG Vorbis stream";
  return ok;
}
#endif

bool DecodeOgg(const std::string& bytes, std::vector<int16_t>& pcm, int& channels, int& freq, std::string& why) {
  // A true result is final, and then an empty why means success. This needs why to be empty on
  // entry, as it is when FromBytes calls.
  if (DecodeWithMixer(bytes, pcm, channels, freq, why)) return why.empty();
#ifdef ENG_HAVE_VORBISFILE
  return DecodeWithVorbisfile(bytes, pcm, channels, freq, why);
#else
  why = "OGG needs the audio device open (no decoder built in)";
  return false;
#endif
}

}  // namespace

namespace {
// Builds the number byte by byte, so it does not depend on the host's byte order or on alignment.
// The casts come before the shifts because a top byte of 128 or more would not fit a signed int.
uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
int Le16(const uint8_t* p) { return p[0] | p[1] << 8; }
}  // namespace

// Walks the chunks from byte 12 until it meets the samples, without reading them. out is reset
// first, and on failure it may hold the format fields read so far.
bool ReadWavLayout(std::FILE* f, WavLayout& out, std::string& why) {
  out = WavLayout{};
  if (std::fseek(f, 0, SEEK_END) != 0) {
    why = "cannot seek";
    return false;
  }
  const int64_t fileSize = std::ftell(f);
  uint8_t head[12];
  if (std::fseek(f, 0, SEEK_SET) != 0 || std::fread(head, 1, sizeof head, f) != sizeof head ||
      std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0) {
    why = "not a WAV file";
    return false;
  }
  bool haveFormat = false;
  int64_t at = 12;
  uint8_t chunk[8];
  // The seek is to an absolute position, so it does not matter how much of the previous chunk was
  // read.
  while (std::fseek(f, static_cast<long>(at), SEEK_SET) == 0 && std::fread(chunk, 1, sizeof chunk, f) == sizeof chunk) {
    const int64_t size = Le32(chunk + 4);
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      uint8_t fmt[40] = {};
      // Extra format bytes beyond 40 are skipped, and a format chunk under 16 bytes ends the
      // search because the fields below would be incomplete.
      const size_t want = static_cast<size_t>(std::min<int64_t>(size, sizeof fmt));
      if (size < 16 || std::fread(fmt, 1, want, f) != want) break;
      out.format = Le16(fmt);
      out.channels = Le16(fmt + 2);
      out.frequency = static_cast<int>(Le32(fmt + 4));
      out.bits = Le16(fmt + 14);
      // WAVE_FORMAT_EXTENSIBLE names the real format in its sub-format's first two bytes
      if (out.format == 0xFFFE && size >= 26) out.format = Le16(fmt + 24);
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      // Samples ahead of their format cannot be measured in frames, so this ends with the message
      // about the missing format chunk.
      if (!haveFormat) break;
      const int64_t held = fileSize - at - 8;
      if (size > held) {
        why = "truncated: the sound data is " + std::to_string(size) + " bytes, the file holds " + std::to_string(held);
        return false;
      }
      out.dataOffset = at + 8;
      // Rounds the data down to whole frames: 16-bit stereo has 4-byte frames, so 1002 bytes count
      // as 1000. The minimum of 1 keeps a depth below 8 bits from giving a zero divisor.
      const int64_t frameBytes = static_cast<int64_t>(out.channels) * std::max(1, out.bits / 8);
      out.dataBytes = frameBytes > 0 ? size / frameBytes * frameBytes : 0;
      return true;
    }
    at += 8 + size + (size & 1);  // chunks are padded to an even size
  }
  why = haveFormat ? "bad WAV data (no \"data\" chunk)" : "bad WAV data (no \"fmt \" chunk)";
  return false;
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path, std::string* err) {
  // a long WAV stays in its file: only its layout is read now
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    WavLayout wav;
    std::string why;
    const bool ok = ReadWavLayout(f, wav, why);
    std::fclose(f);
    // Sizes are compared as 16-bit samples, so 8-bit sound counts double. 16-bit stereo takes 4
    // bytes a frame and reaches the limit at 262144 frames, about 5.9 s at 44.1 kHz. A failed
    // layout is not reported here, since the full decode below finds its own reason.
    if (ok && wav.streamable() && wav.frames() * wav.channels * 2 >= kStreamBytes) {
      auto clip = std::make_shared<AudioClip>();
      clip->wav_ = wav;
      clip->channels_ = wav.channels;
      clip->frequency_ = wav.frequency;
      clip->name = StemOf(path);
      clip->path = path;
      return clip;
    }
  }
  // everything else (and every fault, with its message) through the whole decode
  std::string why;
  auto bytes = files::Read(path, &why);
  if (!bytes) {
    Fail(err, "AudioClip: cannot read \"" + path + "\": " + why);
    return nullptr;
  }
  return FromBytes(*bytes, path, err);
}

std::shared_ptr<AudioClip> AudioClip::FromBytes(const std::string& bytes, const std::string& path, std::string* err) {
  auto clip = std::make_shared<AudioClip>();
  std::string why;
  bool ok = false;
  // The content decides the decoder and the file's extension plays no part. The length tests keep
  // the comparisons inside short input.
  if (bytes.size() >= 12 && bytes.compare(0, 4, "RIFF") == 0 && bytes.compare(8, 4, "WAVE") == 0) {
    ok = DecodeWav(bytes, clip->pcm_, clip->channels_, clip->frequency_, why);
  } else if (bytes.size() >= 4 && bytes.compare(0, 4, "OggS") == 0) {
    ok = DecodeOgg(bytes, clip->pcm_, clip->channels_, clip->frequency_, why);
  } else {
    why = "not a WAV or OGG file";
  }
  // Must come before the resize below, which counts frames by dividing by the channel count.
  if (ok && (clip->channels_ <= 0 || clip->frequency_ <= 0)) {
    ok = false;
    why = "no channels or sample rate";
  }
  if (!ok) {
    Fail(err, "AudioClip: \"" + path + "\": " + why);
    return nullptr;
  }
  clip->pcm_.resize(clip->frames() * static_cast<size_t>(clip->channels_));  // drop a torn frame
  clip->name = StemOf(path);
  clip->path = path;
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromPcm(std::string name, std::vector<int16_t> samples, int channels,
                                              int frequency) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  // The minimum of 1 keeps the frame count and length defined for bad arguments. It has to be set
  // before the resize, which drops samples after the last whole frame: 5 samples in stereo become
  // 4.
  clip->channels_ = std::max(1, channels);
  clip->frequency_ = std::max(1, frequency);
  clip->pcm_ = std::move(samples);
  clip->pcm_.resize(clip->frames() * static_cast<size_t>(clip->channels_));
  return clip;
}

std::vector<int16_t> AudioClip::Resampled(float pitch, int outFrequency) const {
  pitch = std::clamp(pitch, kMinPitch, kMaxPitch);
  if (outFrequency <= 0) outFrequency = frequency_;
  const size_t inFrames = channels_ > 0 ? pcm_.size() / static_cast<size_t>(channels_) : 0;
  // Also covers streamed clips, whose pcm_ is empty, and keeps the division by step away from a
  // clip without channels.
  if ((pitch == 1.0f && outFrequency == frequency_) || inFrames == 0) return pcm_;
  const size_t ch = static_cast<size_t>(channels_);
  // input frames advanced per output frame
  const double step = static_cast<double>(pitch) * frequency_ / outFrequency;
  // At pitch 2 and an unchanged rate step is 2, so 1000 frames become 500. At pitch 1 from 44100
  // to 22050 Hz step is 2 as well.
  const auto outFrames = static_cast<size_t>(std::llround(static_cast<double>(inFrames) / step));
  std::vector<int16_t> out(outFrames * ch);
  for (size_t i = 0; i < outFrames; ++i) {
    const double pos = static_cast<double>(i) * step;
    // Both indexes stop at the last frame, so the tail blends that frame with itself. Five frames
    // at pitch 0.5 give ten, and the last, at position 4.5, repeats frame 4. With t between 0 and
    // 1 the result lies between a and b, so it fits 16 bits.
    const size_t i0 = std::min(static_cast<size_t>(pos), inFrames - 1);
    const size_t i1 = std::min(i0 + 1, inFrames - 1);
    const double t = std::min(1.0, pos - static_cast<double>(i0));
    for (size_t c = 0; c < ch; ++c) {
      const double a = pcm_[i0 * ch + c], b = pcm_[i1 * ch + c];
      out[i * ch + c] = static_cast<int16_t>(std::lround(a + (b - a) * t));
    }
  }
  return out;
}

}  // namespace eng
