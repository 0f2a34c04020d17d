// SDL_mixer output on SDL's "dummy" audio driver: real mixing code, no sound device.
#include "engine/audio/sdl_audio_backend.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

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
