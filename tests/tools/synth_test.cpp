// The sound generator: the files it writes parse as 16-bit PCM WAV and match its
// list, music loops without a click or DC offset, the effects sound different from
// each other, the showcase lists hold 30 varied clips, and every run writes the
// same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

// The generator is compiled into this test program directly (it has no library of
// its own), so its internals are tested without a separate link step.
#include <unistd.h>

#include "tools/synth/synth_lib.cpp"

using namespace synth;

namespace fs = std::filesystem;

namespace {

// ok turns true only once a data chunk has been read after a valid fmt chunk. On failure why holds
// the reason, and the other fields may already be partly filled.
struct Parsed {
  bool ok = false;
  std::string why;
  int channels = 0, rate = 0, bits = 0;
  std::vector<int16_t> pcm;
};

// Little-endian read that needs o + 3 inside the string. The uint8_t casts stop a negative char
// from spreading its sign over the higher bytes, and the top byte is widened to unsigned before
// the shift so that it cannot land in an int's sign bit.
uint32_t U32(const std::string& s, size_t o) {
  return uint8_t(s[o]) | uint8_t(s[o + 1]) << 8 | uint8_t(s[o + 2]) << 16 | uint32_t(uint8_t(s[o + 3])) << 24;
}
uint16_t U16(const std::string& s, size_t o) { return uint16_t(uint8_t(s[o]) | uint8_t(s[o + 1]) << 8); }

// Reads a RIFF/WAVE file chunk by chunk, as an audio library would.
Parsed ParseWav(const std::string& bytes) {
  Parsed p;
  // compare returns 0 on a match, so any non-zero result here means a wrong tag.
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") || bytes.compare(8, 4, "WAVE")) {
    p.why = "no RIFF/WAVE header";
    return p;
  }
  // The RIFF size leaves out its own tag and size field, hence the 8: a 54-byte file stores 46.
  if (U32(bytes, 4) + 8 != bytes.size()) {
    p.why = "RIFF size " + std::to_string(U32(bytes, 4)) + " does not match the file";
    return p;
  }
  bool fmt = false;
  for (size_t o = 12; o + 8 <= bytes.size();) {
    std::string id = bytes.substr(o, 4);
    uint32_t n = U32(bytes, o + 4);
    if (o + 8 + n > bytes.size()) {
      p.why = "chunk " + id + " runs past the end";
      return p;
    }
    if (id == "fmt ") {
      // The chunk's body starts at o + 8: format tag, channels at +10, sample rate at +12, byte
      // rate at +16, bits per sample at +22.
      if (U16(bytes, o + 8) != 1) {
        p.why = "not PCM";
        return p;
      }
      p.channels = U16(bytes, o + 10);
      p.rate = static_cast<int>(U32(bytes, o + 12));
      p.bits = U16(bytes, o + 22);
      // For 22050 Hz, one channel and 16 bits this is 44100 bytes a second.
      if (U32(bytes, o + 16) != uint32_t(p.rate * p.channels * p.bits / 8)) {
        p.why = "byte rate inconsistent";
        return p;
      }
      fmt = true;
    } else if (id == "data") {
      if (!fmt) {
        p.why = "data before fmt";
        return p;
      }
      // Two bytes make a sample whatever bits says, so callers that care check bits themselves.
      // Channels stay interleaved, so the count equals the frames only for mono.
      p.pcm.resize(n / 2);
      for (size_t i = 0; i < p.pcm.size(); ++i) p.pcm[i] = static_cast<int16_t>(U16(bytes, o + 8 + 2 * i));
      p.ok = true;
      return p;
    }
    // Chunks are padded to an even length and the pad byte is not in n: a 5-byte body moves o on
    // by 14.
    o += 8 + n + (n & 1);
  }
  p.why = "no data chunk";
  return p;
}

// A file that cannot be opened gives an empty string, which ParseWav reports as a missing header.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The process id keeps test programs running side by side apart. Leftovers under the same name are
// removed, and the folder itself is not created here.
fs::path TempDir(const std::string& name) {
  fs::path d = fs::temp_directory_path() / ("dichroma_synth_" + name + "_" + std::to_string(::getpid()));
  fs::remove_all(d);
  return d;
}

// Energy in 24 log-spaced bands from 80 Hz to 12 kHz (Goertzel), normalised.
std::vector<double> Spectrum(const std::vector<int16_t>& pcm) {
  std::vector<double> v;
  for (int k = 0; k < 24; ++k) {
    double f = 80.0 * std::pow(150.0, k / 23.0);
    // Goertzel's recurrence: c is fixed by the band's frequency, and s1 and s2 carry the last two
    // states from sample to sample.
    double c = 2 * std::cos(2 * kPi * f / kRate), s1 = 0, s2 = 0, e = 0;
    for (size_t i = 0; i < pcm.size(); ++i) {
      double s0 = pcm[i] / 32768.0 + c * s1 - s2;
      s2 = s1;
      s1 = s0;
      // Samples after the last full window are not counted: of 1300 samples, the final 276 are
      // left out.
      if (i % 512 == 511) {  // windows of 512 samples, so sweeps count in every band they cross
        e += s1 * s1 + s2 * s2 - c * s1 * s2;
        s1 = s2 = 0;
      }
    }
    // Rounding can leave a tiny negative energy, whose square root would be NaN.
    v.push_back(std::sqrt(std::max(0.0, e)));
  }
  double n = 0;
  for (double x : v) n += x * x;
  // The small term keeps a silent clip from dividing zero by zero; its bands then stay 0.
  n = std::sqrt(n) + 1e-12;
  for (double& x : v) x /= n;
  return v;
}

// The plain dot product is the cosine only because Spectrum returns vectors of length 1. Both must
// have the same number of bands.
double Cosine(const std::vector<double>& a, const std::vector<double>& b) {
  double d = 0;
  for (size_t i = 0; i < a.size(); ++i) d += a[i] * b[i];
  return d;
}

class SynthOutput : public ::testing::Test {
 protected:
  // Runs once for the whole suite, so the sounds are rendered a single time. Each test gets a
  // fresh fixture object, so the results live in statics, and a failure is kept in ok_ and err_
  // for the tests to assert on.
  static void SetUpTestSuite() {
    dir_ = TempDir("a");
    std::string err;
    ok_ = WriteAll(dir_.string(), &err);
    err_ = err;
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }
  // path -> (seconds, mode) from sounds.txt
  static std::map<std::string, std::pair<double, std::string>> List() {
    // Fields are split at white space, and reading stops at the first line that does not fit. A
    // path listed twice keeps its last entry, so the map's size counts distinct paths.
    std::map<std::string, std::pair<double, std::string>> out;
    std::istringstream in(Slurp(dir_ / "sounds.txt"));
    std::string path, mode;
    double sec;
    while (in >> path >> sec >> mode) out[path] = {sec, mode};
    return out;
  }
  static inline fs::path dir_;
  static inline bool ok_ = false;
  static inline std::string err_;
};

TEST_F(SynthOutput, WritesParsableWavsThatMatchTheList) {
  ASSERT_TRUE(ok_) << err_;
  auto list = List();
  ASSERT_FALSE(list.empty());
  for (const char* need : {"sfx/jump.wav", "sfx/switch.wav", "sfx/death.wav", "sfx/collect.wav", "sfx/spring.wav",
                           "sfx/click.wav", "sfx/bump.wav", "sfx/countdown.wav", "music/menu.wav", "music/level.wav",
                           "music/level2.wav", "music/level3.wav"})
    EXPECT_TRUE(list.count(need)) << need << " missing from sounds.txt";
  size_t onDisk = 0;
  for (auto& e : fs::recursive_directory_iterator(dir_)) onDisk += e.path().extension() == ".wav";
  // Equal counts, together with every listed file parsing below, mean that no WAV lies in the
  // folder unlisted.
  EXPECT_EQ(onDisk, list.size()) << "sounds.txt and the folder disagree";
  for (const auto& [path, info] : list) {
    Parsed w = ParseWav(Slurp(dir_ / path));
    ASSERT_TRUE(w.ok) << path << ": " << w.why;
    EXPECT_EQ(w.channels, 1) << path;
    EXPECT_EQ(w.rate, kRate) << path;
    EXPECT_EQ(w.bits, 16) << path;
    // 0.6 ms lets through a length rounded to the nearest millisecond, which can be off by 0.5 ms.
    EXPECT_NEAR(static_cast<double>(w.pcm.size()) / kRate, info.first, 0.0006) << path;
    int peak = 0;
    for (int16_t s : w.pcm) peak = std::max(peak, std::abs(int(s)));
    EXPECT_GT(peak, 8000) << path << " is (nearly) silent";
    // Either end of the range counts as clipping, since -32768 gives a peak of 32768.
    EXPECT_LT(peak, 32767) << path << " clips";
  }
}

TEST_F(SynthOutput, ShowcaseHasThirtyDifferentClipsPerCategory) {
  ASSERT_TRUE(ok_) << err_;
  auto list = List();
  ASSERT_EQ(ShowcaseCategories().size(), 6u);
  for (const auto& cat : ShowcaseCategories()) {
    // Whole files are compared, and identical ones collapse into one entry, so a smaller set means
    // a repeat within the category.
    std::set<std::string> contents;
    for (int k = 0; k < kShowcaseClips; ++k) {
      char name[64];
      std::snprintf(name, sizeof name, "showcase/%s_%02d.wav", cat.c_str(), k);
      // This has to stop the test, because list[name] below would quietly insert an empty entry
      // for a missing name.
      ASSERT_TRUE(list.count(name)) << name;
      EXPECT_EQ(list[name].second, "once") << name;
      EXPECT_GT(list[name].first, 0.03) << name;
      EXPECT_LT(list[name].first, 2.0) << name;
      contents.insert(Slurp(dir_ / name));
    }
    EXPECT_EQ(contents.size(), static_cast<size_t>(kShowcaseClips)) << cat << " repeats a clip";
  }
}

TEST_F(SynthOutput, EveryRunWritesTheSameBytes) {
  ASSERT_TRUE(ok_) << err_;
  fs::path again = TempDir("b");
  std::string err;
  ASSERT_TRUE(WriteAll(again.string(), &err)) << err;
  EXPECT_EQ(Slurp(dir_ / "sounds.txt"), Slurp(again / "sounds.txt"));
  // Comparing inside EXPECT_TRUE keeps a failure from printing two whole binary files. The lists
  // were compared first, so walking one of them covers both runs.
  for (const auto& [path, info] : List()) EXPECT_TRUE(Slurp(dir_ / path) == Slurp(again / path)) << path << " differs";
  fs::remove_all(again);
}

TEST(SynthMusic, LoopsCleanlyWithoutDcOffset) {
  auto music = RenderMusic();
  ASSERT_EQ(music.size(), 4u);
  for (const auto& m : music) {
    SCOPED_TRACE(m.path);
    EXPECT_TRUE(m.loop);
    double sec = static_cast<double>(m.pcm.size()) / kRate;
    EXPECT_GE(sec, 20.0);
    EXPECT_LE(sec, 40.0);
    // the step from the last sample to the first is as small as an ordinary step
    // inside the track (99th percentile): no click at the loop point
    std::vector<int> steps;
    for (size_t i = 1; i < m.pcm.size(); ++i) steps.push_back(std::abs(m.pcm[i] - m.pcm[i - 1]));
    // Only the element at the 99 percent index needs its sorted place, so a full sort is spared:
    // with 1000 steps that is index 990.
    std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
    int p99 = steps[steps.size() * 99 / 100];
    EXPECT_LE(std::abs(m.pcm.back() - m.pcm.front()), p99);
    // loudness just before and just after the seam match: tails wrap to the start
    auto rms = [&](size_t from, size_t n) {
      double e = 0;
      for (size_t i = 0; i < n; ++i) e += double(m.pcm[from + i]) * m.pcm[from + i];
      return std::sqrt(e / n);
    };
    // A fiftieth of a second, 20 ms, on each side of the seam.
    const size_t w = kRate / 50;
    double tail = rms(m.pcm.size() - w, w), head = rms(0, w);
    // Each side has its own floor of 300, about 1 percent of full scale.
    EXPECT_GT(tail, 300.0) << "the track fades out before the loop point";
    EXPECT_GT(head, 300.0) << "the track starts silent";
    double mean = 0;
    for (int16_t s : m.pcm) mean += s;
    mean /= m.pcm.size();
    // The limit is about 33 steps of the 16-bit range.
    EXPECT_LT(std::fabs(mean), 0.001 * 32768) << "DC offset";
  }
}

TEST(SynthEffects, SoundDistinctAndStartAndEndSilently) {
  auto fx = RenderEffects();
  ASSERT_GE(fx.size(), 7u);
  std::vector<std::vector<double>> spectra;
  for (const auto& s : fx) {
    EXPECT_FALSE(s.loop) << s.path;
    EXPECT_LT(std::abs(int(s.pcm.front())), 100) << s.path << " starts with a click";
    EXPECT_LT(std::abs(int(s.pcm.back())), 300) << s.path << " stops with a click";
    spectra.push_back(Spectrum(s.pcm));
  }
  for (size_t i = 0; i < fx.size(); ++i)
    for (size_t j = i + 1; j < fx.size(); ++j) {
      double li = double(fx[i].pcm.size()), lj = double(fx[j].pcm.size());
      // One difference is enough. Clips of 0.32 s and 0.24 s pass on length alone (ratio 1.33),
      // while 0.30 s and 0.24 s (1.25) must differ in spectrum.
      bool lengthDiffers = std::max(li, lj) / std::min(li, lj) > 1.3;
      // Spectrum sums its windows, so order in time is lost: the same sounds played in another
      // order can score close to 1.
      bool spectrumDiffers = Cosine(spectra[i], spectra[j]) < 0.95;
      EXPECT_TRUE(lengthDiffers || spectrumDiffers)
          << fx[i].path << " and " << fx[j].path << " are too alike (cosine " << Cosine(spectra[i], spectra[j]) << ")";
    }
}

TEST(SynthWav, HeaderDescribesTheSamples) {
  // The values exercise sign and byte order: -1 is stored as FF FF, 1 as 01 00 and -32767 as 01
  // 80.
  auto bytes = EncodeWav({0, 1, -1, 32767, -32767}, 22050);
  std::string s(bytes.begin(), bytes.end());
  Parsed p = ParseWav(s);
  ASSERT_TRUE(p.ok) << p.why;
  // 44 is 12 bytes of RIFF header, 24 of fmt chunk and 8 of data header; five samples of two bytes
  // make the 10.
  EXPECT_EQ(s.size(), 44u + 10u);
  EXPECT_EQ(p.rate, 22050);
  EXPECT_EQ(p.pcm, (std::vector<int16_t>{0, 1, -1, 32767, -32767}));
}

}  // namespace
