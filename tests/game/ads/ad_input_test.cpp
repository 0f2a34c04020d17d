// While an ad covers the screen it alone hears the input: the panel under it (the death
// panel, its focused button) and the game's own readers hear nothing, the back key that
// closes the ad included.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/ads/ads_service.hpp"
#include "engine/core/files.hpp"
#include "engine/core/runtime.hpp"
#include "engine/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/focus_scope.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/ui_rect.hpp"

namespace {

// What the game's components read in their per-frame calls.
class GameSide : public eng::Component {
 public:
  int jumps = 0, backs = 0;
  void Update() override {
    jumps += runtime().input().GetButtonDown("Jump");
    backs += runtime().input().GetBackDown();
  }
};

TEST(AdInput, WhileAnAdShowsNothingBehindItHearsAPress) {
  eng::Runtime rt;
  rt.log().SetQuiet(true);
  ASSERT_TRUE(eng::files::WriteAtomic(eng::files::Join(rt.dataDir(), "ads.json"),
                                      R"({"loadDelaySeconds": 0, "countdownSeconds": 30, "autoReload": false})"));
  eng::InstallEngine(rt);
  // a panel whose focused button Enter, Space and pad A press; it fills the screen
  eng::Object* canvas = rt.CreateObject("Canvas");
  canvas->AddComponent<eng::Canvas>();
  eng::Object* panel = rt.CreateObject("deadPanel", canvas);
  auto* pr = panel->AddComponent<eng::UIRect>();
  pr->anchorMin = pr->anchorMax = pr->pivot = {0, 0};
  pr->sizeDelta = {1920, 1080};
  auto* scope = panel->AddComponent<eng::FocusScope>();
  eng::Object* restart = rt.CreateObject("restart", panel);
  auto* rr = restart->AddComponent<eng::UIRect>();
  rr->anchorMin = rr->anchorMax = rr->pivot = {0, 0};
  rr->anchoredPosition = {0, 0};
  rr->sizeDelta = {1920, 1080};
  restart->AddComponent<eng::Image>();
  auto* button = restart->AddComponent<eng::Button>();
  int pressed = 0;
  button->onClick.Add([&] { ++pressed; });
  scope->firstSelected = button;
  auto* game = rt.CreateObject("Game")->AddComponent<GameSide>();

  auto frame = [&](std::function<void(eng::Input&)> feed) {
    rt.onInput = [feed](eng::Runtime& r) {
      if (feed) feed(r.input());
    };
    rt.Frame(1.0 / 60);
    rt.onInput = nullptr;
  };
  auto& ads = *rt.Get<eng::AdsService>();
  ads.Initialize("1234567", true);
  ads.Load("Rewarded_Android");
  frame(nullptr);
  ads.Show("Rewarded_Android");
  frame(nullptr);
  ASSERT_TRUE(ads.isShowing());

  struct Press {
    const char* what;
    std::function<void(eng::Input&)> down, up;
  };
  const Press presses[] = {
      {"Enter", [](eng::Input& in) { in.KeyDown(SDLK_RETURN); }, [](eng::Input& in) { in.KeyUp(SDLK_RETURN); }},
      {"Space", [](eng::Input& in) { in.KeyDown(SDLK_SPACE); }, [](eng::Input& in) { in.KeyUp(SDLK_SPACE); }},
      {"pad A", [](eng::Input& in) { in.PadDown(SDL_CONTROLLER_BUTTON_A); },
       [](eng::Input& in) { in.PadUp(SDL_CONTROLLER_BUTTON_A); }},
      {"a tap on the button",
       [](eng::Input& in) {
         in.TouchDown(1, {400, 300});
       },
       [](eng::Input& in) {
         in.TouchUp(1, {400, 300});
       }},
  };
  for (const auto& p : presses) {
    frame(p.down);
    frame(p.up);
    EXPECT_EQ(pressed, 0) << p.what << " pressed the button behind the ad";
    EXPECT_EQ(game->jumps, 0) << p.what;
    EXPECT_TRUE(ads.isShowing()) << p.what;
  }
  // the back key closes the ad, and only that
  frame([](eng::Input& in) { in.KeyDown(SDLK_ESCAPE); });
  frame([](eng::Input& in) { in.KeyUp(SDLK_ESCAPE); });
  EXPECT_FALSE(ads.isShowing());
  EXPECT_EQ(game->backs, 0);
  // the ad gone, Enter reaches the panel again
  frame([](eng::Input& in) { in.KeyDown(SDLK_RETURN); });
  EXPECT_EQ(pressed, 1);
}

}  // namespace
