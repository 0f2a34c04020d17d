/*
 * Steps a runtime by hand, in frames of 0.1 s, and compares the notes a recording listener
 * gathered from the ad service with the expected sequence. Most tests put ads.json in the data
 * folder, install the service, then add the listener, initialize, load and show. Notifications are
 * delivered during a frame, so a test runs one before it looks at the notes. The same service is
 * also reached through the static Advertisement calls, and its panel is drawn into a memory
 * surface and read back pixel by pixel.
 */
#include "engine/ads/ads_service.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/ads/advertisement.hpp"
#include "engine/ads/module.hpp"
#include "engine/core/files.hpp"
#include "engine/core/runtime.hpp"
#include "engine/input/input.hpp"

namespace {

using eng::ShowResult;
using nlohmann::json;
using Notes = std::vector<std::string>;

// A std::string rather than a char pointer, so that expected notes can be built with "ready:" +
// kPlacement.
const std::string kPlacement = "Rewarded_Android";

// Records notifications as "ready:P", "error", "start:P", "finish:P:result".
struct Recorder : eng::IAdsListener {
  // Borrowed, not owned: the vector has to stay alive for as long as notifications can arrive.
  Notes* out;
  explicit Recorder(Notes* o) : out(o) {}
  void OnAdsReady(const std::string& p) override { out->push_back("ready:" + p); }
  // The message is dropped, so the notes show when and how often errors come, not their wording.
  void OnAdsDidError(const std::string&) override { out->push_back("error"); }
  void OnAdsDidStart(const std::string& p) override { out->push_back("start:" + p); }
  void OnAdsDidFinish(const std::string& p, ShowResult r) override {
    out->push_back("finish:" + p + ":" + eng::ShowResultName(r));
  }
};

// A listener living on a scene object, as the game's ads manager does.
class ListenerComponent : public eng::Component, public Recorder {
 public:
  explicit ListenerComponent(Notes* out) : Recorder(out) {}
};

// GoogleTest builds a new fixture for each test, so the runtime, its service and the notes do not
// carry over.
class AdsTest : public ::testing::Test {
 protected:
  // Writes <data dir>/ads.json, then installs the service (it reads its settings then).
  eng::AdsService& Install(json settings) {
    // EXPECT and not ASSERT, because a fatal assertion can only be used in a function returning
    // void.
    EXPECT_TRUE(eng::files::WriteAtomic(eng::files::Join(rt.dataDir(), "ads.json"), settings.dump()));
    eng::ads::Install(rt);
    return *rt.Get<eng::AdsService>();
  }
  // Initialized, listened to, and the placement loaded and reported ready.
  eng::AdsService& Ready(json settings) {
    // The zero delay overrides the caller's value, since the single frame below has to be enough
    // for loading. autoReload is only defaulted to off, so a caller can still turn it on.
    settings["loadDelaySeconds"] = 0;
    if (!settings.contains("autoReload")) settings["autoReload"] = false;
    auto& ads = Install(settings);
    ads.AddListener(&rec);
    ads.Initialize("1234567", true);
    ads.Load(kPlacement);
    rt.Frame(kDt);
    EXPECT_TRUE(ads.IsReady(kPlacement));
    // Drops the ready note, so a test's expected list begins with its own Show.
    notes.clear();
    return ads;
  }
  // Input fed in the next frame only.
  void NextFrameInput(std::function<void(eng::Input&)> feed) {
    // Clearing the hook comes after the feed call because it may destroy this very closure,
    // captures included.
    rt.onInput = [this, feed](eng::Runtime& r) {
      feed(r.input());
      rt.onInput = nullptr;
    };
  }

  static constexpr double kDt = 0.1;
  eng::Runtime rt{eng::RuntimeOptions{}};
  Notes notes;
  // Keeps the address of notes, which is therefore declared before it.
  Recorder rec{&notes};
};

// Loading is timed by frames: 4 of them stay under the 0.5 s delay, the fifth reaches it and
// brings both the ready state and the note.
TEST_F(AdsTest, PlacementIsReadyAfterTheLoadDelayAndOnlyThatOne) {
  auto& ads = Install({{"loadDelaySeconds", 0.5}});
  ads.AddListener(&rec);
  ads.Initialize("1234567", false);
  ads.Load(kPlacement);
  rt.RunFrames(4, kDt);  // 0.4 s of real time
  EXPECT_FALSE(ads.IsReady(kPlacement));
  EXPECT_TRUE(notes.empty());
  rt.Frame(kDt);  // 0.5 s
  EXPECT_TRUE(ads.IsReady(kPlacement));
  EXPECT_FALSE(ads.IsReady("Interstitial_Android"));
  EXPECT_EQ(notes, (Notes{"ready:" + kPlacement}));

  // Loading a ready placement again reports it ready again (a new scene's listener).
  ads.Load(kPlacement);
  // One frame is enough although the delay is still 0.5 s: a placement that is already ready does
  // not wait again.
  rt.Frame(kDt);
  EXPECT_EQ(notes, (Notes{"ready:" + kPlacement, "ready:" + kPlacement}));
}

TEST_F(AdsTest, WatchingToTheEndOfTheCountdownFinishes) {
  auto& ads = Ready({{"countdownSeconds", 2}, {"autoReload", false}});
  ads.Show(kPlacement);
  EXPECT_TRUE(ads.isShowing());
  // Show uses up the loaded placement at once, before a frame has run.
  EXPECT_FALSE(ads.IsReady(kPlacement));
  EXPECT_EQ(ads.secondsLeft(), 2);
  EXPECT_TRUE(notes.empty());  // delivered in the frame, not inside Show
  rt.RunFrames(19, kDt);       // 1.9 s
  EXPECT_EQ(notes, (Notes{"start:" + kPlacement}));
  // Only 0.1 s of the 2 s is left and the count still reads 1, so part seconds are rounded up.
  EXPECT_EQ(ads.secondsLeft(), 1);
  rt.Frame(kDt);
  EXPECT_EQ(notes, (Notes{"start:" + kPlacement, "finish:" + kPlacement + ":finished"}));
  EXPECT_FALSE(ads.isShowing());
  // With no load delay, three frames would be ample for a reload; the placement stays unready
  // because autoReload is off.
  rt.RunFrames(3, kDt);
  EXPECT_FALSE(ads.IsReady(kPlacement));
}

TEST_F(AdsTest, ReadyAgainAfterAShowWhenAutoReloading) {
  auto& ads = Ready({{"countdownSeconds", 1}, {"autoReload", true}});
  ads.Show(kPlacement);
  // Ten frames cover the 1 s countdown, and the eleventh leaves room for the reload.
  rt.RunFrames(11, kDt);
  EXPECT_EQ(notes.back(), "ready:" + kPlacement);
  EXPECT_TRUE(ads.IsReady(kPlacement));
}

TEST_F(AdsTest, ClosingEarlySkipsAndOtherInputDoesNot) {
  struct Case {
    const char* what;
    std::function<void(eng::Input&)> feed;
    bool skips;
  };
  // Aims at the middle of the button, worked out from the input's own screen size, so the point
  // follows whatever size the runtime has.
  auto inClose = [](eng::Input& in) {
    eng::Rect r = eng::AdsService::CloseButtonRect(in.screenSize());
    return eng::Vec2{r.x + r.w / 2, r.y + r.h / 2};
  };
  const std::vector<Case> cases = {
      {"escape", [](eng::Input& in) { in.KeyDown(SDLK_ESCAPE); }, true},
      {"back", [](eng::Input& in) { in.KeyDown(SDLK_AC_BACK); }, true},
      {"click on x", [&](eng::Input& in) { in.MouseDown(0, inClose(in)); }, true},
      {"tap on x", [&](eng::Input& in) { in.TouchDown(3, inClose(in)); }, true},
      {"click elsewhere",
       [](eng::Input& in) {
         // Rows count from the bottom here, so this is 100 in from the left and 100 up, outside
         // the button.
         in.MouseDown(0, {100, 100});
       },
       false},
      {"other key", [](eng::Input& in) { in.KeyDown(SDLK_SPACE); }, false},
  };
  auto& ads = Ready({{"countdownSeconds", 5}});
  for (auto& c : cases) {
    // The previous round's Show used up the placement, so each round loads it again. In the first
    // round it is still ready and is merely reported once more, a note cleared below.
    ads.Load(kPlacement);
    rt.Frame(kDt);
    notes.clear();
    ads.Show(kPlacement);
    // Lets the ad start before the input is fed, so that the start note comes first in both
    // outcomes.
    rt.Frame(kDt);
    NextFrameInput(c.feed);
    rt.Frame(kDt);
    // The feeds press without releasing, so the input state is cleared before the next case.
    rt.input().ClearAll();
    if (c.skips) {
      EXPECT_EQ(notes, (Notes{"start:" + kPlacement, "finish:" + kPlacement + ":skipped"})) << c.what;
      EXPECT_FALSE(ads.isShowing()) << c.what;
    } else {
      EXPECT_EQ(notes, (Notes{"start:" + kPlacement})) << c.what;
      EXPECT_TRUE(ads.isShowing()) << c.what;
      // The ad is still up after input that does not skip it. It is closed, and its finish
      // delivered, so that the next round can show again.
      ads.Close();
      rt.Frame(kDt);
    }
  }
}

TEST_F(AdsTest, FailureSettingReportsAnErrorThenAFailedFinish) {
  auto& ads = Ready({{"failShow", true}});
  ads.Show(kPlacement);
  rt.Frame(kDt);
  // No start is reported when the show itself fails, but finish still comes, so a caller waiting
  // for it gets an answer.
  EXPECT_EQ(notes, (Notes{"error", "finish:" + kPlacement + ":failed"}));
  EXPECT_FALSE(ads.isShowing());
}

// A scripted failure differs from failShow in that start is reported before the error. Without the
// countdown, start and finish arrive in one frame; with it, the first frame brings start alone.
TEST_F(AdsTest, ScriptedResultsCompleteAtOnceOrAfterTheCountdown) {
  struct Case {
    const char* result;
    bool afterCountdown;
    Notes expected;
  };
  const std::string s = "start:" + kPlacement, f = "finish:" + kPlacement + ":";
  const std::vector<Case> cases = {
      {"finished", false, {s, f + "finished"}},
      {"skipped", false, {s, f + "skipped"}},
      {"failed", false, {s, "error", f + "failed"}},
      {"skipped", true, {s, f + "skipped"}},
  };
  for (auto& c : cases) {
    eng::Runtime fresh{eng::RuntimeOptions{}};
    Notes got;
    Recorder r{&got};
    eng::ads::Install(fresh);
    auto& ads = *fresh.Get<eng::AdsService>();
    json j = c.result;
    ASSERT_TRUE(eng::files::WriteAtomic(eng::files::Join(fresh.dataDir(), "ads.json"),
                                        json{{"scriptedResult", j},
                                             {"scriptedAfterCountdown", c.afterCountdown},
                                             {"loadDelaySeconds", 0},
                                             {"countdownSeconds", 1},
                                             {"autoReload", false}}
                                            .dump()));
    // Install ran before this case's ads.json was written, so the settings have to be read again.
    ads.ReloadSettings();
    ads.AddListener(&r);
    ads.Initialize("1234567", true);
    ads.Load(kPlacement);
    fresh.Frame(kDt);
    got.clear();
    ads.Show(kPlacement);
    fresh.Frame(kDt);
    if (c.afterCountdown) {
      EXPECT_EQ(got, (Notes{s})) << c.result;
      // With the frame already run this makes 1.1 s, past the 1 s countdown.
      fresh.RunFrames(10, kDt);
    }
    EXPECT_EQ(got, c.expected) << c.result << (c.afterCountdown ? " after countdown" : "");
  }
}

TEST_F(AdsTest, RemovedOrDestroyedListenersAreNeverCalled) {
  auto& ads = Install({{"loadDelaySeconds", 0}});
  Notes removedNotes, keptNotes, goneNotes, pendingNotes;
  Recorder removed{&removedNotes};
  auto* kept = rt.CreateObject("Kept")->AddComponent<ListenerComponent>(&keptNotes);
  auto* gone = rt.CreateObject("Gone")->AddComponent<ListenerComponent>(&goneNotes);
  auto* pending = rt.CreateObject("Pending")->AddComponent<ListenerComponent>(&pendingNotes);
  // The casts give the braced list a single element type, without which the loop could not deduce
  // one.
  for (eng::IAdsListener* l : {static_cast<eng::IAdsListener*>(&removed), static_cast<eng::IAdsListener*>(kept),
                               static_cast<eng::IAdsListener*>(gone), static_cast<eng::IAdsListener*>(pending)})
    ads.AddListener(l);
  ads.RemoveListener(&removed);
  // The component never calls RemoveListener, so the service has to notice by itself that its
  // listener has gone.
  rt.Destroy(&gone->object());
  rt.Frame(kDt);  // gone is destroyed at the end of this frame, without removing itself
  ads.Initialize("1234567", false);
  ads.Load(kPlacement);
  // The object still exists while this frame delivers the note, so silence here means that being
  // marked for destruction is already enough.
  rt.Destroy(&pending->object());  // destroy pending when the notification goes out
  rt.Frame(kDt);
  EXPECT_EQ(keptNotes, (Notes{"ready:" + kPlacement}));
  EXPECT_TRUE(removedNotes.empty());
  EXPECT_TRUE(goneNotes.empty());
  EXPECT_TRUE(pendingNotes.empty());
  rt.Frame(kDt);
}

TEST_F(AdsTest, MisuseReportsErrors) {
  auto& ads = Install({{"loadDelaySeconds", 0}});
  ads.AddListener(&rec);
  ads.Load(kPlacement);  // before Initialize
  ads.Initialize("", false);
  rt.Frame(kDt);
  // One error for the early Load and one for the refused Initialize, which can be tried again
  // afterwards.
  EXPECT_EQ(notes, (Notes{"error", "error"}));
  EXPECT_FALSE(ads.isInitialized());
  notes.clear();
  ads.Initialize("1234567", false);
  ads.Show(kPlacement);  // not loaded
  rt.Frame(kDt);
  EXPECT_EQ(notes, (Notes{"error", "finish:" + kPlacement + ":failed"}));
  EXPECT_TRUE(rt.log().Contains("not ready"));
}

TEST_F(AdsTest, SettingsComeFromContentThenDataFolderAndBadKeysAreNamed) {
  // Serves only as a data folder and a log: the settings are loaded directly, with no service
  // installed.
  eng::Runtime r{eng::RuntimeOptions{}};
  r.log().SetQuiet(true);
  const std::string content = eng::files::Join(r.dataDir(), "content");
  ASSERT_TRUE(eng::files::MakeDirs(content));
  const std::string contentFile = eng::files::Join(content, "ads.json");
  const std::string dataFile = eng::files::Join(r.dataDir(), "ads.json");
  ASSERT_TRUE(eng::files::WriteAtomic(
      contentFile, R"({"gameId": "3456789", "testMode": true, "loadDelaySeconds": 2, "countdownSeconds": 7})"));
  // Only countdownSeconds is usable here. The other entries are refused one by one, so a bad one
  // does not cost the good one.
  ASSERT_TRUE(eng::files::WriteAtomic(
      dataFile, R"({"countdownSeconds": 3, "loadDelaySeconds": -1, "scriptedResult": "maybe", "colour": 1})"));
  auto s = eng::AdsSettings::Load(content, r.dataDir(), r.log());
  EXPECT_EQ(s.gameId, "3456789");
  EXPECT_TRUE(s.testMode);
  EXPECT_DOUBLE_EQ(s.countdownSeconds, 3);  // data folder wins
  EXPECT_DOUBLE_EQ(s.loadDelaySeconds, 2);  // bad override keeps the earlier value
  EXPECT_FALSE(s.scriptedResult.has_value());
  EXPECT_TRUE(r.log().Contains(dataFile + ": /loadDelaySeconds"));
  EXPECT_TRUE(r.log().Contains(dataFile + ": /scriptedResult"));
  EXPECT_TRUE(r.log().Contains(dataFile + ": /colour: unknown setting"));

  // 1e400 is beyond the largest double, about 1.8e308, so parsing fails for the whole file and not
  // for one setting.
  ASSERT_TRUE(eng::files::WriteAtomic(dataFile, R"({"countdownSeconds": 1e400})"));
  r.log().ClearRecent();
  (void)eng::AdsSettings::Load("", r.dataDir(), r.log());
  EXPECT_TRUE(r.log().Contains(dataFile + ": not valid JSON")) << "a number too large is no JSON object fault";
  EXPECT_TRUE(r.log().Contains("number overflow parsing '1e400'"));

  ASSERT_TRUE(eng::files::WriteAtomic(dataFile, "{not json"));
  // Without this, messages from the earlier loads of the same file would satisfy the check below.
  r.log().ClearRecent();
  auto d = eng::AdsSettings::Load("", r.dataDir(), r.log());
  EXPECT_TRUE(r.log().Contains(dataFile));
  EXPECT_DOUBLE_EQ(d.countdownSeconds, 5);  // defaults
  EXPECT_DOUBLE_EQ(d.loadDelaySeconds, 1);
  EXPECT_TRUE(d.gameId.empty());
}

TEST_F(AdsTest, AdvertisementReachesTheCurrentRuntimesService) {
  auto& ads = Install({{"loadDelaySeconds", 0}});
  eng::Advertisement::AddListener(&rec);
  eng::Advertisement::Initialize("1234567", false);
  eng::Advertisement::Load(kPlacement);
  rt.Frame(kDt);
  EXPECT_TRUE(eng::Advertisement::IsReady(kPlacement));
  eng::Advertisement::Show(kPlacement);
  EXPECT_TRUE(ads.isShowing());
  // Removed while the start note still waits for a frame, so neither start nor finish reaches the
  // recorder.
  eng::Advertisement::RemoveListener(&rec);
  ads.Close();
  rt.Frame(kDt);
  EXPECT_EQ(notes, (Notes{"ready:" + kPlacement}));
}

TEST_F(AdsTest, PanelCoversTheScreenAboveTheUi) {
  auto& ads = Ready({{"countdownSeconds", 5}});
  EXPECT_GT(ads.drawOrder(), 200);
  ads.Show(kPlacement);
  rt.Frame(kDt);
  SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, 960, 540, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(surf, nullptr);
  SDL_FillRect(surf, nullptr, SDL_MapRGBA(surf->format, 255, 0, 0, 255));  // "the game": red
  SDL_Renderer* ren = SDL_CreateSoftwareRenderer(surf);
  ASSERT_NE(ren, nullptr);
  eng::DrawContext ctx;
  ctx.renderer = ren;
  ctx.width = 960;
  ctx.height = 540;
  ads.Draw(ctx);
  // SDL may batch drawing commands; this flushes them to the surface before its pixels are read.
  SDL_RenderPresent(ren);
  auto px = [&](int x, int y) {
    uint8_t r, g, b, a;
    // The pitch is in bytes and can include padding, so it is divided by 4 bytes per pixel to get
    // the row stride.
    SDL_GetRGBA(static_cast<uint32_t*>(surf->pixels)[y * (surf->pitch / 4) + x], surf->format, &r, &g, &b, &a);
    return std::array<int, 3>{r, g, b};
  };
  // Samples every third pixel both ways, 320 by 180 points. A red one would be a gap in the panel;
  // bright ones count only in rows above 86.4, the top 16%.
  int red = 0, bright = 0;
  for (int y = 0; y < 540; y += 3)
    for (int x = 0; x < 960; x += 3) {
      auto c = px(x, y);
      if (c[0] == 255 && c[1] == 0) ++red;
      if (y < 540 * 0.16 && c[0] > 200 && c[1] > 200) ++bright;  // the title's glyphs
    }
  EXPECT_EQ(red, 0);
  EXPECT_GT(bright, 0);
  // The close button sits where the pointer test looks for it (flip to top-left rows).
  eng::Rect cr = eng::AdsService::CloseButtonRect({960, 540});
  // The button's top row is 540 - y - h: one 40 high with its bottom at 480 would begin at row 20.
  auto edge = px(static_cast<int>(cr.x + 2), static_cast<int>(540 - cr.y - cr.h + 2));
  EXPECT_EQ(edge, (std::array<int, 3>{90, 90, 104}));
  // The renderer draws into the surface, so it has to go first.
  SDL_DestroyRenderer(ren);
  SDL_FreeSurface(surf);
}

}  // namespace
