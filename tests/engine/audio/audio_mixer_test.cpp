/*
 * Checks how a JSON description becomes a tree of mixer groups, and how parameters set in decibels
 * come out as a group's linear gain. The parameter tests build the same tree with GameMixer, set
 * values by name and read GroupGain, which multiplies the gains from the group up to its root. A
 * successful SetFloat raises the version, while an unknown name leaves it alone. A rejected
 * description gives null and a message with the file and the JSON pointer of the bad member.
 */
#include "engine/audio/audio_mixer.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "sound_files.hpp"

namespace {

using eng::AudioMixer;
using nlohmann::json;

// Master -> Music -> BGM, Master -> SFX; both game parameters exposed.
std::shared_ptr<AudioMixer> GameMixer() {
  // BGM is listed before its parent Music, so parents can't be resolved while the groups are still
  // being read in order.
  json j = json::parse(R"({
    "updateMode": "UnscaledTime",
    "groups": [ {"name": "BGM", "parent": "Music"},
                {"name": "Master"},
                {"name": "Music", "parent": "Master"},
                {"name": "SFX", "parent": "Master", "volume": -3} ],
    "parameters": [ {"name": "BGMVolume", "group": "BGM", "value": 0},
                    {"name": "SFXVolume", "group": "SFX"},
                    {"name": "MasterVolume", "group": "Master"},
                    {"name": "MusicVolume", "group": "Music"} ]
  })");
  std::string err;
  auto m = AudioMixer::FromJson(j, "Mixer.mixer", &err);
  // A fatal assertion can't be used in a function that returns a value, so callers must test the
  // pointer themselves before using it.
  EXPECT_TRUE(m) << err;
  return m;
}

TEST(AudioMixer, DecibelsToGain) {
  struct Case {
    float dB, gain, tol;
  } cases[] = {{0, 1, 1e-6f}, {-6.0206f, 0.5f, 1e-4f}, {-20, 0.1f, 1e-6f}, {6.0206f, 2, 1e-3f}, {-80, 0, 0},
               {-200, 0, 0}};
  for (auto c : cases) EXPECT_NEAR(AudioMixer::DbToGain(c.dB), c.gain, c.tol) << c.dB << " dB";
}

TEST(AudioMixer, ParametersDriveGroupGainThroughTheChain) {
  auto m = GameMixer();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->updateMode, AudioMixer::UpdateMode::UnscaledTime);
  // without a value a parameter starts at its group's authored level
  float v = 1;
  ASSERT_TRUE(m->GetFloat("SFXVolume", v));
  EXPECT_FLOAT_EQ(v, -3);
  EXPECT_NEAR(m->GroupGain("BGM"), 1.0f, 1e-6);

  const auto before = m->version();
  ASSERT_TRUE(m->SetFloat("BGMVolume", -6.0206f));
  EXPECT_GT(m->version(), before);
  EXPECT_NEAR(m->GroupGain("BGM"), 0.5f, 1e-4);
  ASSERT_TRUE(m->GetFloat("BGMVolume", v));
  EXPECT_FLOAT_EQ(v, -6.0206f);

  // nested groups multiply: Music at -6 dB halves BGM again; SFX is untouched
  ASSERT_TRUE(m->SetFloat("MusicVolume", -6.0206f));
  // 0.5 from BGM x 0.5 from Music x 1 from Master.
  EXPECT_NEAR(m->GroupGain("BGM"), 0.25f, 1e-4);
  EXPECT_NEAR(m->GroupGain("Music"), 0.5f, 1e-4);
  EXPECT_NEAR(m->GroupGain("SFX"), AudioMixer::DbToGain(-3), 1e-6);

  // the master at -80 dB silences every child
  ASSERT_TRUE(m->SetFloat("MasterVolume", -80));
  EXPECT_EQ(m->GroupGain("BGM"), 0.0f);
  EXPECT_EQ(m->GroupGain("SFX"), 0.0f);

  // Clearing drops the set value and returns the parameter to its starting level, 0 dB here. BGM
  // is then back at 0.25 because its own and Music's settings were not touched.
  ASSERT_TRUE(m->ClearFloat("MasterVolume"));
  ASSERT_TRUE(m->GetFloat("MasterVolume", v));
  EXPECT_FLOAT_EQ(v, 0);
  EXPECT_NEAR(m->GroupGain("BGM"), 0.25f, 1e-4);
}

TEST(AudioMixer, UnknownNamesChangeNothing) {
  auto m = GameMixer();
  ASSERT_TRUE(m);
  const auto before = m->version();
  float v = 42;
  EXPECT_FALSE(m->SetFloat("Volume", -10));
  EXPECT_FALSE(m->GetFloat("Volume", v));
  // A failed GetFloat must leave the output argument as it was, so a caller can preset a fallback.
  EXPECT_EQ(v, 42);
  EXPECT_EQ(m->version(), before);
  // an unknown group feeds the output directly
  EXPECT_EQ(m->FindGroup("Voices"), -1);
  EXPECT_EQ(m->GroupGain("Voices"), 1.0f);
}

TEST(AudioMixer, BadDescriptionsNameFileAndPointer) {
  struct Case {
    const char* json;
    // Where two groups are at odds, the pointer picks one: a duplicate name is reported at the
    // second group, a parent cycle at the first.
    const char* pointer;
  } cases[] = {
      {R"([])", "/"},
      {R"({"groups": []})", "/groups"},
      {R"({"groups": [{"volume": 0}]})", "/groups/0/name"},
      {R"({"groups": [{"name": "A"}, {"name": "A"}]})", "/groups/1/name"},
      {R"({"groups": [{"name": "A", "volume": "loud"}]})", "/groups/0/volume"},
      {R"({"groups": [{"name": "A", "parent": "Nope"}]})", "/groups/0/parent"},
      {R"({"groups": [{"name": "A", "parent": "B"}, {"name": "B", "parent": "A"}]})", "/groups/0/parent"},
      {R"({"groups": [{"name": "A"}], "parameters": [{"name": "P", "group": "Z"}]})", "/parameters/0/group"},
      {R"({"groups": [{"name": "A"}], "parameters": [{"name": "P", "group": "A", "value": null}]})",
       "/parameters/0/value"},
      {R"({"groups": [{"name": "A"}], "updateMode": "Fast"})", "/updateMode"},
      // misspelt members, which would be ignored without a word
      {R"({"groups": [{"name": "A"}], "paramters": []})", "/paramters"},
      {R"({"groups": [{"name": "A", "volumeDb": -6}]})", "/groups/0/volumeDb"},
      {R"({"groups": [{"name": "A"}], "parameters": [{"name": "P", "group": "A", "default": 0}]})",
       "/parameters/0/default"},
  };
  for (auto c : cases) {
    std::string err;
    EXPECT_EQ(AudioMixer::FromJson(json::parse(c.json), "content/Audio/Main.mixer", &err), nullptr) << c.json;
    EXPECT_NE(err.find("content/Audio/Main.mixer"), std::string::npos) << err;
    // The colon pins the end of the pointer, so a message about "/groups/0/name" can't pass for
    // one about "/groups".
    EXPECT_NE(err.find(std::string(c.pointer) + ":"), std::string::npos) << err;
  }
}

TEST(AudioMixer, FromFile) {
  soundfiles::TempDir dir;
  const std::string good = dir.File("Main.mixer"), bad = dir.File("Broken.mixer");
  soundfiles::WriteFile(good, R"({"groups": [{"name": "Master", "volume": -6.0206}]})");
  // Cut off in the middle of the array: a syntax error has to come back as null with a message,
  // just like a file that can't be read.
  soundfiles::WriteFile(bad, R"({"groups": [)");
  std::string err;
  auto m = AudioMixer::FromFile(good, &err);
  ASSERT_TRUE(m) << err;
  // Without an "updateMode" member the mode is Normal.
  EXPECT_EQ(m->updateMode, AudioMixer::UpdateMode::Normal);
  EXPECT_NEAR(m->GroupGain("Master"), 0.5f, 1e-4);
  for (const auto& path : {bad, dir.File("Missing.mixer")}) {
    EXPECT_EQ(AudioMixer::FromFile(path, &err), nullptr);
    EXPECT_NE(err.find(path), std::string::npos) << err;
  }
}

}  // namespace
