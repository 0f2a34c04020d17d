/*
 * Checks that the settings panel, the mixer, the audio manager and the saved record stay in step.
 * Each test begins one frame into a scene with an audio manager and an open panel, moves a switch
 * or slider, and then reads the mixer, the playback history, the log or the save file. Saving is
 * tested along three paths: closing the panel, a short quiet time after the last change, and
 * losing focus.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/file_writer.hpp"
#include "engine/core/files.hpp"
#include "engine/platform/headless_platform.hpp"
#include "tests/game/ui/audio_scene.hpp"
#include "tests/game/ui/ui_scene.hpp"

namespace dichroma::test {
namespace {

class SettingTest : public ::testing::Test {
 protected:
  GameRuntime g;
  eng::Runtime& rt = g.rt;

  eng::HeadlessPlatform* platform = nullptr;

  void SetUp() override {
    ResetGameStatics();
    auto p = std::make_unique<eng::HeadlessPlatform>();
    // Taken before the move: the runtime owns the platform from then on, and the focus test still
    // has to reach it.
    platform = p.get();
    rt.SetPlatform(std::move(p));
    g.AddScene("Menu", [](eng::Runtime& r, eng::Scene&) {
      BuildAudioManager(r);
      BuildSettingPanel(r, nullptr, true);
    });
    ASSERT_TRUE(rt.scenes().LoadSceneNow("Menu"));
    rt.Frame(1.0 / 60);
  }
  eng::Object* panel() { return rt.Find("Setting"); }
  // The name must be one of the panel's four controls, since the object found is used without a
  // null check.
  template <class C>
  C* Control(const char* name) {
    return rt.Find(std::string("Setting/Audio/") + name)->GetComponent<C>();
  }
};

TEST_F(SettingTest, DefaultsPutBothLevelsAtTheirSliders) {
  EXPECT_TRUE(Control<eng::Toggle>("SFX")->isOn());
  EXPECT_TRUE(Control<eng::Toggle>("BGM")->isOn());
  EXPECT_EQ(MixerValue("SFXVolume"), 0);
  EXPECT_EQ(MixerValue("BGMVolume"), 0);
}

TEST_F(SettingTest, SlidersDriveTheMixer) {
  Control<eng::Slider>("BGMVolume")->SetValue(-10);
  EXPECT_EQ(MixerValue("BGMVolume"), -10);
  Control<eng::Slider>("SFXVolume")->SetValue(-10);
  EXPECT_EQ(MixerValue("SFXVolume"), -10);
  // the mixer follows the music slider each frame while the panel is open
  AudioManager::Instance()->Mixer->SetFloat("BGMVolume", 0);
  rt.Frame(1.0 / 60);
  EXPECT_EQ(MixerValue("BGMVolume"), -10);
}

TEST_F(SettingTest, SwitchesTurnMusicAndEffectsOnAndOff) {
  auto* am = AudioManager::Instance();
  am->PlayBgm();
  ASSERT_TRUE(am->bgmPlayer()->isPlaying());

  Control<eng::Toggle>("BGM")->SetIsOn(false);
  EXPECT_FALSE(am->BGM);
  EXPECT_FALSE(am->bgmPlayer()->isPlaying());
  // restarted from the beginning
  const size_t plays = CountRecords(rt, eng::AudioRecord::Kind::Play, "BGM");
  Control<eng::Toggle>("BGM")->SetIsOn(true);
  EXPECT_TRUE(am->bgmPlayer()->isPlaying());
  EXPECT_EQ(CountRecords(rt, eng::AudioRecord::Kind::Play, "BGM"), plays + 1);

  Control<eng::Toggle>("SFX")->SetIsOn(false);
  EXPECT_FALSE(am->SFX);
  am->PlayJumpAFX();
  EXPECT_EQ(CountRecords(rt, eng::AudioRecord::Kind::Play, "FX"), 0u);
  // The effects switch must leave music alone: the count is now two up, one from switching the
  // music on and one from this call.
  am->PlayBgm();
  EXPECT_EQ(CountRecords(rt, eng::AudioRecord::Kind::Play, "BGM"), plays + 2);
}

TEST_F(SettingTest, ClosingSavesAllFourValues) {
  EXPECT_FALSE(eng::files::Exists(PlayerData::Path()));
  panel()->SetActive(false);  // closed without a change: still saved
  EXPECT_TRUE(rt.log().Contains("保存设置"));
  // The save goes through the file writer, so the file is looked for after its pending work is
  // done.
  rt.Get<eng::FileWriter>()->Wait();
  ASSERT_TRUE(eng::files::Exists(PlayerData::Path()));

  panel()->SetActive(true);
  Control<eng::Toggle>("SFX")->SetIsOn(false);
  Control<eng::Slider>("BGMVolume")->SetValue(-12.5f);
  Control<eng::Slider>("SFXVolume")->SetValue(5);
  EXPECT_EQ(PlayerData::TempData().BGMVolume, -12.5f);  // the record follows at once
  panel()->SetActive(false);
  // The log was not cleared in between, so this counts both closings.
  EXPECT_EQ(rt.log().Count("保存设置"), 2u);

  rt.Get<eng::FileWriter>()->Wait();
  auto saved = nlohmann::json::parse(*eng::files::Read(PlayerData::Path()));
  EXPECT_EQ(saved["SFX"], false);
  EXPECT_EQ(saved["BGM"], true);
  EXPECT_EQ(saved["SFXVolume"].get<float>(), 5);
  EXPECT_EQ(saved["BGMVolume"].get<float>(), -12.5f);
}

TEST_F(SettingTest, InitAddsItsHandlersOnceSoOneClickIsOneCall) {
  auto* bgm = Control<eng::Toggle>("BGM");
  auto* slider = Control<eng::Slider>("BGMVolume");
  // the panel's creation, the menu's start, the audio manager and the record's first read
  for (int i = 0; i < 3; ++i) panel()->GetComponent<Setting>()->Init();
  EXPECT_EQ(bgm->onValueChanged.size(), 1u);
  EXPECT_EQ(slider->onValueChanged.size(), 1u);

  // Earlier steps may have left records, so the counts are compared as differences. A handler
  // added twice would turn one click into two stops or two plays.
  const size_t stops = CountRecords(rt, eng::AudioRecord::Kind::Stop, "BGM");
  const size_t plays = CountRecords(rt, eng::AudioRecord::Kind::Play, "BGM");
  bgm->SetIsOn(false);
  bgm->SetIsOn(true);
  EXPECT_EQ(CountRecords(rt, eng::AudioRecord::Kind::Stop, "BGM"), stops + 1);
  EXPECT_EQ(CountRecords(rt, eng::AudioRecord::Kind::Play, "BGM"), plays + 1);
  slider->SetValue(-4);
  EXPECT_EQ(MixerValue("BGMVolume"), -4);
}

// Read back from the save file; nullopt when there is none.
std::optional<PlayerData::Data> SavedRecord() {
  auto text = eng::files::Read(PlayerData::Path());
  if (!text) return std::nullopt;
  PlayerData::Data d;
  std::string err;
  // A file that cannot be parsed gives nullopt as well, so the tests that assert a saved record
  // also catch a damaged one.
  if (!PlayerData::FromJson(*text, d, err)) return std::nullopt;
  return d;
}

TEST_F(SettingTest, ChangesAreSavedHalfASecondAfterTheLastOneWithThePanelStillOpen) {
  auto* slider = Control<eng::Slider>("SFXVolume");
  rt.log().ClearRecent();
  // a drag: a change in each of 20 frames
  for (int i = 1; i <= 20; ++i) {
    // Each frame brings a new value from -1 to -20, inside the slider's range, so each is a real
    // change and starts the half second again.
    slider->SetValue(-static_cast<float>(i));
    rt.Frame(1.0 / 60);
  }
  EXPECT_FALSE(SavedRecord());
  rt.RunFrames(24, 1.0 / 60);  // 0.4 s after the last change
  EXPECT_FALSE(SavedRecord());
  // 36 frames after the last change make 0.6 s, past the half second.
  rt.RunFrames(12, 1.0 / 60);
  auto saved = SavedRecord();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->SFXVolume, -20);
  EXPECT_EQ(rt.log().Count("保存数据"), 1u);  // one write for the whole drag
  EXPECT_TRUE(panel()->activeSelf());

  Control<eng::Toggle>("BGM")->SetIsOn(false);
  // 40 frames are about 0.67 s, enough for a second save after the first one.
  rt.RunFrames(40, 1.0 / 60);
  ASSERT_TRUE(SavedRecord());
  EXPECT_FALSE(SavedRecord()->BGM);
}

TEST_F(SettingTest, AChangeIsSavedAtOnceWhenTheGameGoesToTheBackground) {
  Control<eng::Toggle>("SFX")->SetIsOn(false);
  platform->SimulateFocusChange(false);
  rt.Frame(1.0 / 60);  // the loss arrives with this frame's events, long before 0.5 s
  // Read without waiting for the file writer, so the record has to be on disk by the time that
  // frame returns.
  auto saved = SavedRecord();
  ASSERT_TRUE(saved);
  EXPECT_FALSE(saved->SFX);
}

TEST_F(SettingTest, InitAppliesTheSavedSettings) {
  // The levels differ from the default 0 and from each other, so a level left alone or swapped
  // with the other would show.
  PlayerData::SaveSetting(false, false, -6, -8);
  panel()->GetComponent<Setting>()->Init();
  EXPECT_FALSE(Control<eng::Toggle>("SFX")->isOn());
  EXPECT_FALSE(Control<eng::Toggle>("BGM")->isOn());
  EXPECT_FALSE(AudioManager::Instance()->BGM);
  EXPECT_FALSE(AudioManager::Instance()->SFX);
  EXPECT_EQ(MixerValue("SFXVolume"), -6);
  EXPECT_EQ(MixerValue("BGMVolume"), -8);
}

}  // namespace
}  // namespace dichroma::test
