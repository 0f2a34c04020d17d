// Music and the click across the real scenes, as the headless backend hears them: the
// gain each voice gets, and the run summary's "audio" entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/audio/audio_system.hpp"
#include "engine/audio/null_audio_backend.hpp"
#include "engine/platform/state_report.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/pointer_event_data.hpp"
#include "engine/ui/toggle.hpp"
#include "game/audio/audio_manager.hpp"
#include "game/audio/audio_types.hpp"
#include "game/flow/game_manager.hpp"
#include "game/flow/player_data.hpp"
#include "game/player/player_movement.hpp"
#include "tests/content/interface/interface_fixture.hpp"

namespace dichroma::test {
namespace {

// Checks what the player would hear by reading the audio system's play history, the gain of the
// music's channel and the "audio" entry of the state report, without any real sound output. Each
// test loads real scenes through Load, changes a setting, a death flag or a button, steps frames
// so that components react, and then compares those readings. The player data, the colour flag and
// the game manager's index are static, so they carry over between scenes within a test.
class MusicContent : public ContentRuntime {
 protected:
  // The statics outlive a single runtime, so they are reset both before and after each test;
  // neither an earlier test nor a later one shares their values.
  void SetUp() override {
    ContentRuntime::SetUp();
    RegisterAudioState();
    PlayerMovement::ResetColourFlag();
    GameManager::_index = 0;
  }
  void TearDown() override {
    PlayerMovement::ResetColourFlag();
    GameManager::_index = 0;
  }
  void Load(const std::string& scene) {
    ASSERT_TRUE(rt.scenes().LoadSceneNow(scene));
    rt.RunFrames(3);
  }
  // Gives a null JSON value when the report has no "audio" entry.
  nlohmann::json Audio() { return eng::StateReport::Build(rt, 0)["game"].value("audio", nlohmann::json()); }
  const std::vector<eng::AudioRecord>& History() { return rt.Get<eng::AudioSystem>()->history(); }
  // The linear gain the music voice plays at now (source volume x mixer chain).
  float MusicGain() {
    const auto& h = History();
    // Searches from the newest record back, so after a scene change the channel is that of the
    // latest music start.
    auto it = std::find_if(h.rbegin(), h.rend(), [](const eng::AudioRecord& r) {
      return r.kind == eng::AudioRecord::Kind::Play && r.source == "BGM";
    });
    // No gain is negative, so -1 makes a comparison with an expected gain fail when no music was
    // ever played.
    if (it == h.rend()) return -1;
    auto& backend = static_cast<eng::NullAudioBackend&>(rt.Get<eng::AudioSystem>()->backend());
    return backend.ChannelGain(it->channel);
  }
  // Counts over the whole history, so tests compare against a count taken just beforehand.
  size_t Clicks() {
    const auto& h = History();
    return static_cast<size_t>(std::count_if(h.begin(), h.end(), [](const eng::AudioRecord& r) {
      return r.kind == eng::AudioRecord::Kind::Play && r.clip == "click";
    }));
  }
};

TEST_F(MusicContent, OneSliderReadingSoundsTheSameInTheMenuAndInALevel) {
  PlayerData::TempData().BGMVolume = -6;
  Load("Menu");
  EXPECT_EQ(Audio().value("bgmClip", nlohmann::json()), "menu");
  rt.RunFrames(30);  // the always-open settings panel sets the level each frame
  const float menu = MusicGain();

  Load("L_1");
  const nlohmann::json audio = Audio();
  EXPECT_TRUE(audio.is_object()) << "no audio entry in a level entered from the menu";
  // Calling value() on a null JSON throws, so this guard lets the gain checks below still run
  // after a missing entry.
  if (audio.is_object()) {
    EXPECT_EQ(audio.value("bgmClip", nlohmann::json()), "level");
    EXPECT_EQ(audio.value("BGMVolume", 0.0f), -6.0f);
  }
  const float level = MusicGain();
  // the music source's authored volume 0.7 at -6 dB
  EXPECT_NEAR(level, 0.7f * eng::AudioMixer::DbToGain(-6), 1e-4f);
  EXPECT_NEAR(menu, level, 1e-4f) << "menu " << menu << ", level " << level;
}

TEST_F(MusicContent, DeathStopsTheMusicAndTheNextLoadPlaysItAgain) {
  Load("Menu");
  Load("L_1");
  PlayerMovement* p = GameManager::Instance()->Player();
  ASSERT_NE(p, nullptr);
  p->isDead = true;
  rt.RunFrames(2);
  // The default is the opposite of the expected value, so a missing key fails too.
  EXPECT_EQ(Audio().value("bgmPlaying", true), false);
  EXPECT_TRUE(Audio()["bgmClip"].is_null());
  GameManager::Instance()->NewGame();
  rt.RunFrames(3);
  EXPECT_EQ(Audio().value("bgmClip", nlohmann::json()), "level");
  Load("Menu");
  EXPECT_EQ(Audio().value("bgmClip", nlohmann::json()), "menu");
}

TEST_F(MusicContent, ButtonsAndSwitchesClickButTheTouchHalvesDoNot) {
  Load("Menu");
  rt.Find("Menu/MenuPanel")->SetActive(true);  // past the title screen
  size_t before = Clicks();
  eng::PointerEventData e;
  auto* sfx = rt.Find("Menu/MenuPanel/Settings/Audio/SFX")->GetComponent<eng::Toggle>();
  sfx->OnPointerClick(e);  // off: silent
  sfx->OnPointerClick(e);  // on again: clicks
  EXPECT_EQ(Clicks(), before + 1);

  Load("L_1");
  // Taken again after the load, so only the two presses below are measured.
  before = Clicks();
  rt.Find("UIManager/jump")->GetComponent<eng::Button>()->Press();
  rt.Find("UIManager/switch")->GetComponent<eng::Button>()->Press();
  EXPECT_EQ(Clicks(), before);
  GameManager::Instance()->Player()->isDead = true;
  rt.RunFrames(40);  // the death panel comes up 0.6 s after the death
  auto* choose = rt.Find("UIManager/deadPanel/difficulty")->GetComponent<eng::Button>();
  ASSERT_TRUE(choose->IsInteractable());
  choose->Press();
  EXPECT_EQ(Clicks(), before + 1);
}

}  // namespace
}  // namespace dichroma::test
