#include "game/audio/audio_manager.hpp"

#include <gtest/gtest.h>

#include "audio_rig.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/toggle.hpp"
#include "game/flow/player_data.hpp"
#include "game/ui/setting.hpp"
#include "tests/game/ads/revival_world.hpp"
#include "tests/game/support/game_fixture.hpp"

namespace dichroma {
namespace {

using test::History;
using test::MakeAudioManager;

std::vector<std::string> Played(eng::Runtime& rt) {
  std::vector<std::string> out;
  for (auto& r : History(rt))
    if (r.kind == eng::AudioRecord::Kind::Play) out.push_back(r.source + ":" + r.clip);
  return out;
}

float Level(const eng::AudioMixer& m, const char* name) {
  float v = -999;
  EXPECT_TRUE(m.GetFloat(name, v)) << name;
  return v;
}

TEST(AudioManager, CreationAppliesSavedSettingsWithoutPlaying) {
  test::GameRuntime g;
  auto& saved = PlayerData::TempData();
  saved.SFX = false;
  saved.BGM = true;
  saved.SFXVolume = -7;
  saved.BGMVolume = -12;
  auto mixer = test::Mixer();
  AudioManager* am = MakeAudioManager(g.rt, mixer);

  EXPECT_EQ(AudioManager::Instance(), am);
  EXPECT_TRUE(am->object().dontDestroyOnLoad);
  EXPECT_EQ(mixer->updateMode, eng::AudioMixer::UpdateMode::UnscaledTime);
  ASSERT_NE(am->bgmPlayer(), nullptr);
  ASSERT_NE(am->deadPlayer(), nullptr);
  EXPECT_TRUE(am->bgmPlayer()->loop);
  EXPECT_FALSE(am->jumpPlayer()->loop);
  EXPECT_FALSE(am->switchPlayer()->loop);
  EXPECT_FALSE(am->deadPlayer()->loop);
  EXPECT_FALSE(am->SFX);
  EXPECT_TRUE(am->BGM);
  // stored values as they are, as the settings panel sets them
  EXPECT_FLOAT_EQ(Level(*mixer, "SFXVolume"), -7);
  EXPECT_FLOAT_EQ(Level(*mixer, "BGMVolume"), -12);
  g.rt.RunFrames(2);
  EXPECT_TRUE(History(g.rt).empty()) << "the main menu starts the music, not the manager";
}

TEST(AudioManager, InactiveSettingsPanelIsBroughtInLineBeforeTheStoredLevels) {
  test::GameRuntime g;
  auto& saved = PlayerData::TempData();
  saved.BGM = true;
  saved.SFX = true;
  saved.SFXVolume = -3;
  saved.BGMVolume = -6;
  // a closed settings panel (its own creation step has not run), switches off
  eng::Object* panel = g.rt.CreateObject("Setting");
  panel->SetActive(false);
  eng::Object* audio = g.rt.CreateObject("Audio", panel);
  auto* sfx = g.rt.CreateObject("SFX", audio)->AddComponent<eng::Toggle>();
  auto* bgm = g.rt.CreateObject("BGM", audio)->AddComponent<eng::Toggle>();
  for (const char* n : {"SFXVolume", "BGMVolume"}) {
    auto* sl = g.rt.CreateObject(n, audio)->AddComponent<eng::Slider>();
    sl->minValue = -80;
    sl->maxValue = 20;
  }
  panel->AddComponent<Setting>();
  auto mixer = test::Mixer();
  AudioManager* am = MakeAudioManager(g.rt, mixer);

  EXPECT_TRUE(sfx->isOn());
  EXPECT_TRUE(bgm->isOn());
  EXPECT_TRUE(am->BGM);
  // the panel and the stored levels agree
  EXPECT_FLOAT_EQ(Level(*mixer, "SFXVolume"), -3);
  EXPECT_FLOAT_EQ(Level(*mixer, "BGMVolume"), -6);
  // the music switch turning on during creation finds no music source yet
  EXPECT_TRUE(Played(g.rt).empty());
}

TEST(AudioManager, SwitchesGateMusicAndEffects) {
  struct Case {
    bool sfx, bgm;
    std::vector<std::string> played;
  };
  const Case cases[] = {
      {true, true, {"BGM:music", "FX:jump", "SWITCH:switch", "DEAD:dead"}},
      {false, true, {"BGM:music"}},
      {true, false, {"FX:jump", "SWITCH:switch", "DEAD:dead"}},
      {false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "SFX " << c.sfx << " BGM " << c.bgm);
    test::GameRuntime g;
    AudioManager* am = MakeAudioManager(g.rt, test::Mixer());
    am->SFX = c.sfx;
    am->BGM = c.bgm;
    am->PlayBgm();
    am->PlayJumpAFX();
    am->PlaySwitchAFX();
    am->PlayDeadAFX();
    EXPECT_EQ(Played(g.rt), c.played);
    EXPECT_EQ(am->bgmPlayer()->isPlaying(), c.bgm);
  }
}

TEST(AudioManager, PlayBgmRestartsPlayingMusic) {
  test::GameRuntime g;
  AudioManager* am = MakeAudioManager(g.rt, test::Mixer());
  am->PlayBgm();
  g.rt.RunFrames(10);
  ASSERT_TRUE(am->bgmPlayer()->isPlaying());
  am->PlayBgm();
  const auto& h = History(g.rt);
  ASSERT_EQ(h.size(), 2u);
  EXPECT_FALSE(h[0].restart);
  EXPECT_TRUE(h[1].restart);
  EXPECT_TRUE(h[1].loop);
  EXPECT_EQ(h[1].clip, "music");
}

TEST(AudioManager, DeathStopsMusicAndPlaysDeathEffectUntilTheLevelIsLoadedAgain) {
  auto mixer = test::Mixer();
  int made = 0;
  AudioManager* am = nullptr;
  // every load of the level holds an audio manager; the first one stays
  test::RevivalWorld w(R"({"gameId": "1234567"})", [&](eng::Runtime& rt) {
    AudioManager* m = MakeAudioManager(rt, mixer);
    if (made++ == 0) am = m;
  });
  ASSERT_NE(am, nullptr);
  am->PlayBgm();
  w.Frames(3);
  w.Die();
  EXPECT_FALSE(am->bgmPlayer()->isPlaying());
  const auto& h = History(w.g.rt);
  ASSERT_GE(h.size(), 3u);
  EXPECT_EQ(h[h.size() - 2].kind, eng::AudioRecord::Kind::Stop);
  EXPECT_TRUE(h[h.size() - 2].wasPlaying);
  EXPECT_EQ(h.back().source, "DEAD");
  EXPECT_EQ(h.back().clip, "dead");

  // restarting the level keeps the first manager, and the new load has its music again
  GameManager::Instance()->NewGame();
  w.Frames(3);
  EXPECT_EQ(made, 2);
  ASSERT_EQ(AudioManager::Instance(), am);
  EXPECT_TRUE(am->bgmPlayer()->isPlaying());
  EXPECT_EQ(History(w.g.rt).back().clip, "music");
}

// The countdown beeps on each of "3", "2", "1" and sounds the go as the character runs
// again, and the music stopped by the death plays again from then on.
TEST(AudioManager, RevivalCountsDownAloudAndBringsTheMusicBack) {
  auto mixer = test::Mixer();
  AudioManager* am = nullptr;
  test::RevivalWorld w(R"({"gameId": "1234567", "loadDelaySeconds": 0.1, "scriptedResult": "finished"})",
                       [&](eng::Runtime& rt) { am = MakeAudioManager(rt, mixer); });
  am->PlayBgm();
  w.WaitReady();
  w.Die();
  ASSERT_FALSE(am->bgmPlayer()->isPlaying());
  w.reborn()->Press();
  std::vector<std::string> countdown;  // the countdown source's plays, with the subtitle then
  size_t seen = History(w.g.rt).size();
  for (int i = 0; i < 300 && w.player()->isDead; ++i) {
    w.Frames(1);
    if (w.player()->isDead) {
      EXPECT_FALSE(am->bgmPlayer()->isPlaying()) << "music during the countdown";
    }
    const auto& h = History(w.g.rt);
    for (; seen < h.size(); ++seen)
      if (h[seen].source == "COUNTDOWN") countdown.push_back(h[seen].clip + "@" + w.subtitle());
  }
  ASSERT_FALSE(w.player()->isDead);
  EXPECT_EQ(countdown, (std::vector<std::string>{"countdown@3", "countdown@2", "countdown@1", "go@"}));
  EXPECT_TRUE(am->bgmPlayer()->isPlaying());
  EXPECT_EQ(am->bgmPlayer()->clip->name, "music");
}

TEST(AudioManager, CopyInLaterSceneReappliesSavedLevelsThenGoes) {
  test::GameRuntime g;
  auto mixer = test::Mixer();  // one mixer asset shared by both scenes, as the catalogue does
  PlayerData::TempData().BGMVolume = -4;
  AudioManager* first = nullptr;
  AudioManager* copy = nullptr;
  g.AddScene("Menu", [&](eng::Runtime& rt, eng::Scene&) { first = MakeAudioManager(rt, mixer); });
  g.AddScene("L_1", [&](eng::Runtime& rt, eng::Scene&) { copy = MakeAudioManager(rt, mixer); });
  ASSERT_TRUE(g.rt.scenes().LoadSceneNow("Menu"));
  first->PlayBgm();
  mixer->SetFloat("BGMVolume", -30);  // the settings panel moved the slider
  PlayerData::TempData().SFX = false;

  ASSERT_TRUE(g.rt.scenes().LoadSceneNow("L_1"));
  ASSERT_NE(copy, nullptr);
  eng::Handle<eng::Object> copyObject(&copy->object());
  // the copy ran its own creation work before going
  EXPECT_TRUE(copy->bgmPlayer()->loop);
  EXPECT_FALSE(copy->SFX);
  EXPECT_FLOAT_EQ(Level(*mixer, "BGMVolume"), -4);
  g.rt.Frame(1.0 / 60);
  EXPECT_FALSE(copyObject);
  EXPECT_EQ(AudioManager::Instance(), first);
  EXPECT_TRUE(first->bgmPlayer()->isPlaying()) << "music goes on across the load";
  EXPECT_TRUE(first->SFX) << "the survivor keeps its switches";
}

// Each scene's manager names its music; the survivor takes the events of every later copy,
// so the menu tune gives way to the level music, while the same music plays on untouched
// and music stopped by a death starts again with the next scene.
TEST(AudioManager, SurvivorPlaysTheMusicOfEachNewScene) {
  test::GameRuntime g;
  auto mixer = test::Mixer();
  // the catalogue gives one address to both loads of the level music
  auto music = [](const char* clip, const char* address) {
    auto e = test::Normal(clip);
    e->address = address;
    return e;
  };
  AudioManager* first = nullptr;
  g.AddScene("Menu", [&](eng::Runtime& rt, eng::Scene&) {
    AudioManager* m = MakeAudioManager(rt, mixer, music("menu", "Audio/MenuMusic"));
    if (!first) first = m;
  });
  for (const char* level : {"L_1", "L_2"})
    g.AddScene(level,
               [&](eng::Runtime& rt, eng::Scene&) { MakeAudioManager(rt, mixer, music("level", "Audio/LevelMusic")); });
  ASSERT_TRUE(g.rt.scenes().LoadSceneNow("Menu"));
  first->PlayBgm();
  ASSERT_EQ(Played(g.rt), (std::vector<std::string>{"BGM:menu"}));

  struct Step {
    const char* scene;
    bool stopFirst;
    std::vector<std::string> played;  // the whole history after the load
    bool playing;
  };
  const Step steps[] = {
      {"L_1", false, {"BGM:menu", "BGM:level"}, true},              // playing music moves to the level's
      {"L_2", false, {"BGM:menu", "BGM:level"}, true},              // the same music goes on
      {"L_1", true, {"BGM:menu", "BGM:level", "BGM:level"}, true},  // after a death it starts again
      {"Menu", false, {"BGM:menu", "BGM:level", "BGM:level", "BGM:menu"}, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.scene);
    if (s.stopFirst) first->StopBgm();
    ASSERT_TRUE(g.rt.scenes().LoadSceneNow(s.scene));
    g.rt.RunFrames(2);
    ASSERT_EQ(AudioManager::Instance(), first);
    EXPECT_EQ(Played(g.rt), s.played);
    EXPECT_EQ(first->bgmPlayer()->isPlaying(), s.playing);
  }
  // with the music switch off no scene starts it
  first->StopBgm();
  first->BGM = false;
  ASSERT_TRUE(g.rt.scenes().LoadSceneNow("L_1"));
  g.rt.RunFrames(2);
  EXPECT_FALSE(first->bgmPlayer()->isPlaying());
}

}  // namespace
}  // namespace dichroma
