/*
 * Checks how the player's save record is loaded, repaired, changed and written back as JSON.
 * TempData reads the file on its first call after a Reset and then hands out the record in memory,
 * so a test puts its file in place before that call and resets again to force another load. The
 * Save functions write straight away, while a change made directly on the record reaches the file
 * only with a later save or Flush. Effects are judged from the file's text, the record in memory
 * and the runtime's log.
 */
#include "game/flow/player_data.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>

#include "engine/core/files.hpp"
#include "engine/core/runtime.hpp"
#include "tests/game/flow/player_data_fixture.hpp"

namespace {

using dichroma::PlayerData;

class PlayerDataTest : public dichroma::test::PlayerDataFixture {};

TEST_F(PlayerDataTest, FreshRecordDefaultsAndNoFileUntilFirstWrite) {
  auto& d = PlayerData::TempData();
  EXPECT_TRUE(d.SFX);
  EXPECT_TRUE(d.BGM);
  EXPECT_EQ(d.currentLevel, 0);
  EXPECT_FALSE(d.endlessActive);
  EXPECT_TRUE(d.Evaluation.empty());
  EXPECT_FALSE(eng::files::Exists(File()));
  // Saving the value the record already holds still creates the file, so this call writes without
  // comparing first, unlike Flush.
  PlayerData::SaveCurrentSpeed(0);
  // The whole text is pinned, so renaming, reordering or adding a member fails here. Names are
  // matched as spelled, and a float zero is written 0.0 while an integer zero is 0.
  EXPECT_EQ(Saved(),
            "{\"deathCount\":0,\"endlessActive\":false,\"currentSpeed\":0.0,\"currentLevel\":0,\"currentModuel\":0,"
            "\"currentSeed\":0,\"CollectionCount\":{},\"TotalCollections\":0,\"SFX\":true,\"BGM\":true,"
            "\"SFXVolume\":0.0,\"BGMVolume\":0.0,\"Evaluation\":{}}");
  EXPECT_TRUE(rt.log().Contains("保存数据False"));
  PlayerData::SaveCurrentSeed(3);
  EXPECT_TRUE(rt.log().Contains("保存数据True"));
}

TEST_F(PlayerDataTest, FloatsKeepShortestFormWithDecimalPoint) {
  struct Case {
    float v;
    const char* text;
  };
  // Whole numbers gain a decimal part, so 10 becomes 10.0, and so does the mantissa of an exponent
  // form: 1e20 becomes 1.0e+20. 0.1f must give 0.1, not the longer digits of its binary value.
  for (auto c : {Case{10, "10.0"}, Case{0.5f, "0.5"}, Case{0.1f, "0.1"}, Case{-18, "-18.0"}, Case{7.99f, "7.99"},
                 Case{1e20f, "1.0e+20"}}) {
    EXPECT_EQ(PlayerData::FloatText(c.v), c.text);
    PlayerData::Data d;
    std::string err;
    ASSERT_TRUE(PlayerData::FromJson(std::string("{\"currentSpeed\":") + c.text + "}", d, err)) << err;
    // Exact equality is intended: the short text must still parse to the very same float, or
    // values would drift with each save and load.
    EXPECT_EQ(d.currentSpeed, c.v);
  }
}

TEST_F(PlayerDataTest, PartialFileKeepsDefaultsAndIgnoresUnknownMembers) {
  // Written before the first TempData call, because a record already in memory would hide the
  // file.
  eng::files::WriteAtomic(File(), "{\"currentLevel\":5,\"somethingNew\":[1,2]}");
  auto& d = PlayerData::TempData();
  EXPECT_EQ(d.currentLevel, 5);
  EXPECT_TRUE(d.SFX);
  EXPECT_TRUE(d.BGM);
  EXPECT_EQ(d.TotalCollections, 0);
  // The log line has its own format: False and 0 stand where the file has false and 0.0.
  EXPECT_TRUE(rt.log().Contains("存档信息:deathCount: 0, endlessActive: False, currentSpeed: 0, currentLevel: 5,"));
  // ignored, but said, with the file and the member
  EXPECT_TRUE(rt.log().Contains(File() + ": /somethingNew: unknown member of the save file, ignored"));
}

TEST_F(PlayerDataTest, FlushWritesOnlyWhatTheFileLacks) {
  PlayerData::TempData();
  PlayerData::Flush();
  EXPECT_FALSE(eng::files::Exists(File()));  // a new player's untouched record
  PlayerData::TempData().deathCount = 3;     // a change of the record that no save carried
  PlayerData::Flush();
  EXPECT_NE(Saved().find("\"deathCount\":3"), std::string::npos);
  // Baseline after the first real write. The Flush calls around the seed's save must add nothing,
  // so the count may grow by one only.
  const size_t saves = rt.log().Count("保存数据");
  PlayerData::Flush();
  PlayerData::SaveCurrentSeed(4);
  PlayerData::Flush();
  EXPECT_EQ(rt.log().Count("保存数据"), saves + 1);  // only the seed's own save

  // a record loaded from a file is what the file holds: nothing to flush
  PlayerData::Reset();
  PlayerData::TempData();
  PlayerData::Flush();
  EXPECT_EQ(rt.log().Count("保存数据"), saves + 1);
}

TEST_F(PlayerDataTest, MapsRoundTripKeyedByDecimalText) {
  PlayerData::Data d;
  // Keys 2 and 11 tell the two orders apart: the file lists them as numbers, 2 before 11, whereas
  // sorting them as text would put 11 first.
  d.CollectionCount = {{2, 10}, {11, 3}};
  d.Evaluation = {{3, 8.0f}, {4, 9.5f}};
  const std::string j = PlayerData::ToJson(d);
  EXPECT_NE(j.find("\"CollectionCount\":{\"2\":10,\"11\":3}"), std::string::npos);
  EXPECT_NE(j.find("\"Evaluation\":{\"3\":8.0,\"4\":9.5}"), std::string::npos);
  PlayerData::Data back;
  std::string err;
  ASSERT_TRUE(PlayerData::FromJson(j, back, err)) << err;
  EXPECT_EQ(back.CollectionCount, d.CollectionCount);
  EXPECT_EQ(back.Evaluation, d.Evaluation);
}

TEST_F(PlayerDataTest, EvaluationKeepsTheBestSpeedAndLevelOnlyRises) {
  PlayerData::TempData();
  // Speeds 8, 10 and 6 arrive for level 3. 10 replaces 8, and the slower 6 is dropped.
  PlayerData::SaveAssess(3, 8);
  EXPECT_FLOAT_EQ(PlayerData::TempData().Evaluation.at(3), 8);
  PlayerData::SaveAssess(3, 10);
  PlayerData::SaveAssess(3, 6);
  EXPECT_FLOAT_EQ(PlayerData::TempData().Evaluation.at(3), 10);
  PlayerData::TempData().currentLevel = 4;
  // A replay of an earlier level must not take back progress: saving 2 over 4 leaves 4.
  PlayerData::SaveCurrentLevel(2);
  EXPECT_EQ(PlayerData::TempData().currentLevel, 4);
}

TEST_F(PlayerDataTest, EndlessUnlockIsSavedAtOnceAndKeptByLaterWrites) {
  PlayerData::SaveCurrentSpeed(10);
  PlayerData::ActiveEndless();
  EXPECT_NE(Saved().find("\"endlessActive\":true"), std::string::npos);
  // The second argument is the BGM switch and the fourth its volume. This later save writes the
  // whole record, so the unlock must survive in it.
  PlayerData::SaveSetting(true, false, -3, -18);
  EXPECT_NE(Saved().find("\"endlessActive\":true"), std::string::npos);
  EXPECT_NE(Saved().find("\"BGM\":false"), std::string::npos);
  EXPECT_NE(Saved().find("\"BGMVolume\":-18.0"), std::string::npos);
}

TEST_F(PlayerDataTest, UnreadableFileKeepsDefaultsAndIsMovedAside) {
  // Each entry fails in its own way: empty, cut short, an array at the root, text for a number, a
  // map key that is no number, a number for a bool, and bytes that are not JSON. The last two are
  // valid JSON, but 1e39 exceeds the largest float, about 3.4e38.
  const char* bad[] = {"",
                       "{\"currentLevel\":5",
                       "[1,2,3]",
                       "{\"currentLevel\":\"five\"}",
                       "{\"Evaluation\":{\"x\":1.0}}",
                       "{\"SFX\":1}",
                       "\x89PNG",
                       "{\"currentSpeed\":1e39}",
                       "{\"Evaluation\":{\"1\":-1e39}}"};
  for (const char* content : bad) {
    // Reset makes the next TempData read this case's file, and removing the old .bad file ensures
    // that the one found below comes from this case.
    PlayerData::Reset();
    std::filesystem::remove(File() + ".bad");
    eng::files::WriteAtomic(File(), content);
    rt.log().ClearRecent();
    auto& d = PlayerData::TempData();
    EXPECT_EQ(d.currentLevel, 0) << content;
    EXPECT_TRUE(d.SFX) << content;
    EXPECT_TRUE(rt.log().Contains("PlayerData.json: the save file cannot be read")) << content;
    EXPECT_FALSE(eng::files::Exists(File())) << content;
    ASSERT_TRUE(eng::files::Exists(File() + ".bad")) << content;
    EXPECT_EQ(*eng::files::Read(File() + ".bad"), content);
  }
  // a file over 1 MiB is not a save of ours either
  PlayerData::Reset();
  // The padding is 2 MiB of spaces, which JSON permits, so size alone is the reason for refusal.
  // Level 0 instead of 3 shows that the content was not used.
  eng::files::WriteAtomic(File(), "{\"currentLevel\":3," + std::string(2u << 20, ' ') + "}");
  EXPECT_EQ(PlayerData::TempData().currentLevel, 0);
  EXPECT_TRUE(eng::files::Exists(File() + ".bad"));
}

}  // namespace

namespace {

// Values no play produces, read from the file: each brought into range (or dropped) with a
// warning naming the file, the member and the value; the rest of the record is kept.
TEST_F(PlayerDataTest, OutOfRangeValuesAreBroughtIntoRangeAndSaid) {
  // Five scenes give the indexes 0 to 4, which is why level 100 comes down to 4 below and
  // evaluation key 99999 names no level.
  rt.scenes().SetBuildList({{"Menu", ""}, {"L_1", ""}, {"L_2", ""}, {"F_1", ""}, {"endless1", ""}});
  // The repair depends on the member. Levels and volumes move to the nearest limit, a bad speed
  // becomes 0 even when it is too large, negative counts become 0, and an evaluation for a level
  // that does not exist is removed.
  const struct {
    const char* json;
    const char* member;  // as the warning names it
    const char* value;
    std::function<void(const PlayerData::Data&)> check;
  } cases[] = {
      {R"("currentLevel":100)", "/currentLevel", "100", [](auto& d) { EXPECT_EQ(d.currentLevel, 4); }},
      {R"("currentLevel":-2)", "/currentLevel", "-2", [](auto& d) { EXPECT_EQ(d.currentLevel, 0); }},
      {R"("currentSpeed":1e30)", "/currentSpeed", "1e+30", [](auto& d) { EXPECT_EQ(d.currentSpeed, 0); }},
      {R"("currentSpeed":1e-30)", "/currentSpeed", "1e-30", [](auto& d) { EXPECT_EQ(d.currentSpeed, 0); }},
      {R"("currentSpeed":1000)", "/currentSpeed", "1000", [](auto& d) { EXPECT_EQ(d.currentSpeed, 0); }},
      {R"("BGMVolume":1e30)", "/BGMVolume", "1e+30", [](auto& d) { EXPECT_EQ(d.BGMVolume, 0); }},
      {R"("SFXVolume":-500)", "/SFXVolume", "-500", [](auto& d) { EXPECT_EQ(d.SFXVolume, PlayerData::kMinVolume); }},
      {R"("deathCount":-7)", "/deathCount", "-7", [](auto& d) { EXPECT_EQ(d.deathCount, 0); }},
      {R"("TotalCollections":-1)", "/TotalCollections", "-1", [](auto& d) { EXPECT_EQ(d.TotalCollections, 0); }},
      {R"("Evaluation":{"-1":8.0,"2":9.0})", "/Evaluation/-1", "no level",
       [](auto& d) {
         EXPECT_EQ(d.Evaluation, (std::map<int, float>{{2, 9.0f}}));
       }},
      {R"("Evaluation":{"99999":8.0})", "/Evaluation/99999", "no level",
       [](auto& d) { EXPECT_TRUE(d.Evaluation.empty()); }},
      {R"("CollectionCount":{"1":-4})", "/CollectionCount/1", "-4",
       [](auto& d) { EXPECT_EQ(d.CollectionCount.at(1), 0); }},
  };
  for (const auto& c : cases) {
    PlayerData::Reset();
    rt.log().ClearRecent();
    // The seed and BGM differ from their defaults, so finding 41 and false afterwards proves that
    // the record was repaired, not replaced by a fresh one.
    const std::string text = std::string("{\"currentSeed\":41,\"BGM\":false,") + c.json + "}";
    ASSERT_TRUE(eng::files::WriteAtomic(File(), text));
    const auto& d = PlayerData::TempData();
    c.check(d);
    // the rest of the record is the player's, and the file stays where it is
    EXPECT_EQ(d.currentSeed, 41) << c.json;
    EXPECT_FALSE(d.BGM) << c.json;
    EXPECT_TRUE(eng::files::Exists(File())) << c.json;
    EXPECT_TRUE(rt.log().Contains(File() + ": " + c.member)) << c.json;
    EXPECT_TRUE(rt.log().Contains(c.value)) << c.json;
  }
}

TEST_F(PlayerDataTest, ValuesAGameCanWriteAreKeptAsTheyAre) {
  rt.scenes().SetBuildList({{"Menu", ""}, {"L_1", ""}, {"F_1", ""}, {"endless1", ""}});
  PlayerData::Data d;
  // With four scenes, 3 is the last valid index, so this sits exactly on the limit.
  d.currentLevel = 3;
  d.currentSpeed = 10;
  d.SFXVolume = -5;
  d.BGMVolume = -40;
  d.Evaluation = {{1, 6.0f}, {2, 10.0f}};
  d.CollectionCount = {{1, 4}};
  PlayerData::Data copy = d;
  // An empty result means that nothing was reported. Comparing the JSON texts then shows that no
  // saved member was changed silently.
  EXPECT_TRUE(PlayerData::BringIntoRange(copy, 4).empty());
  EXPECT_EQ(PlayerData::ToJson(copy), PlayerData::ToJson(d));
}

TEST_F(PlayerDataTest, DeathCountStopsAtTheLargestInt) {
  PlayerData::TempData().deathCount = INT_MAX;
  // Adding one to INT_MAX would overflow a signed int, which is undefined in C++, so the count has
  // to stay put. The stored preferences hold at both ends, INT_MAX plus 1 and INT_MIN minus 1.
  PlayerData::AddDeathCount();
  EXPECT_EQ(PlayerData::TempData().deathCount, INT_MAX);
  rt.prefs().SetInt("deathNumber", INT_MAX);
  rt.prefs().AddInt("deathNumber", 1);
  EXPECT_EQ(rt.prefs().GetInt("deathNumber"), INT_MAX);
  rt.prefs().SetInt("low", INT_MIN);
  rt.prefs().AddInt("low", -1);
  EXPECT_EQ(rt.prefs().GetInt("low"), INT_MIN);
}

}  // namespace
