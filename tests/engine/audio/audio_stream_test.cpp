#include "engine/audio/audio_stream.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "sound_files.hpp"

namespace {

using eng::AudioClip;
using eng::AudioStream;
using namespace soundfiles;

// Long enough to be streamed (1 MiB as 16-bit), every sample telling its own index: a
// gap or a repeat at the loop shows as a wrong value.
constexpr int kFrames = 600000;
int16_t Marker(int i) { return static_cast<int16_t>((i * 7) % 65521 - 32760); }
std::vector<int16_t> Markers(int frames) {
  std::vector<int16_t> s(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) s[static_cast<size_t>(i)] = Marker(i);
  return s;
}

// The markers written as menu.wav (mono, 22050 Hz) in dir and read back.
std::shared_ptr<AudioClip> MarkerTune(TempDir& dir, const std::vector<int16_t>& src, std::string& err) {
  WriteFile(dir.File("menu.wav"), WavBytes(src, 1, 22050));
  return AudioClip::Load(dir.File("menu.wav"), &err);
}

// Reads `frames` output frames in uneven pieces (block and buffer edges fall anywhere).
std::vector<int16_t> ReadAll(AudioStream& s, size_t frames, int channels) {
  std::vector<int16_t> out;
  const size_t pieces[] = {1000, 333, 4097, 1, 8192};
  for (size_t i = 0; out.size() / channels < frames; ++i) {
    const size_t want = std::min(pieces[i % 5], frames - out.size() / channels);
    std::vector<int16_t> buf(want * channels);
    const size_t got = s.Read(buf.data(), want);
    out.insert(out.end(), buf.begin(), buf.begin() + got * channels);
    if (got < want) break;
  }
  return out;
}

TEST(AudioStream, ALongWavIsStreamedAShortOneDecoded) {
  TempDir dir;
  WriteFile(dir.File("menu.wav"), WavBytes(Markers(kFrames), 1, 22050));
  WriteFile(dir.File("jump.wav"), WavBytes(Markers(1000), 1, 22050));
  std::string err;
  auto music = AudioClip::Load(dir.File("menu.wav"), &err);
  ASSERT_TRUE(music) << err;
  EXPECT_TRUE(music->streamed());
  EXPECT_TRUE(music->pcm().empty());
  EXPECT_EQ(music->frames(), size_t(kFrames));
  EXPECT_EQ(music->channels(), 1);
  EXPECT_EQ(music->frequency(), 22050);
  EXPECT_NEAR(music->length(), kFrames / 22050.0, 1e-4);
  EXPECT_EQ(music->name, "menu");
  EXPECT_TRUE(music->Resampled(2.0f).empty());  // nothing decoded to resample
  auto jump = AudioClip::Load(dir.File("jump.wav"), &err);
  ASSERT_TRUE(jump) << err;
  EXPECT_FALSE(jump->streamed());
  EXPECT_EQ(jump->pcm().size(), 1000u);
}

// Two and a half passes, mono to stereo: every output frame is the clip's frame at its
// position (interpolated between neighbours at another rate), the frame after the last
// being the first.
TEST(AudioStream, LoopsBackToItsStartWithoutAGapOrARepeat) {
  TempDir dir;
  const auto src = Markers(kFrames);
  std::string err;
  auto file = MarkerTune(dir, src, err);
  ASSERT_TRUE(file && file->streamed()) << err;
  auto whole = AudioClip::FromPcm("menu", src, 1, 22050);
  struct Case {
    std::shared_ptr<AudioClip> clip;
    int outRate;
  } cases[] = {{file, 22050}, {file, 44100}, {whole, 22050}, {whole, 44100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.clip->streamed() ? "streamed" : "decoded") + " to " + std::to_string(c.outRate));
    auto s = AudioStream::Open(c.clip, c.outRate, 2, 1.0f, true, err);
    ASSERT_TRUE(s) << err;
    const double step = 22050.0 / c.outRate;
    const size_t frames = static_cast<size_t>(2.5 * kFrames / step);
    const auto out = ReadAll(*s, frames, 2);
    ASSERT_EQ(out.size(), frames * 2);
    EXPECT_FALSE(s->finished());
    int wrong = 0;
    for (size_t k = 0; k < frames; ++k) {
      const double pos = k * step;
      const auto i0 = static_cast<size_t>(pos);
      const double a = src[i0 % kFrames], b = src[(i0 + 1) % kFrames];
      const auto want = static_cast<int16_t>(std::lround(a + (b - a) * (pos - i0)));
      if ((out[2 * k] != want || out[2 * k + 1] != want) && ++wrong < 5)
        ADD_FAILURE() << "frame " << k << " (source " << pos << "): " << out[2 * k] << " not " << want;
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(AudioStream, UnloopedEndsAfterItsLastFrame) {
  TempDir dir;
  const auto src = Markers(kFrames);
  std::string err;
  auto clip = MarkerTune(dir, src, err);
  ASSERT_TRUE(clip) << err;
  auto s = AudioStream::Open(clip, 22050, 1, 1.0f, false, err);
  ASSERT_TRUE(s) << err;
  const auto out = ReadAll(*s, kFrames + 5000, 1);
  EXPECT_TRUE(s->finished());
  EXPECT_TRUE(s->error().empty()) << s->error();
  EXPECT_EQ(out, src);
  int16_t more[16];
  EXPECT_EQ(s->Read(more, 16), 0u);
}

// A bad music file is named with its fault, whether it was bad from the start, changed
// before the tune starts, or cut short while it plays.
TEST(AudioStream, BadOrTruncatedFilesAreNamed) {
  TempDir dir;
  const std::string bytes = WavBytes(Markers(kFrames), 1, 22050);
  const std::string cut = dir.File("cut.wav");
  WriteFile(cut, bytes.substr(0, bytes.size() / 2));
  std::string err;
  EXPECT_FALSE(AudioClip::Load(cut, &err));
  EXPECT_NE(err.find(cut), std::string::npos) << err;
  EXPECT_NE(err.find("truncated"), std::string::npos) << err;

  const std::string path = dir.File("menu.wav");
  struct Case {
    const char* what;
    std::function<void()> change;
    const char* fault;
  } cases[] = {
      {"deleted", [&] { std::filesystem::remove(path); }, "cannot read"},
      {"cut", [&] { std::filesystem::resize_file(path, bytes.size() / 3); }, "truncated"},
      {"replaced", [&] { WriteFile(path, WavBytes(Markers(kFrames / 2), 1, 22050)); }, "changed since it was loaded"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(path, bytes);
    auto clip = AudioClip::Load(path, &err);
    ASSERT_TRUE(clip && clip->streamed()) << err;
    c.change();
    err.clear();
    EXPECT_FALSE(AudioStream::Open(clip, 22050, 2, 1.0f, true, err));
    EXPECT_NE(err.find(path), std::string::npos) << err;
    EXPECT_NE(err.find(c.fault), std::string::npos) << err;
  }

  // cut while playing: the frames read so far come out, then the stream ends with why
  WriteFile(path, bytes);
  auto clip = AudioClip::Load(path, &err);
  ASSERT_TRUE(clip);
  auto s = AudioStream::Open(clip, 22050, 1, 1.0f, true, err);
  ASSERT_TRUE(s) << err;
  std::filesystem::resize_file(path, 44 + 20000 * 2);
  const auto out = ReadAll(*s, kFrames, 1);
  EXPECT_TRUE(s->finished());
  EXPECT_LT(out.size(), 20000u);
  EXPECT_NE(s->error().find(path), std::string::npos) << s->error();
  EXPECT_NE(s->error().find("the file ends"), std::string::npos) << s->error();
}

}  // namespace
