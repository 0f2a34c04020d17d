/*
 * Drives AudioSource components through a runtime whose audio system uses the null backend, so
 * results are read from recorded history and channel gains instead of a device. A test makes a
 * source with MakeSource, plays it and steps the runtime, which moves time on and lets sounds end.
 * Play, PlayOneShot and Stop each leave a record when accepted; a call refused for a missing clip
 * or a disabled source leaves only a warning. Volume and mixer changes must reach sounding
 * channels by the next frame.
 */
#include "engine/audio/audio_source.hpp"

#include <gtest/gtest.h>

#include "engine/audio/audio_system.hpp"
#include "engine/audio/module.hpp"
#include "engine/audio/null_audio_backend.hpp"
#include "engine/core/registry_fields.hpp"
#include "engine/core/runtime.hpp"
#include "sound_files.hpp"

namespace {

using namespace eng;
using Kind = AudioRecord::Kind;

constexpr double kFrame = 1.0 / 60.0;

class AudioSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Runs again for every test of the fixture on the shared registry, so registering the types
    // repeatedly must do no harm.
    audio::RegisterTypes(TypeRegistry::Get());
    audio::Install(rt);
    rt.log().SetQuiet(true);
    sys = rt.Get<AudioSystem>();
    ASSERT_NE(sys, nullptr);
    // null() relies on this with an unchecked cast. A fatal failure in SetUp keeps the test body
    // from running.
    ASSERT_TRUE(sys->nullBackend());
    mixer = AudioMixer::FromJson(nlohmann::json::parse(R"({
      "groups": [ {"name": "Master"}, {"name": "BGM", "parent": "Master"}, {"name": "SFX", "parent": "Master"} ],
      "parameters": [ {"name": "BGMVolume", "group": "BGM"}, {"name": "SFXVolume", "group": "SFX"},
                      {"name": "MasterVolume", "group": "Master"} ] })"),
                                 "test.mixer");
    ASSERT_TRUE(mixer);
    // 0.5 s and 0.25 s at 8 kHz
    music = AudioClip::FromPcm("music", soundfiles::Sine(4000, 1, 8000), 1, 8000);
    jump = AudioClip::FromPcm("jump", soundfiles::Sine(2000, 1, 8000), 1, 8000);
  }

  // The source lives on an object of the runtime, so the raw pointer is good only until that
  // object is destroyed. The clip may be null, for tests of a source without one.
  AudioSource* MakeSource(const std::string& name, const std::string& group, std::shared_ptr<AudioClip> clip) {
    auto* src = rt.CreateObject(name)->AddComponent<AudioSource>();
    src->mixer = mixer;
    src->outputGroup = group;
    src->clip = std::move(clip);
    return src;
  }

  NullAudioBackend& null() { return static_cast<NullAudioBackend&>(sys->backend()); }
  const std::vector<AudioRecord>& history() { return sys->history(); }

  Runtime rt{RuntimeOptions{}};
  AudioSystem* sys = nullptr;
  std::shared_ptr<AudioMixer> mixer;
  std::shared_ptr<AudioClip> music, jump;
};

TEST_F(AudioSourceTest, PlayRecordsClipSourcePitchVolumeAndTimes) {
  auto* fx = MakeSource("FX", "SFX", jump);
  fx->pitch = 1.5f;
  fx->volume = 0.8f;
  mixer->SetFloat("SFXVolume", -6.0206f);
  rt.time().SetTimeScale(0.5f);
  rt.RunFrames(6, 0.05);  // 0.3 s real, 0.15 s game
  fx->Play();

  ASSERT_EQ(history().size(), 1u);
  // This refers into the history vector, so don't play anything while r is in use: a new record
  // could move the storage.
  const AudioRecord& r = history()[0];
  EXPECT_EQ(r.kind, Kind::Play);
  EXPECT_EQ(r.clip, "jump");
  EXPECT_EQ(r.source, "FX");
  EXPECT_FLOAT_EQ(r.pitch, 1.5f);
  EXPECT_NEAR(r.volume, 0.4f, 1e-4);  // 0.8 x 0.5 from the group
  EXPECT_FALSE(r.loop);
  EXPECT_FALSE(r.restart);
  EXPECT_NEAR(r.realTime, 0.3, 1e-9);
  EXPECT_NEAR(r.gameTime, 0.15, 1e-6);
  EXPECT_TRUE(fx->isPlaying());
}

TEST_F(AudioSourceTest, PlayWhilePlayingRestartsOnOneVoice) {
  auto* bgm = MakeSource("BGM", "BGM", music);
  bgm->loop = true;
  bgm->Play();
  rt.RunFrames(3);
  bgm->Play();

  ASSERT_EQ(history().size(), 2u);
  EXPECT_FALSE(history()[0].restart);
  EXPECT_TRUE(history()[1].restart);
  EXPECT_TRUE(history()[1].loop);
  EXPECT_EQ(history()[0].channel, history()[1].channel);
  EXPECT_EQ(sys->activeVoices(), 1);
  // a looping source sounds on long past its clip's length
  rt.RunFrames(120);
  EXPECT_TRUE(bgm->isPlaying());
}

TEST_F(AudioSourceTest, OneShotsLayerOverTheMainClipWithTheirScale) {
  auto* fx = MakeSource("FX", "SFX", music);
  fx->volume = 0.5f;
  fx->pitch = 2.0f;
  fx->Play();
  fx->PlayOneShot(jump, 0.5f);
  fx->PlayOneShot(jump);

  ASSERT_EQ(history().size(), 3u);
  EXPECT_EQ(history()[1].kind, Kind::OneShot);
  EXPECT_EQ(history()[1].clip, "jump");
  // Source volume 0.5 x one-shot scale 0.5. The next call gives no scale, which counts as 1 and
  // leaves 0.5.
  EXPECT_NEAR(history()[1].volume, 0.25f, 1e-6);
  EXPECT_NEAR(history()[2].volume, 0.5f, 1e-6);
  EXPECT_FLOAT_EQ(history()[1].pitch, 2.0f);
  // No frame has run since the first Play, so none of the sounds has had time to end.
  EXPECT_EQ(sys->activeVoices(), 3);
  // the main clip is not cut by one-shots, nor by a Play after them
  fx->Play();
  EXPECT_TRUE(history().back().restart);
  // Play restarts the main clip on the voice it already holds, so the count stays at 3 instead of
  // rising to 4.
  EXPECT_EQ(sys->activeVoices(), 3);
}

TEST_F(AudioSourceTest, StopIsRecordedAndCutsEveryVoice) {
  auto* bgm = MakeSource("BGM", "BGM", music);
  bgm->loop = true;
  bgm->Play();
  bgm->PlayOneShot(jump);
  bgm->Stop();

  // One Stop record covers both voices, and it names the main clip, not the one-shot.
  ASSERT_EQ(history().size(), 3u);
  EXPECT_EQ(history()[2].kind, Kind::Stop);
  EXPECT_EQ(history()[2].clip, "music");
  EXPECT_EQ(history()[2].source, "BGM");
  EXPECT_TRUE(history()[2].wasPlaying);
  EXPECT_FALSE(bgm->isPlaying());
  EXPECT_EQ(sys->activeVoices(), 0);

  // stopping a silent source is still recorded, as not playing
  bgm->Stop();
  ASSERT_EQ(history().size(), 4u);
  EXPECT_EQ(history()[3].kind, Kind::Stop);
  EXPECT_FALSE(history()[3].wasPlaying);
}

TEST_F(AudioSourceTest, SoundEndsAfterLengthOverPitchInRealTime) {
  auto* fx = MakeSource("FX", "SFX", jump);  // 0.25 s
  fx->pitch = 0.5f;                          // lasts 0.5 s
  rt.time().SetTimeScale(0);                 // paused game: sound still runs on real time
  fx->Play();
  rt.RunFrames(27, 0.017);  // 0.459 s
  EXPECT_TRUE(fx->isPlaying());
  rt.RunFrames(3, 0.017);  // 0.510 s
  EXPECT_FALSE(fx->isPlaying());
  EXPECT_EQ(sys->activeVoices(), 0);
}

TEST_F(AudioSourceTest, MixerAndSourceChangesReachSoundingChannels) {
  auto* bgm = MakeSource("BGM", "BGM", music);
  auto* fx = MakeSource("FX", "SFX", music);
  bgm->loop = fx->loop = true;
  bgm->Play();
  fx->Play();
  // The records are the way to learn which channel a source got. Both sources loop, so they hold
  // these channels for the rest of the test.
  const int bgmCh = history()[0].channel, fxCh = history()[1].channel;
  EXPECT_FLOAT_EQ(null().ChannelGain(bgmCh), 1.0f);

  mixer->SetFloat("BGMVolume", -6.0206f);
  // The gain is read one frame after the change: sounding channels have to follow the mixer by
  // then, not inside SetFloat itself.
  rt.Frame(kFrame);
  EXPECT_NEAR(null().ChannelGain(bgmCh), 0.5f, 1e-4);
  EXPECT_FLOAT_EQ(null().ChannelGain(fxCh), 1.0f);

  mixer->SetFloat("MasterVolume", -6.0206f);
  fx->volume = 0.5f;
  rt.Frame(kFrame);
  // The two values match by different routes: BGM group 0.5 x Master 0.5 here, and source volume
  // 0.5 x Master 0.5 for the effect below.
  EXPECT_NEAR(null().ChannelGain(bgmCh), 0.25f, 1e-4);
  EXPECT_NEAR(null().ChannelGain(fxCh), 0.25f, 1e-4);

  fx->mute = true;
  mixer->SetFloat("SFXVolume", -80);
  rt.Frame(kFrame);
  EXPECT_EQ(null().ChannelGain(fxCh), 0.0f);
  // a muted source keeps playing silently
  EXPECT_TRUE(fx->isPlaying());
}

TEST_F(AudioSourceTest, DefaultMixerServesSourcesWithoutOne) {
  auto* fx = MakeSource("FX", "SFX", jump);
  // With neither its own mixer nor a default one, the source's group name has no effect and it
  // plays at its own volume. The default is looked up on Play, so a source made before
  // SetDefaultMixer still gets it.
  fx->mixer = nullptr;
  fx->Play();
  EXPECT_FLOAT_EQ(history().back().volume, 1.0f);
  mixer->SetFloat("SFXVolume", -6.0206f);
  sys->SetDefaultMixer(mixer);
  fx->Play();
  EXPECT_NEAR(history().back().volume, 0.5f, 1e-4);
}

TEST_F(AudioSourceTest, PlayOnAwakeDisableAndDestroy) {
  auto* obj = rt.CreateObject("Ambience");
  // The object is inactive before the component is added, so the source doesn't wake until clip,
  // loop and playOnAwake are set. Added to an active object, it would wake with playOnAwake still
  // at its default, false.
  obj->SetActive(false);
  auto* src = obj->AddComponent<AudioSource>();
  src->clip = music;
  src->loop = true;
  src->playOnAwake = true;
  EXPECT_TRUE(history().empty());
  obj->SetActive(true);
  ASSERT_EQ(history().size(), 1u);
  EXPECT_EQ(history()[0].source, "Ambience");

  // a disabled source stops and refuses to play, with a warning
  src->SetEnabled(false);
  EXPECT_FALSE(src->isPlaying());
  // Cleared so that enabling the source again can't start the clip by itself; the voice counted
  // further down comes from the explicit Play.
  src->playOnAwake = false;
  src->Play();
  // Still the one record from waking: disabling cut the voice without recording a Stop, and the
  // refused Play added nothing.
  EXPECT_EQ(history().size(), 1u);
  EXPECT_TRUE(rt.log().Contains("disabled"));

  src->SetEnabled(true);
  src->Play();
  EXPECT_EQ(sys->activeVoices(), 1);
  rt.Destroy(obj);
  // The voice must be gone once the frame after Destroy has run. Neither obj nor src may be used
  // from here on.
  rt.Frame(kFrame);
  EXPECT_EQ(sys->activeVoices(), 0);
}

TEST_F(AudioSourceTest, MissingClipOrGroupIsWarnedNotFatal) {
  auto* fx = MakeSource("FX", "Voices", nullptr);
  fx->Play();
  fx->PlayOneShot(nullptr);
  EXPECT_TRUE(history().empty());
  EXPECT_TRUE(rt.log().Contains("Play without a clip"));
  EXPECT_TRUE(rt.log().Contains("PlayOneShot without a clip"));
  // an unknown group plays unmixed, named in one warning
  fx->clip = jump;
  // At -80 dB the master would silence anything routed through it, so the recorded volume of 1
  // shows that an unknown group bypasses the whole chain.
  mixer->SetFloat("MasterVolume", -80);
  fx->Play();
  fx->Play();
  ASSERT_EQ(history().size(), 2u);
  EXPECT_FLOAT_EQ(history()[1].volume, 1.0f);
  EXPECT_EQ(rt.log().Count("no group \"Voices\""), 1u);
}

TEST_F(AudioSourceTest, FullChannelsStealTheOldestEffectButNeverTheMusic) {
  auto* bgm = MakeSource("BGM", "BGM", music);
  bgm->loop = true;
  bgm->Play();
  auto* fx = MakeSource("FX", "SFX", jump);
  // With the music this asks for kChannels + 6 voices, so six effects must give up their channels.
  // The music started first, so a plain oldest-first choice would take it. Each request is
  // recorded, and the stealing itself adds no record.
  for (int i = 0; i < AudioSystem::kChannels + 5; ++i) fx->PlayOneShot(jump);
  EXPECT_EQ(sys->activeVoices(), AudioSystem::kChannels);
  EXPECT_TRUE(bgm->isPlaying());
  EXPECT_EQ(history().size(), size_t(AudioSystem::kChannels + 6));
}

TEST(AudioModule, AuthoredFieldsAreRegistered) {
  audio::RegisterTypes(TypeRegistry::Get());
  const TypeInfo* t = TypeRegistry::Get().Find("AudioSource");
  ASSERT_NE(t, nullptr);
  // Fields are found by these strings, so renaming one in the registration breaks the lookup.
  for (const char* f : {"clip", "loop", "pitch", "volume", "playOnAwake", "mute", "mixer", "outputGroup"})
    EXPECT_NE(t->FindField(f), nullptr) << f;
  AudioSource src;
  EXPECT_FALSE(src.playOnAwake);
  EXPECT_FLOAT_EQ(src.pitch, 1.0f);
  EXPECT_FLOAT_EQ(src.volume, 1.0f);
}

}  // namespace

TEST_F(AudioSourceTest, HeadlessHistoryKeepsOnlyTheLatestRecords) {
  // An hour of headless play must not grow without bound.
  auto* fx = MakeSource("FX", "SFX", jump);
  // More than twice the limit, so old records have to be dropped repeatedly, not just once.
  const size_t n = NullAudioBackend::kHistory * 2 + 7;
  for (size_t i = 0; i < n; ++i) {
    // The pitch runs from 1.000 to 1.099 and repeats every 100 plays, which lets the last check
    // tell the newest record from its neighbours.
    fx->pitch = 1.0f + static_cast<float>(i % 100) * 0.001f;
    fx->PlayOneShot(jump);
  }
  ASSERT_LE(history().size(), NullAudioBackend::kHistory);
  // Old records may be dropped in blocks, but at least three quarters of the limit must remain.
  ASSERT_GE(history().size(), NullAudioBackend::kHistory * 3 / 4);
  EXPECT_FLOAT_EQ(history().back().pitch, 1.0f + static_cast<float>((n - 1) % 100) * 0.001f);
}
