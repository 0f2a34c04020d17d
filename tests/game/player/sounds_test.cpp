/*
 * Counts the sounds started by the character and by the objects it runs into. MakeAudio builds an
 * AudioManager with silent clips, and Played looks a clip up by name in the audio system's
 * history. Counts add up over a test, so each new switch raises the expected number by one.
 * MakeAudio has to run before Load, because creating the character already plays the switch sound.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "game/audio/audio_manager.hpp"
#include "game/audio/normal_audio_event.hpp"
#include "game/collect/coll_cube.hpp"
#include "game/world/spring.hpp"
#include "tests/game/player/character_world.hpp"

namespace dichroma::test {
namespace {

// An audio manager whose events play clips named after them ("jump", "spring", ...).
AudioManager* MakeAudio(eng::Runtime& rt) {
  eng::Object* o = rt.CreateObject("AudioManager");
  o->SetActive(false);
  for (const char* n : {"BGM", "FX", "SWITCH", "DEAD", "COLLECT", "SPRING", "CLICK", "COUNTDOWN"})
    rt.CreateObject(n, o)->AddComponent<eng::AudioSource>();
  auto* am = o->AddComponent<AudioManager>();
  // Each event's index in AudioEvents is its clip's place in this list, music 0 and jump 1, so
  // reordering the names moves the events.
  for (const char* clip : {"music", "jump", "switch", "dead", "collect", "spring", "click", "countdown", "go"}) {
    auto e = std::make_shared<NormalAudioEvent>();
    e->_clips = {eng::AudioClip::FromPcm(clip, std::vector<int16_t>(800, 0), 1, 8000)};
    am->AudioEvents.push_back(e);
  }
  o->SetActive(true);
  return am;
}

// Stop records are left out, so a clip that is started and then stopped counts once.
int Played(eng::Runtime& rt, const std::string& clip) {
  const auto& h = rt.Get<eng::AudioSystem>()->history();
  return static_cast<int>(std::count_if(h.begin(), h.end(), [&](const eng::AudioRecord& r) {
    return r.clip == clip && r.kind != eng::AudioRecord::Kind::Stop;
  }));
}

TEST(CharacterSoundsTest, CreationSwitchesWithOneSoundAndJumpsPlayTheJumpSound) {
  CharacterWorld w;
  MakeAudio(w.g.rt);
  w.Load();
  EXPECT_EQ(Played(w.g.rt, "switch"), 1);
  w.Settle(30);
  w.Press("Jump");
  w.StepFrame();
  EXPECT_EQ(Played(w.g.rt, "jump"), 1);
  w.Press("Switch");
  w.Frame();
  EXPECT_EQ(Played(w.g.rt, "switch"), 2);
  // a character made after a scene that ended blue starts red with one sound, too
  w.Reload();
  EXPECT_TRUE(PlayerMovement::IsRed());
  EXPECT_EQ(Played(w.g.rt, "switch"), 3);
}

TEST(CharacterSoundsTest, EffectsSwitchOffSilencesThem) {
  CharacterWorld w;
  MakeAudio(w.g.rt)->SFX = false;
  w.Load();
  w.Settle(30);
  w.Press("Jump");
  w.StepFrame();
  // Shows that the press did act, so the zero counts below mean silence and not a missed jump.
  EXPECT_TRUE(w.player->isJump);
  EXPECT_EQ(Played(w.g.rt, "switch"), 0);
  EXPECT_EQ(Played(w.g.rt, "jump"), 0);
}

TEST(CharacterSoundsTest, ASpringPlaysItsOwnSoundAndACubeTheCollectSound) {
  CharacterWorld w;
  MakeAudio(w.g.rt);
  w.Load([](eng::Runtime& rt) {
    // The cube at x 4 comes before the spring at x 8 on the run to the right, so once isSpring is
    // set both have been touched.
    for (auto [name, x] : {std::pair{"Cube", 4.0f}, std::pair{"Spring", 8.0f}}) {
      eng::Object* o = MakeBox(rt, name, {x, 1}, {0.2f, 2}, true);
      if (std::string(name) == "Cube") o->AddComponent<CollCube>();
      else o->AddComponent<Spring>();
    }
  });
  w.Settle(20);
  ASSERT_TRUE(w.RunUntil([&] { return w.player->isSpring; }));
  EXPECT_EQ(Played(w.g.rt, "collect"), 1);
  EXPECT_EQ(Played(w.g.rt, "spring"), 1);
  EXPECT_EQ(Played(w.g.rt, "jump"), 0) << "the launch is not a jump";
}

}  // namespace
}  // namespace dichroma::test
