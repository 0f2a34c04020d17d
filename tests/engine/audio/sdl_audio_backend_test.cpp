// SDL_mixer output on SDL's "dummy" audio driver: real mixing code, no sound device.
#include "engine/audio/sdl_audio_backend.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/audio/module.hpp"
#include "engine/core/registry_fields.hpp"
#include "engine/core/runtime.hpp"
#include "sound_files.hpp"

namespace {

using namespace eng;

class SdlBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // never a real device, whatever the environment says
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string err;
    backend = SdlAudioBackend::Open(8, err);
    if (!backend) GTEST_SKIP() << "SDL_mixer would not open the dummy driver: " << err;
    // 2 s, so nothing ends while a test looks at it
    clip = AudioClip::FromPcm("tone", soundfiles::Sine(16000, 1, 8000), 1, 8000);
  }

  VoiceInfo Voice(int channel, float pitch, float gain = 1) {
    VoiceInfo v;
    v.channel = channel;
    v.clip = clip;
    v.pitch = pitch;
    v.gain = gain;
    return v;
  }

  std::unique_ptr<SdlAudioBackend> backend;
  std::shared_ptr<AudioClip> clip;
};

TEST_F(SdlBackendTest, PitchPlaysAResampledChunkCachedPerPitch) {
  ASSERT_TRUE(backend->Play(Voice(0, 1.0f)));
  ASSERT_TRUE(backend->Play(Voice(1, 2.0f)));
  ASSERT_TRUE(backend->Play(Voice(2, 0.5f)));
  EXPECT_TRUE(backend->Playing(0) && backend->Playing(1) && backend->Playing(2));
  EXPECT_EQ(backend->cachedChunks(), 3u);

  const double base = Mix_GetChunk(0)->alen;
  // device-rate frames: 2 s of clip at the device's rate and channel count, 16-bit
  EXPECT_NEAR(base, 2.0 * backend->deviceFrequency() * backend->deviceChannels() * 2, base * 0.01);
  EXPECT_NEAR(Mix_GetChunk(1)->alen / base, 0.5, 0.01);
  EXPECT_NEAR(Mix_GetChunk(2)->alen / base, 2.0, 0.01);

  // the same pitch (within 1/200) reuses its chunk
  ASSERT_TRUE(backend->Play(Voice(3, 2.001f)));
  EXPECT_EQ(backend->cachedChunks(), 3u);
  EXPECT_EQ(Mix_GetChunk(3), Mix_GetChunk(1));

  backend->Stop(Voice(1, 2.0f), true);
  EXPECT_FALSE(backend->Playing(1));
  EXPECT_TRUE(backend->Playing(3));
}

TEST_F(SdlBackendTest, GainBecomesChannelVolume) {
  ASSERT_TRUE(backend->Play(Voice(0, 1.0f, 0.5f)));
  EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME / 2);
  backend->SetGain(0, 0.0f);
  EXPECT_EQ(Mix_Volume(0, -1), 0);
  backend->SetGain(0, 3.0f);  // loud groups cannot exceed the channel's full volume
  EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME);
}

TEST_F(SdlBackendTest, MixerLevelsReachTheChannelsOfRoutedSources) {
  Runtime rt{RuntimeOptions{}};
  audio::RegisterTypes(TypeRegistry::Get());
  auto& sys = rt.AddSystem<AudioSystem>(rt, std::move(backend));
  auto mixer = AudioMixer::FromJson(nlohmann::json::parse(R"({
      "groups": [ {"name": "Master"}, {"name": "BGM", "parent": "Master"} ],
      "parameters": [ {"name": "BGMVolume", "group": "BGM"} ] })"),
                                    "test.mixer");
  ASSERT_TRUE(mixer);
  auto* src = rt.CreateObject("BGM")->AddComponent<AudioSource>();
  src->clip = clip;
  src->loop = true;
  src->mixer = mixer;
  src->outputGroup = "BGM";
  src->Play();
  ASSERT_TRUE(src->isPlaying());
  EXPECT_TRUE(sys.history().empty());  // only the null output keeps a history

  int channel = -1;
  for (int ch = 0; ch < sys.backend().channelCount(); ++ch)
    if (Mix_Playing(ch)) channel = ch;
  ASSERT_GE(channel, 0);
  EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME);
  mixer->SetFloat("BGMVolume", -6.0206f);
  rt.Frame(1.0 / 60);
  EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME / 2);
  src->Stop();
  EXPECT_FALSE(Mix_Playing(channel));
}

TEST_F(SdlBackendTest, OggDecodesThroughTheOpenMixer) {
  const std::string ogg = soundfiles::OggBytes(11025, 22050);
  if (ogg.empty()) GTEST_SKIP() << "libvorbisenc could not make a test file";
  std::string err;
  auto decoded = AudioClip::FromBytes(ogg, "sfx/coin.ogg", &err);
  ASSERT_TRUE(decoded) << err;
  EXPECT_EQ(decoded->name, "coin");
  EXPECT_NEAR(decoded->length(), 0.5, 0.01);
  ASSERT_TRUE(backend->Play(VoiceInfo{0, decoded}));
}

// Streamed music: a tune held at one value (so whatever the device's own thread has read
// of it meanwhile, every frame shows the gain), 1 MiB of samples so that it streams.
class SdlStreamTest : public SdlBackendTest {
 protected:
  void SetUp() override {
    SdlBackendTest::SetUp();
    if (!backend) return;
    bytes = soundfiles::WavBytes(std::vector<int16_t>(600000, 10000), 1, 44100);
    path = dir.File("menu.wav");
    soundfiles::WriteFile(path, bytes);
    std::string err;
    tune = AudioClip::Load(path, &err);
    ASSERT_TRUE(tune && tune->streamed()) << err;
  }
  // The backend handed to an audio system of rt (kept in `sdl`), and a looping source of
  // the tune on a new object.
  AudioSource* Music(Runtime& rt) {
    audio::RegisterTypes(TypeRegistry::Get());
    sdl = backend.get();
    rt.AddSystem<AudioSystem>(rt, std::move(backend));
    auto* music = rt.CreateObject("BGM")->AddComponent<AudioSource>();
    music->clip = tune;
    music->loop = true;
    return music;
  }
  // Open file descriptors of the process.
  static size_t OpenFiles() {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}));
  }

  soundfiles::TempDir dir;
  std::string bytes, path;
  std::shared_ptr<AudioClip> tune;
  SdlAudioBackend* sdl = nullptr;
};

TEST_F(SdlStreamTest, MixesUnderTheChannelsAtItsGain) {
  VoiceInfo v{0, tune};
  v.loop = true;
  v.gain = 0.5f;
  ASSERT_TRUE(backend->Play(v));
  EXPECT_TRUE(backend->Playing(0));
  EXPECT_EQ(Mix_GetChunk(0), nullptr);  // no chunk holds the tune
  EXPECT_EQ(backend->cachedChunks(), 0u);
  const size_t ch = static_cast<size_t>(backend->deviceChannels());
  std::vector<int16_t> out(512 * ch, 0);
  backend->MixStreams(out.data(), 512);
  for (int16_t s : out) ASSERT_EQ(s, 5000);  // Mix_Volume's step 64 of 128
  // added to what is there, clipped
  std::fill(out.begin(), out.end(), int16_t(30000));
  backend->MixStreams(out.data(), 512);
  for (int16_t s : out) ASSERT_EQ(s, 32767);
  backend->SetGain(0, 0.0f);
  std::fill(out.begin(), out.end(), int16_t(0));
  backend->MixStreams(out.data(), 512);
  for (int16_t s : out) ASSERT_EQ(s, 0);
}

TEST_F(SdlStreamTest, StartingAndStoppingMusicRepeatedlyLeavesNothingOpen) {
  Runtime rt{RuntimeOptions{}};
  auto* src = Music(rt);
  const size_t files = OpenFiles();
  for (int i = 0; i < 200; ++i) {
    src->Play();
    if (i % 2) src->Play();  // a restart replaces the stream
    ASSERT_TRUE(src->isPlaying()) << i;
    ASSERT_EQ(sdl->openStreams(), 1u) << i;
    if (i % 3) rt.Frame(1.0 / 60);
    src->Stop();
    ASSERT_FALSE(src->isPlaying()) << i;
  }
  EXPECT_EQ(sdl->openStreams(), 0u);
  EXPECT_EQ(OpenFiles(), files);
  // a source destroyed while its music plays closes it too
  src->Play();
  rt.Destroy(&src->object());
  rt.Frame(1.0 / 60);
  EXPECT_EQ(sdl->openStreams(), 0u);
  EXPECT_EQ(OpenFiles(), files);
}

// A tune cut short (before it starts or while it plays) is named in the log and goes
// silent; the effects play on.
TEST_F(SdlStreamTest, ATruncatedTuneIsNamedAndTheGamePlaysOn) {
  Runtime rt{RuntimeOptions{}};
  rt.log().SetQuiet(true);
  auto* music = Music(rt);
  auto* fx = rt.CreateObject("FX")->AddComponent<AudioSource>();
  fx->clip = clip;

  std::filesystem::resize_file(path, bytes.size() / 2);
  music->Play();
  EXPECT_FALSE(music->isPlaying());
  EXPECT_TRUE(rt.log().Contains(path + "\": truncated")) << rt.log().recent().back().text;
  fx->Play();
  EXPECT_TRUE(fx->isPlaying());

  rt.log().ClearRecent();
  soundfiles::WriteFile(path, bytes);
  music->Play();
  ASSERT_TRUE(music->isPlaying());
  std::filesystem::resize_file(path, 44 + 10000 * 2);
  std::vector<int16_t> out(8192 * static_cast<size_t>(sdl->deviceChannels()));
  for (int i = 0; i < 8; ++i) sdl->MixStreams(out.data(), 8192);
  rt.Frame(1.0 / 60);
  EXPECT_FALSE(music->isPlaying());
  EXPECT_EQ(sdl->openStreams(), 0u);
  EXPECT_EQ(rt.log().Count(path + "\": the file ends"), 1u);
  fx->Play();
  EXPECT_TRUE(fx->isPlaying());
}

}  // namespace

namespace {

// Which output a runtime gets: headless always the null one; a window the device, or the
// null one with a warning when the device cannot be opened.
TEST(AudioSystemBackend, ChosenByRuntimeAndDevice) {
  const char* prev = SDL_getenv("SDL_AUDIODRIVER");
  const std::string saved = prev ? prev : "";
  {
    eng::Runtime rt{eng::RuntimeOptions{}};
    eng::AudioSystem sys(rt);
    EXPECT_TRUE(sys.nullBackend());
  }
  {
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    eng::RuntimeOptions opts;
    opts.headless = false;
    eng::Runtime rt{opts};
    rt.log().SetQuiet(true);
    eng::AudioSystem sys(rt);
    EXPECT_TRUE(sys.nullBackend());
    EXPECT_TRUE(rt.log().Contains("sound is off"));
  }
  if (prev) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
