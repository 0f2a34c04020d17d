/*
 * Feeds small WAV and Ogg files from a temporary directory to the clip loader, then checks the
 * decoded format, length and samples, or the error. The loading tests follow one path: make the
 * bytes, write them, call Load with an error string, and look at either the clip or the message. A
 * failed load gives null and a text that contains the path. The resampling tests skip the disk and
 * build clips with FromPcm, so the expected counts and values can be worked out by hand.
 */
#include "engine/audio/audio_clip.hpp"

#include <gtest/gtest.h>

#include "sound_files.hpp"

namespace {

using eng::AudioClip;
using namespace soundfiles;

struct WavCase {
  // A frame holds one sample per channel, so 1000 stereo frames make 2000 samples.
  int bits, channels, rate, frames;
};

class WavFormats : public ::testing::TestWithParam<WavCase> {};

// Every sample format lands as 16-bit PCM at the file's own rate and channel count.
TEST_P(WavFormats, DecodesToS16KeepingRateAndChannels) {
  const WavCase c = GetParam();
  TempDir dir;
  const auto samples = Sine(c.frames, c.channels, c.rate);
  const std::string path = dir.File("jump_01.wav");
  WriteFile(path, WavBytes(samples, c.channels, c.rate, c.bits));

  std::string err;
  auto clip = AudioClip::Load(path, &err);
  ASSERT_TRUE(clip) << err;
  EXPECT_EQ(clip->name, "jump_01");
  EXPECT_EQ(clip->path, path);
  EXPECT_EQ(clip->channels(), c.channels);
  EXPECT_EQ(clip->frequency(), c.rate);
  EXPECT_EQ(clip->frames(), size_t(c.frames));
  EXPECT_NEAR(clip->length(), double(c.frames) / c.rate, 1e-6);
  ASSERT_EQ(clip->pcm().size(), samples.size());
  // 8-bit keeps only the top byte of each sample
  const int tolerance = c.bits == 8 ? 256 : 1;
  // The stride is odd, so in interleaved stereo it lands on left and right samples in turn. The
  // size assertion above keeps the index in range.
  for (size_t i = 0; i < samples.size(); i += 97) EXPECT_NEAR(clip->pcm()[i], samples[i], tolerance) << i;
}

INSTANTIATE_TEST_SUITE_P(Clip, WavFormats,
                         ::testing::Values(WavCase{16, 1, 44100, 4410}, WavCase{16, 2, 22050, 1000},
                                           WavCase{8, 1, 11025, 500}, WavCase{32, 2, 48000, 960}));

TEST(AudioClipErrors, MessagesNameThePathAndTheFault) {
  TempDir dir;
  const std::string text = dir.File("notes.wav");
  WriteFile(text, "this is not a sound file");
  const std::string torn = dir.File("torn.wav");
  WriteFile(torn, WavBytes(Sine(100, 1, 8000), 1, 8000).substr(0, 20));  // RIFF/WAVE, no fmt chunk
  const std::string missing = dir.File("missing.wav");
  // cut inside the samples: SDL would play the first half as if it were the whole sound
  const std::string whole = WavBytes(Sine(1000, 1, 8000), 1, 8000);
  const std::string cut = dir.File("cut.wav");
  // The header stays whole in the first half, so it still declares 1000 samples of 2 bytes, the
  // 2000 bytes the expected message quotes.
  WriteFile(cut, whole.substr(0, whole.size() / 2));

  struct Case {
    std::string path, fault;
  } cases[] = {{missing, "cannot read"},
               {text, "not a WAV or OGG"},
               {torn, "bad WAV"},
               {cut, "truncated: the sound data is 2000 bytes, the file holds"}};
  for (const auto& c : cases) {
    std::string err;
    EXPECT_EQ(AudioClip::Load(c.path, &err), nullptr) << c.path;
    EXPECT_NE(err.find(c.path), std::string::npos) << err;
    EXPECT_NE(err.find(c.fault), std::string::npos) << err;
  }
}

// Chunks the decoder does not use (a "LIST" of tags, here before the samples) are no fault.
TEST(AudioClip, UnknownChunksAreSkipped) {
  TempDir dir;
  std::string bytes = WavBytes(Sine(100, 1, 8000), 1, 8000);
  const size_t data = bytes.find("data");
  ASSERT_NE(data, std::string::npos);
  // The explicit length is needed because the literal holds zero bytes that would end a C string
  // early. It adds up as 4 for the id, 4 for the size, 5 of data and 1 pad byte; a reader that
  // moved on by 5 instead of 6 would miss the next chunk.
  const std::string list = std::string("LIST\x05\0\0\0abcde\0", 14);  // odd size, padded
  bytes.insert(data, list);
  // The RIFF size counts everything after the first 8 bytes, so the insertion made the old value
  // 14 too small. It goes back low byte first at offset 4.
  const uint32_t riff = static_cast<uint32_t>(bytes.size() - 8);
  for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<char>((riff >> (8 * i)) & 0xFF);
  const std::string path = dir.File("tagged.wav");
  WriteFile(path, bytes);
  std::string err;
  auto clip = AudioClip::Load(path, &err);
  ASSERT_NE(clip, nullptr) << err;
  EXPECT_EQ(clip->frames(), 100u);
}

TEST(AudioClip, DecodesOggVorbis) {
  const std::string ogg = OggBytes(22050, 22050);
  if (ogg.empty()) GTEST_SKIP() << "libvorbisenc could not make a test file";
  TempDir dir;
  const std::string path = dir.File("bgm.ogg");
  WriteFile(path, ogg);
  std::string err;
  auto clip = AudioClip::Load(path, &err);
  ASSERT_TRUE(clip) << err;
  EXPECT_EQ(clip->name, "bgm");
  EXPECT_EQ(clip->channels(), 1);
  EXPECT_EQ(clip->frequency(), 22050);
  EXPECT_NEAR(clip->length(), 1.0, 0.01);
  // the tone survives lossy coding: peak near the 0.5 amplitude it was made with
  int peak = 0;
  for (int16_t v : clip->pcm()) peak = std::max(peak, std::abs(int(v)));
  // Half of full scale is 0.5 x 32768 = 16384.
  EXPECT_NEAR(peak, 16384, 2500);
}

TEST(AudioClip, CorruptOggIsRefusedWithPath) {
  TempDir dir;
  const std::string path = dir.File("broken.ogg");
  // The capture pattern is right, but the version byte after it is 1 where an Ogg page needs 0.
  WriteFile(path, std::string("OggS") + std::string(200, '\x01'));
  std::string err;
  EXPECT_EQ(AudioClip::Load(path, &err), nullptr);
  EXPECT_NE(err.find(path), std::string::npos) << err;
}

// Frames out are frames in x output rate / (clip rate x pitch): 1000 x 48000 / (44100 x 0.5) =
// 2176.9, rounded to 2177. An output rate of 0 stands for the clip's own, and pitch 100 gives the
// same 250 frames as pitch 4, so pitch is capped.
TEST(AudioClipResample, FrameCountFollowsPitchAndOutputRate) {
  auto clip = AudioClip::FromPcm("tone", Sine(1000, 2, 44100), 2, 44100);
  struct Case {
    float pitch;
    int outFrequency;
    size_t frames;
  } cases[] = {{2.0f, 0, 500},   {0.5f, 0, 2000},    {1.0f, 0, 1000},     {4.0f, 0, 250},
               {100.0f, 0, 250}, {1.0f, 22050, 500}, {2.0f, 88200, 1000}, {0.5f, 48000, 2177}};
  for (auto c : cases) {
    auto out = clip->Resampled(c.pitch, c.outFrequency);
    EXPECT_EQ(out.size(), c.frames * 2) << "pitch " << c.pitch << " to " << c.outFrequency << " Hz";
  }
  EXPECT_EQ(clip->Resampled(1.0f), clip->pcm());
  EXPECT_EQ(clip->Resampled(1.0f, 44100), clip->pcm());
}

TEST(AudioClipResample, InterpolatesEachChannelOnItsOwn) {
  // left ramps up, right holds a constant: mixing channels up would show at once
  std::vector<int16_t> pcm;
  for (int i = 0; i < 8; ++i) {
    pcm.push_back(int16_t(i * 100));
    pcm.push_back(-700);
  }
  auto clip = AudioClip::FromPcm("ramp", pcm, 2, 8000);
  auto slow = clip->Resampled(0.5f);
  ASSERT_EQ(slow.size(), 32u);
  // Stops at 15 of the 16 frames: the last one sits at source position 7.5, past the final input
  // frame, and has no right-hand neighbour to blend with.
  for (size_t i = 0; i < 15; ++i) {
    EXPECT_EQ(slow[i * 2], int16_t(i * 50)) << i;  // midpoints between neighbours
    EXPECT_EQ(slow[i * 2 + 1], -700) << i;
  }
  auto fast = clip->Resampled(2.0f);
  ASSERT_EQ(fast.size(), 8u);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(fast[i * 2], int16_t(i * 200)) << i;
}

}  // namespace
