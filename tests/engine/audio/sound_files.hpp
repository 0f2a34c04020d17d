/*
 * Builds audio test data in memory; nothing reaches the disk until a caller asks for it. 16-bit
 * samples, such as those from Sine, go into WavBytes, which puts a 44-byte header before them,
 * while OggBytes generates its own sine as floats and encodes it. Both return a whole file as a
 * byte string, to be decoded directly or saved with WriteFile under a path from TempDir::File. The
 * calls share no state, but a TempDir must outlive the use of its files.
 */
#pragma once
// Sound files made by the tests themselves: RIFF/WAVE with PCM samples, and OGG Vorbis
// through libvorbisenc.
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace soundfiles {

// Low byte first, as RIFF requires, whatever the host's byte order: 0x1234 is stored as 34 12.
inline void Put16(std::string& s, uint16_t v) {
  s.push_back(char(v & 0xff));
  s.push_back(char(v >> 8));
}
inline void Put32(std::string& s, uint32_t v) {
  Put16(s, uint16_t(v & 0xffff));
  Put16(s, uint16_t(v >> 16));
}

// A WAV file image: `bits` 8, 16 (PCM) or 32 (IEEE float) around already interleaved
// 16-bit samples.
inline std::string WavBytes(const std::vector<int16_t>& samples, int channels, int rate, int bits = 16) {
  std::string data;
  for (int16_t v : samples) {
    if (bits == 8) {
      // 8-bit WAV samples are unsigned with silence at 128: -32768 becomes 0, 0 becomes 128 and
      // 32767 becomes 255.
      data.push_back(char(uint8_t((v >> 8) + 128)));
    } else if (bits == 32) {
      float f = v / 32768.0f;
      uint32_t u;
      std::memcpy(&u, &f, 4);
      Put32(data, u);
    } else {
      Put16(data, uint16_t(v));
    }
  }
  const int bytesPer = bits / 8;
  std::string s = "RIFF";
  // The RIFF size leaves out the 8 bytes before its end: 4 for "WAVE", 24 for the fmt chunk and 8
  // for the data header make 36, plus the samples.
  Put32(s, uint32_t(36 + data.size()));
  s += "WAVEfmt ";
  Put32(s, 16);
  Put16(s, bits == 32 ? 3 : 1);
  Put16(s, uint16_t(channels));
  Put32(s, uint32_t(rate));
  Put32(s, uint32_t(rate * channels * bytesPer));
  Put16(s, uint16_t(channels * bytesPer));
  Put16(s, uint16_t(bits));
  s += "data";
  Put32(s, uint32_t(data.size()));
  return s + data;
}

// Interleaved sine, the same tone on every channel, amplitude 0.5.
inline std::vector<int16_t> Sine(int frames, int channels, int rate, double hz = 440) {
  std::vector<int16_t> out;
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c) out.push_back(int16_t(std::lround(16384 * std::sin(2 * M_PI * hz * i / rate))));
  return out;
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(bytes.data(), std::streamsize(bytes.size()));
}

// Mono OGG Vorbis of a sine; empty when the encoder refuses.
inline std::string OggBytes(int frames, int rate, double hz = 440) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, 1, rate, 0.4f) != 0) return {};
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 7);
  std::string out;
  // The page points into memory owned by the stream, valid only until the next call on it, so its
  // bytes are copied at once.
  auto flushPage = [&](ogg_page& og) {
    out.append(reinterpret_cast<char*>(og.header), size_t(og.header_len));
    out.append(reinterpret_cast<char*>(og.body), size_t(og.body_len));
  };
  ogg_packet h, hc, hcode;
  // The three header packets must come before any audio; the flush after them makes the audio
  // start on a new page.
  vorbis_analysis_headerout(&vd, &vc, &h, &hc, &hcode);
  ogg_stream_packetin(&os, &h);
  ogg_stream_packetin(&os, &hc);
  ogg_stream_packetin(&os, &hcode);
  ogg_page og;
  while (ogg_stream_flush(&os, &og)) flushPage(og);
  // Takes every block the samples so far allow. pageout gives only pages that are full enough, so
  // a remainder waits for the final flush.
  auto drain = [&] {
    ogg_packet op;
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &og)) flushPage(og);
      }
    }
  };
  float** buf = vorbis_analysis_buffer(&vd, frames);
  for (int i = 0; i < frames; ++i) buf[0][i] = float(0.5 * std::sin(2 * M_PI * hz * i / rate));
  vorbis_analysis_wrote(&vd, frames);
  drain();
  // Zero samples mean end of input: the encoder then releases its last blocks, which the second
  // drain collects.
  vorbis_analysis_wrote(&vd, 0);
  drain();
  while (ogg_stream_flush(&os, &og)) flushPage(og);
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

// A fresh folder under the system temp dir, removed with the object.
struct TempDir {
  std::string path;
  TempDir() {
    std::random_device rd;
    path = (std::filesystem::temp_directory_path() / ("audio_test_" + std::to_string(rd()))).string();
    std::filesystem::create_directories(path);
  }
  ~TempDir() { std::filesystem::remove_all(path); }
  std::string File(const std::string& name) const { return path + "/" + name; }
};

}  // namespace soundfiles
