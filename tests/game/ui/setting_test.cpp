#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/files.hpp"
#include "tests/game/ui/audio_scene.hpp"
#include "tests/game/ui/ui_scene.hpp"

namespace dichroma::test {
namespace {

class SettingTest : public ::testing::Test {
 protected:
  GameRuntime g;
  eng::Runtime& rt = g.rt;

  void SetUp() override {
    ResetGameStatics();
    g.AddScene("Menu", [](eng::Runtime& r, eng::Scene&) {
      BuildAudioManager(r);
      BuildSettingPanel(r, nullptr, true);
    });
    ASSERT_TRUE(rt.scenes().LoadSceneNow("Menu"));
    rt.Frame(1.0 / 60);
  }
  eng::Object* panel() { return rt.Find("Setting"); }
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
  // restarted from the beginning by each of the switch's handlers (one per Init)
  const size_t plays = CountRecords(rt, eng::AudioRecord::Kind::Play, "BGM");
  const size_t handlers = Control<eng::Toggle>("BGM")->onValueChanged.size();
  Control<eng::Toggle>("BGM")->SetIsOn(true);
  EXPECT_TRUE(am->bgmPlayer()->isPlaying());
  EXPECT_EQ(CountRecords(rt, eng::AudioRecord::Kind::Play, "BGM"), plays + handlers);

  Control<eng::Toggle>("SFX")->SetIsOn(false);
  EXPECT_FALSE(am->SFX);
  am->PlayJumpAFX();
  EXPECT_EQ(CountRecords(rt, eng::AudioRecord::Kind::Play, "FX"), 0u);
  am->PlayBgm();
  EXPECT_EQ(CountRecords(rt, eng::AudioRecord::Kind::Play, "BGM"), plays + handlers + 1);
}

TEST_F(SettingTest, ClosingSavesAllFourValues) {
  EXPECT_FALSE(eng::files::Exists(PlayerData::Path()));
  panel()->SetActive(false);  // closed without a change: still saved
  EXPECT_TRUE(rt.log().Contains("保存设置"));
  ASSERT_TRUE(eng::files::Exists(PlayerData::Path()));

  panel()->SetActive(true);
  Control<eng::Toggle>("SFX")->SetIsOn(false);
  Control<eng::Slider>("BGMVolume")->SetValue(-12.5f);
  Control<eng::Slider>("SFXVolume")->SetValue(5);
  EXPECT_EQ(PlayerData::TempData().BGMVolume, 0);  // not before closing
  panel()->SetActive(false);
  EXPECT_EQ(rt.log().Count("保存设置"), 2u);

  auto saved = nlohmann::json::parse(*eng::files::Read(PlayerData::Path()));
  EXPECT_EQ(saved["SFX"], false);
  EXPECT_EQ(saved["BGM"], true);
  EXPECT_EQ(saved["SFXVolume"].get<float>(), 5);
  EXPECT_EQ(saved["BGMVolume"].get<float>(), -12.5f);
}

TEST_F(SettingTest, EachInitAddsItsHandlersAgain) {
  auto* bgm = Control<eng::Toggle>("BGM");
  auto* slider = Control<eng::Slider>("BGMVolume");
  const size_t before = bgm->onValueChanged.size();
  panel()->GetComponent<Setting>()->Init();
  EXPECT_EQ(bgm->onValueChanged.size(), before + 1);
  EXPECT_EQ(slider->onValueChanged.size(), before + 1);

  // one change runs every handler once, with the same end state
  const size_t stops = CountRecords(rt, eng::AudioRecord::Kind::Stop, "BGM");
  bgm->SetIsOn(false);
  EXPECT_EQ(CountRecords(rt, eng::AudioRecord::Kind::Stop, "BGM"), stops + before + 1);
  slider->SetValue(-4);
  EXPECT_EQ(MixerValue("BGMVolume"), -4);
}

TEST_F(SettingTest, InitAppliesTheSavedSettings) {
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
