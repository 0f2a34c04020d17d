/*
 * Checks which clip an audio event plays and what pitch and volume it leaves on the source. Most
 * tests build events in code, play them on one source and read the result from that source or from
 * the audio system's history. The last one writes WAV, event, mixer and scene content, loads it
 * through the catalogue and plays through the audio manager. Random events draw from the runtime's
 * generator, so seeding it makes their choices repeatable.
 */
#include "game/audio/audio_event.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "audio_rig.hpp"
#include "engine/assets/asset_catalogue.hpp"
#include "game/audio/normal_audio_event.hpp"
#include "game/audio/random_audio_event.hpp"
#include "tests/game/support/game_fixture.hpp"

namespace dichroma {
namespace {

using test::Clip;

// `g` must stay ahead of `source`: members are initialised in declaration order, and the source is
// created through `g.rt`.
struct EventRig {
  test::GameRuntime g;
  eng::AudioSource* source = g.rt.CreateObject("FX")->AddComponent<eng::AudioSource>();

  std::shared_ptr<RandomAudioEvent> Random(std::vector<std::string> clips, RangedFloat pitch, RangedFloat volume) {
    auto e = std::make_shared<RandomAudioEvent>();
    for (auto& c : clips) e->_clips.push_back(Clip(c, 0.5f));
    e->_pitch = pitch;
    e->_volume = volume;
    return e;
  }
  // Play something first, as back() on an empty history is undefined. The reference points into a
  // vector that later plays may grow, so read it at once.
  const eng::AudioRecord& Last() { return test::History(g.rt).back(); }
};

TEST(AudioEvent, BaseEventPlaysNothing) {
  EventRig r;
  AudioEvent e;
  // The clip is there to be played, so the empty history comes from the base Play and not from an
  // empty list.
  e._clips = {Clip("a")};
  e.Play(r.source);
  EXPECT_TRUE(test::History(r.g.rt).empty());
  EXPECT_EQ(r.source->clip, nullptr);
}

TEST(AudioEvent, RandomEventNeverChoosesLastOfSeveralClips) {
  EventRig r;
  struct Case {
    std::vector<std::string> clips;
    std::map<std::string, int> minCount;  // each expected clip at least this often
  };
  // Two equally likely clips get about 300 plays each with a standard deviation near 12, so the
  // minimum of 240 leaves almost five deviations for chance.
  const int draws = 600;
  const Case cases[] = {
      {{"only"}, {{"only", draws}}},
      // three clips: the first two about half each, the third never
      {{"a", "b", "c"}, {{"a", 240}, {"b", 240}}},
  };
  for (const Case& c : cases) {
    auto e = r.Random(c.clips, {1, 1}, {1, 1});
    std::map<std::string, int> counts;
    for (int i = 0; i < draws; ++i) {
      e->Play(r.source);
      ++counts[r.Last().clip];
    }
    int total = 0;
    for (auto& [name, n] : counts) total += n;
    EXPECT_EQ(total, draws);
    for (auto& [name, atLeast] : c.minCount) EXPECT_GE(counts[name], atLeast) << name;
    // Equal sizes mean that no clip beyond the expected ones was played, since counts holds one
    // entry per clip name.
    EXPECT_EQ(counts.size(), c.minCount.size()) << "a clip outside [0, count - 1) was chosen";
  }
}

TEST(AudioEvent, RandomEventDrawsClipThenPitchThenVolume) {
  EventRig r;
  auto e = r.Random({"a", "b", "c", "d"}, {0.5f, 1.5f}, {0.2f, 0.9f});
  r.g.rt.random().InitState(4242);
  // Repeats the event's draws from the same seed. One draw more, fewer or in another place would
  // put the two sequences out of step for the later rounds.
  eng::Random same(4242);
  for (int i = 0; i < 20; ++i) {
    // The integer Range leaves out its upper end: for four clips Range(0, 3) gives 0, 1 or 2, so
    // "d" is not chosen.
    const int clip = same.Range(0, 3);
    const float pitch = same.Range(0.5f, 1.5f);
    const float volume = same.Range(0.2f, 0.9f);
    e->Play(r.source);
    EXPECT_EQ(r.source->clip, e->_clips[static_cast<size_t>(clip)]);
    EXPECT_FLOAT_EQ(r.source->pitch, pitch);
    EXPECT_FLOAT_EQ(r.source->volume, volume);
  }
}

TEST(AudioEvent, EqualBoundsSetExactlyThatValue) {
  EventRig r;
  auto e = r.Random({"a", "b"}, {1.25f, 1.25f}, {0.4f, 0.4f});
  for (int i = 0; i < 10; ++i) {
    e->Play(r.source);
    EXPECT_EQ(r.source->pitch, 1.25f);
    EXPECT_EQ(r.source->volume, 0.4f);
    EXPECT_FLOAT_EQ(r.Last().pitch, 1.25f);
  }
}

TEST(AudioEvent, NormalEventKeepsPitchAndVolumeOfEarlierRandomPlay) {
  EventRig r;
  // This play leaves pitch 0.5 and volume 0.3 on the source; the normal event sets neither, so its
  // play inherits them.
  r.Random({"r"}, {0.5f, 0.5f}, {0.3f, 0.3f})->Play(r.source);
  auto n = test::Normal("first");
  n->_clips.push_back(Clip("second"));
  n->Play(r.source);
  EXPECT_EQ(r.Last().kind, eng::AudioRecord::Kind::Play);
  EXPECT_EQ(r.Last().clip, "first");
  EXPECT_FLOAT_EQ(r.Last().pitch, 0.5f);
  EXPECT_FLOAT_EQ(r.source->volume, 0.3f);
}

// A mono 16-bit WAV of silence.
std::string Wav(int frames) {
  auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
  const uint32_t bytes = static_cast<uint32_t>(frames) * 2;
  // The RIFF size counts what follows it: 4 bytes of WAVE, 24 of the fmt chunk and 8 of the data
  // header make 36, plus the samples. For 800 frames that is 1600 bytes of data and a size of
  // 1636.
  return "RIFF" + u32(36 + bytes) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(8000) + u32(16000) + u16(2) + u16(16) +
         "data" + u32(bytes) + std::string(bytes, '\0');
}

TEST(AudioEvent, AuthoredEventsAndManagerLoadFromContent) {
  test::GameRuntime g;
  g.Write("a.wav", Wav(800));
  g.Write("b.wav", Wav(800));
  g.Write("jump.json", R"({"type": "RandomAudioEvent", "fields": {"_clips": ["Sound/a", "Sound/b"],
      "_pitch": {"minValue": 0.75, "maxValue": 0.75}, "_volume": {"minValue": 0.5, "maxValue": 0.5}}})");
  g.Write("music.json", R"({"type": "NormalAudioEvent", "fields": {"_clips": ["Sound/b"]}})");
  g.Write("bad.json", R"({"type": "RandomAudioEvent", "fields": {"_clips": ["Sound/a"],
      "_pitch": {"minValue": 0.5, "maxValue": 3}, "_volume": {"minValue": 1, "maxValue": 1}}})");
  g.Write("game.mixer", R"({"groups": [{"name": "Master"}, {"name": "BGM", "parent": "Master"},
      {"name": "SFX", "parent": "Master"}], "parameters": [{"name": "BGMVolume", "group": "BGM"},
      {"name": "SFXVolume", "group": "SFX"}]})");
  g.SetManifest({{{"address", "Sound/a"}, {"file", "a.wav"}, {"type", "audio"}},
                 {{"address", "Sound/b"}, {"file", "b.wav"}, {"type", "audio"}},
                 {{"address", "Audio/Jump"}, {"file", "jump.json"}, {"type", "data:RandomAudioEvent"}},
                 {{"address", "Audio/Music"}, {"file", "music.json"}, {"type", "data:NormalAudioEvent"}},
                 {{"address", "Audio/Bad"}, {"file", "bad.json"}, {"type", "data:RandomAudioEvent"}},
                 {{"address", "Audio/Mixer"}, {"file", "game.mixer"}, {"type", "mixer"}}});
  auto source = [](const char* name, const char* group) {
    return nlohmann::json{
        {"name", name},
        {"components", {{{"type", "AudioSource"}, {"fields", {{"mixer", "Audio/Mixer"}, {"outputGroup", group}}}}}}};
  };
  // Events are taken by position: PlayBgm uses the first entry, so the music event has to lead the
  // list.
  nlohmann::json scene = {
      {"objects",
       {{{"name", "AudioManager"},
         {"components",
          {{{"type", "AudioManager"},
            {"fields",
             {{"AudioEvents", {"Audio/Music", "Audio/Jump", "Audio/Jump", "Audio/Jump"}}, {"Mixer", "Audio/Mixer"}}}}}},
         {"children", {source("BGM", "BGM"), source("FX", "SFX"), source("SWITCH", "SFX"), source("DEAD", "SFX")}}}}}};
  g.Write("Menu.scene", scene.dump());
  g.AddSceneFile("Menu", "Menu.scene");
  ASSERT_TRUE(g.rt.scenes().LoadSceneNow("Menu"));

  AudioManager* am = AudioManager::Instance();
  ASSERT_EQ(am->AudioEvents.size(), 4u);
  ASSERT_NE(am->Mixer, nullptr);
  EXPECT_EQ(am->Mixer->updateMode, eng::AudioMixer::UpdateMode::UnscaledTime);
  am->PlayBgm();
  am->PlayJumpAFX();
  const auto& h = test::History(g.rt);
  ASSERT_EQ(h.size(), 2u);
  EXPECT_EQ(h[0].clip, "b");
  EXPECT_TRUE(h[0].loop);
  EXPECT_EQ(h[1].clip, "a") << "of two clips only the first is ever drawn";
  EXPECT_FLOAT_EQ(h[1].pitch, 0.75f);
  EXPECT_FLOAT_EQ(am->jumpPlayer()->volume, 0.5f);

  // an authored range outside the 0..2 authoring bounds is reported
  std::string err;
  // Clearing first ties the warning to this load. The range is only reported: the event still
  // loads.
  g.rt.log().ClearRecent();
  EXPECT_NE(g.catalogue().LoadNow<RandomAudioEvent>("Audio/Bad", err), nullptr) << err;
  EXPECT_TRUE(g.rt.log().Contains("_pitch outside")) << "no warning for a pitch range up to 3";
}

}  // namespace
}  // namespace dichroma
