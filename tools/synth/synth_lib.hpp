#pragma once
// Procedural sound for the game: effects, four looping music tracks (the menu's and one
// per chapter) and the showcase's six lists of 30 clips. Plain C++, deterministic: the
// same bytes on every run (own random generator, no clocks, fixed evaluation order).
#include <cstdint>
#include <string>
#include <vector>

namespace synth {

// 44.1 kHz mono 16-bit PCM for every file
constexpr int kRate = 44100;

struct Sound {
  std::string path;  // relative to the output folder, e.g. "sfx/jump.wav"
  std::vector<int16_t> pcm;
  bool loop = false;  // music: the last sample flows into the first
};

// The showcase's categories, in key order 1..6 of the showcase's figures.
const std::vector<std::string>& ShowcaseCategories();
constexpr int kShowcaseClips = 30;

std::vector<Sound> RenderEffects();
std::vector<Sound> RenderMusic();
std::vector<Sound> RenderShowcase();
// Effects, then music, then the showcase lists.
std::vector<Sound> RenderAll();

// A complete RIFF/WAVE file: PCM format 1, one channel, 16 bits.
std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& pcm, int rate = kRate);

// Writes every sound under dir (sub-folders made as needed) and dir/sounds.txt, one
// line per file: "<path> <seconds with 3 decimals> <loop|once>". False and err on
// the first file that cannot be written.
bool WriteAll(const std::string& dir, std::string* err);

}  // namespace synth
