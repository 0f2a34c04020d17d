#include "game/ads/ads_manager.hpp"

#include <gtest/gtest.h>

#include "revival_world.hpp"

namespace dichroma {
namespace {

using test::RevivalWorld;

TEST(AdsManager, RebornOnlyOnceTheRewardedPlacementIsReady) {
  RevivalWorld w(R"({"gameId": "1234567", "testMode": true, "loadDelaySeconds": 1.2})");
  auto* svc = w.g.rt.Get<eng::AdsService>();
  w.Frames(1);
  // identifier and test mode come from the settings file
  EXPECT_TRUE(svc->isInitialized());
  EXPECT_TRUE(svc->testMode());
  EXPECT_FALSE(w.g.rt.log().Contains("gameId"));
  EXPECT_FALSE(w.reborn()->interactable());

  w.Die();
  AdsManager::Instance()->OnAdsReady("Banner_Android");
  EXPECT_FALSE(w.reborn()->interactable()) << "another placement's ad enabled reborn";
  w.reborn()->Press();
  EXPECT_TRUE(w.deadPanel()->activeSelf()) << "a disabled reborn button was pressed";
  EXPECT_FALSE(svc->isShowing());

  w.WaitReady();
  EXPECT_TRUE(svc->IsReady("Rewarded_Android"));
}

TEST(AdsManager, WatchedAdRevivesAtStretchStartAfterCountdown) {
  RevivalWorld w(R"({"gameId": "1234567", "loadDelaySeconds": 0.1, "scriptedResult": "finished",
                     "scriptedAfterCountdown": true, "countdownSeconds": 0.5})");
  w.WaitReady();
  w.Die();
  EXPECT_EQ(w.g.rt.prefs().GetInt(PlayerData::kDeathNumber), 1);
  PlayerMovement::ResetColourFlag();  // died blue

  w.reborn()->Press();
  // at once, before the ad ends
  EXPECT_TRUE(w.g.rt.Get<eng::AdsService>()->isShowing());
  EXPECT_FALSE(w.deadPanel()->activeSelf());
  EXPECT_TRUE(w.pauseShown());
  // standing on the stretch's link room: its x and "zero"'s height, + (0.5, 2.5)
  const eng::Vec3 at = w.player()->transform().localPosition();
  EXPECT_FLOAT_EQ(at.x, 40.5f);
  EXPECT_FLOAT_EQ(at.y, 3.5f);
  EXPECT_TRUE(PlayerMovement::IsRed());
  EXPECT_EQ(w.player()->anim->currentStateName(), "idle");
  EXPECT_TRUE(w.player()->isDead) << "still dead until the countdown ends";
  EXPECT_FALSE(w.reborn()->interactable()) << "one use per death";

  // 0.5 s of ad, then 3 s of countdown on physics steps, idle all the while
  std::vector<std::string> poses, subtitles;
  for (int i = 0; i < 300 && w.player()->isDead; ++i) {
    w.Frames(1);
    const std::string pose = w.player()->anim->currentStateName();
    if (w.player()->isDead && (poses.empty() || poses.back() != pose)) poses.push_back(pose);
    if (subtitles.empty() || subtitles.back() != w.subtitle()) subtitles.push_back(w.subtitle());
  }
  EXPECT_EQ(poses, std::vector<std::string>{"idle"});
  EXPECT_EQ(subtitles, (std::vector<std::string>{"", "3", "2", "1", ""}));
  EXPECT_FALSE(w.player()->isDead);
  EXPECT_FALSE(GameManager::Instance()->showDeath);
  EXPECT_EQ(w.player()->anim->currentStateName(), "run");

  // a second death in the same story level shows the panel but is not counted again, and
  // may use the button again once an ad is loaded
  w.Die();
  EXPECT_EQ(w.g.rt.prefs().GetInt(PlayerData::kDeathNumber), 1);
  w.WaitReady();
}

TEST(AdsManager, AdWithoutRewardOffersTheDeathPanelAgain) {
  struct Case {
    const char* result;
    bool warns;
  };
  for (const Case c : {Case{"skipped", false}, Case{"failed", true}}) {
    SCOPED_TRACE(c.result);
    RevivalWorld w(std::string(R"({"gameId": "1234567", "loadDelaySeconds": 0.1, "scriptedResult": ")") + c.result +
                   "\"}");
    w.WaitReady();
    w.Die();
    const std::string before = w.subtitle();
    w.reborn()->Press();
    EXPECT_FALSE(w.deadPanel()->activeSelf());
    w.Frames(2);
    EXPECT_TRUE(w.deadPanel()->activeSelf()) << "no way on after the ad";
    EXPECT_FALSE(w.pauseShown());
    EXPECT_EQ(w.g.rt.log().Contains("The ad did not finish due to an error."), c.warns);
    w.Frames(200);
    EXPECT_TRUE(w.player()->isDead);
    EXPECT_EQ(w.subtitle(), before) << "a revival countdown ran";
    // one use per death: even with a new ad loaded, a second press does nothing (it
    // showed an unloaded ad that failed)
    w.Frames(120);
    ASSERT_TRUE(w.g.rt.Get<eng::AdsService>()->IsReady("Rewarded_Android"));
    EXPECT_FALSE(w.reborn()->interactable());
    w.g.rt.log().ClearRecent();
    w.reborn()->Press();
    AdsManager::Instance()->ShowAds();  // the bound action itself, however it is reached
    EXPECT_FALSE(w.g.rt.Get<eng::AdsService>()->isShowing());
    w.Frames(2);
    EXPECT_TRUE(w.deadPanel()->activeSelf());
    EXPECT_FALSE(w.g.rt.log().Contains("The ad did not finish due to an error."));
  }
}

}  // namespace
}  // namespace dichroma
