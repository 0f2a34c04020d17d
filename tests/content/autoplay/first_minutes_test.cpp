// A new player's first minutes, played from the title screen as the hints say and with
// nothing else: in each tutorial the only input is the key (or the tap) the hint on
// screen names, pressed when the hint shows; a hint that says "press again in the air"
// gets its second press at the top of the jump. Each hint that names a colour to turn to
// must be true for the colour the character has when it shows. Every scene is entered
// after one that ended red and after one that ended blue. The first story level is then
// played on its stored solutions (the autoplayer), as the whole-run test does.
#include <SDL_keycode.h>

#include <deque>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/audio/audio_system.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "game/ui/hint_tick.hpp"
#include "game/ui/tutorial_hint.hpp"
#include "tests/content/autoplay/autoplay_fixture.hpp"
#include "tests/content/game_content.hpp"

namespace dichroma::test {
namespace {

struct Way {
  bool taps;         // the hints' taps (else their keys)
  bool previousRed;  // the colour each previous scene ended in
};

std::string WayName(const ::testing::TestParamInfo<Way>& i) {
  return std::string(i.param.taps ? "Taps" : "Keys") + (i.param.previousRed ? "AfterRed" : "AfterBlue");
}

class FirstMinutes : public GameContent<::testing::TestWithParam<Way>> {
 protected:
  std::deque<std::function<void(eng::Input&)>> inputs;  // one per frame

  void SetUp() override {
    GameContent::SetUp();
    if (HasFatalFailure()) return;
    rt.onInput = [this](eng::Runtime& r) {
      if (inputs.empty()) return;
      inputs.front()(r.input());
      inputs.pop_front();
    };
  }

  void Key(SDL_Keycode k) {
    inputs.push_back([k](eng::Input& in) { in.KeyDown(k); });
    inputs.push_back([k](eng::Input& in) { in.KeyUp(k); });
  }
  // A finger on the screen (x, y: fractions from the bottom-left), lifted a frame later.
  void Tap(float fx, float fy) {
    const eng::Vec2 p{1920 * fx, 1080 * fy};
    inputs.push_back([p](eng::Input& in) { in.TouchDown(0, p); });
    inputs.push_back([p](eng::Input& in) { in.TouchUp(0, p); });
  }

  // Does what the hint's text names, the way this run plays (keys or taps). Returns what
  // it did, for the messages; "" when the text names nothing for this way.
  std::string Follow(const std::string& text) {
    if (GetParam().taps) {
      // the half of the screen the hint names, at mid height (clear of the pause button)
      if (text.find("点击屏幕右半边") != std::string::npos) {
        Tap(0.75f, 0.4f);
        return "tap right";
      }
      if (text.find("点击屏幕左半边") != std::string::npos) {
        Tap(0.25f, 0.4f);
        return "tap left";
      }
      return "";
    }
    // the first key the text names: "按空格键", "按 J 键", "跳跃键（空格）"
    const size_t space = text.find("空格");
    size_t j = text.find("J 键");
    if (j == std::string::npos) j = text.find("J键");
    if (space == std::string::npos && j == std::string::npos) return "";
    if (space < j) {
      Key(SDLK_SPACE);
      return "key Space";
    }
    Key(SDLK_j);
    return "key J";
  }

  // Click sounds played in this scene so far.
  int Clicks() {
    int n = 0;
    for (const auto& a : rt.Get<eng::AudioSystem>()->history())
      if (a.clip.find("click") != std::string::npos && a.kind != eng::AudioRecord::Kind::Stop) ++n;
    return n - clicksBefore;
  }
  int clicksBefore = 0;

  struct Result {
    bool completed = false;
    bool dead = false;
    float x = 0;
    int hints = 0;
    int done = 0;
    std::vector<std::string> faults;  // hints that were not true or named nothing
  };

  // Plays a tutorial on its hints alone until its goal, a death or the time limit.
  Result PlayTutorial(double limitSeconds = 90) {
    Result r;
    clicksBefore = 0;
    clicksBefore = Clicks();
    const TutorialHint* handled = nullptr;
    bool airPressPending = false;
    std::string airPressText;
    for (int i = 0; i < static_cast<int>(limitSeconds * 60); ++i) {
      rt.Frame(1.0 / 60);
      GameManager* gm = GameManager::HasInstance() ? GameManager::Instance() : nullptr;
      PlayerMovement* p = gm ? gm->Player() : nullptr;
      if (!p) continue;
      r.x = p->transform().position().x;
      if (p->isDead) {
        r.dead = true;
        return r;
      }
      if (gm->isGoalShow) {
        r.completed = true;
        return r;
      }
      if (airPressPending && inputs.empty() && !p->isGround && p->Rb()->velocity().y <= 0) {
        airPressPending = false;
        Follow(airPressText);
      }
      const TutorialHint* showing = nullptr;
      for (TutorialHint* h : rt.FindObjectsOfType<TutorialHint>())
        if (h->PendingAction()) showing = h;
      if (!showing) {
        if (handled) {
          // done: the tick shows where the hint was and the click sounds
          ++r.done;
          HintTick* tick = handled->tick.Get();
          if (!tick || !tick->object().activeInHierarchy()) r.faults.push_back("no tick after a done hint");
          if (Clicks() != r.done)
            r.faults.push_back("clicks " + std::to_string(Clicks()) + " after " + std::to_string(r.done) + " hints");
        }
        handled = nullptr;
        continue;
      }
      if (showing == handled || !inputs.empty()) continue;
      handled = showing;
      ++r.hints;
      const std::string text = showing->txt_Tutorial.Get() ? showing->txt_Tutorial.Get()->text() : "";
      const std::string where = " (hint at x " + std::to_string(r.x) + ": " + text + ")";
      // a hint that names the colour to turn to is said to a character of the other one
      if (text.find("变成蓝色") != std::string::npos && !PlayerMovement::IsRed())
        r.faults.push_back("asks to turn blue, the character is blue" + where);
      if (text.find("变回红色") != std::string::npos && PlayerMovement::IsRed())
        r.faults.push_back("asks to turn back red, the character is red" + where);
      if (Follow(text).empty()) r.faults.push_back("names no key or tap for this way" + where);
      const size_t again = text.find("在空中再");
      if (again != std::string::npos) {
        airPressPending = true;
        airPressText = text.substr(again);
      }
    }
    return r;
  }
};

TEST_P(FirstMinutes, TutorialsAndTheFirstLevelFollowingTheHints) {
  const Way way = GetParam();
  // the previous run (or the scene before) ended in this colour
  PlayerMovement::SetColourFlag(way.previousRed);
  ASSERT_TRUE(rt.scenes().LoadSceneNow(0));
  rt.RunFrames(3);
  Key(SDLK_SPACE);  // "press any key" on the title
  rt.RunFrames(3);
  Press("Menu/MenuPanel/Start");

  std::vector<std::string> played;
  while (rt.scenes().activeScene().name().rfind("Tutorial", 0) == 0) {
    const std::string scene = rt.scenes().activeScene().name();
    ASSERT_LT(played.size(), 5u);
    played.push_back(scene);
    Result r = PlayTutorial();
    EXPECT_EQ(r.faults, std::vector<std::string>{}) << scene;
    EXPECT_GT(r.hints, 0) << scene;
    ASSERT_TRUE(r.completed) << scene << ": " << (r.dead ? "died" : "did not finish") << " at x " << r.x << " after "
                             << r.hints << " hints";
    // the scene ended in the colour of this run (the goal takes no more switches)
    PlayerMovement::SetColourFlag(way.previousRed);
    inputs.clear();
    Press("UIManager/LevelComplete/next");
  }
  EXPECT_EQ(played, (std::vector<std::string>{"Tutorial_1", "Tutorial_2", "Tutorial_3", "Tutorial_4"}));

  // the first story level, on its stored solutions, entered after a scene of either colour
  ASSERT_EQ(rt.scenes().activeScene().name(), "L_1");
  EXPECT_TRUE(PlayerMovement::IsRed()) << "L_1 starts red";
  rt.AddSystem<Autoplayer>(rt);
  for (int i = 0; i < 120 * 60; ++i) {
    rt.Frame(1.0 / 60);
    GameManager* gm = GameManager::HasInstance() ? GameManager::Instance() : nullptr;
    PlayerMovement* p = gm ? gm->Player() : nullptr;
    if (!p) continue;
    ASSERT_FALSE(p->isDead) << "L_1: died at x " << p->transform().position().x;
    if (gm->isGoalShow) return;
  }
  FAIL() << "L_1 did not finish";
}

INSTANTIATE_TEST_SUITE_P(Ways, FirstMinutes,
                         ::testing::Values(Way{false, true}, Way{false, false}, Way{true, true}, Way{true, false}),
                         WayName);

}  // namespace
}  // namespace dichroma::test

namespace dichroma::test {
namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The README's "Playing" section names every key and tap the tutorial hints ask for, with
// the action the hint gives it.
TEST(FirstMinutesText, ReadmeHowToPlayNamesWhatTheHintsSay) {
  const std::string readme = Slurp(DICHROMA_SOURCE_DIR "/README.md");
  const size_t from = readme.find("## Playing"), to = readme.find("## Controls");
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  const std::string playing = readme.substr(from, to - from);
  // hint words -> what the README says for them
  const std::pair<const char*, const char*> said[] = {{"空格键", "press Space"},
                                                      {"J 键", "press J"},
                                                      {"点击屏幕右半边", "tap the right half"},
                                                      {"点击屏幕左半边", "tap the left half"},
                                                      {"在空中再按一次", "press again while in the air"},
                                                      {"点击屏幕左下方", "touch in the lower left"}};
  int hints = 0;
  for (const char* scene : {"Tutorial_1", "Tutorial_2", "Tutorial_3", "Tutorial_4"}) {
    auto j = nlohmann::json::parse(Slurp(std::string(DICHROMA_SOURCE_DIR "/content/scenes/") + scene + ".scene"));
    for (const auto& o : j["objects"])
      for (const auto& c : o.value("components", nlohmann::json::array())) {
        if (c.value("type", "") != "ShowText") continue;
        const std::string text = c["fields"].value("text", "");
        ++hints;
        bool names = false;
        for (const auto& [hint, readmeWords] : said)
          if (text.find(hint) != std::string::npos) {
            names = true;
            EXPECT_NE(playing.find(readmeWords), std::string::npos)
                << scene << ": \"" << text << "\" -> " << readmeWords;
          }
        EXPECT_TRUE(names) << scene << ": \"" << text << "\" names no key or tap";
      }
  }
  EXPECT_EQ(hints, 13);
  // the hints name the colour switch "J": the controls table binds it
  EXPECT_NE(readme.find("| Switch colour | J,"), std::string::npos);
  EXPECT_NE(readme.find("| Jump | Space,"), std::string::npos);
}

}  // namespace
}  // namespace dichroma::test
