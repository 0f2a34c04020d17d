// Keyboard and gamepad focus of panels (FocusScope) and scrolling lists (ScrollRect).
#include <string>
#include <vector>

#include "engine/ui/button.hpp"
#include "engine/ui/focus_scope.hpp"
#include "engine/ui/scroll_rect.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/toggle.hpp"
#include "engine/ui/vertical_layout_group.hpp"
#include "tests/engine/ui/ui_fixture.hpp"

namespace {

using eng::Input;

// Reads, in the per-frame phase after the UI, what the game would see of the keys.
class GameSide : public eng::Component {
 public:
  bool jump = false, back = false;
  void Update() override {
    jump = runtime().input().GetButtonDown("Jump");
    back = runtime().input().GetBackDown();
  }
};

class FocusTest : public UiTest {
 protected:
  eng::Button* MakeButton(const char* name, eng::Rect r, eng::Object* parent) {
    auto* b = ImageElement(name, r, eng::Color::White(), parent)->object().AddComponent<eng::Button>();
    b->onClick.Add([this, n = std::string(name)] { pressed.push_back(n); });
    return b;
  }
  eng::Object* Panel(const char* name, eng::Object* parent = nullptr) {
    eng::Object* p = Element(name, {0, 0, 1920, 1080}, parent);
    scope = p->AddComponent<eng::FocusScope>();
    return p;
  }
  void Key(SDL_Keycode k) {
    Frame([k](Input& in) { in.KeyDown(k); });
    Frame([k](Input& in) { in.KeyUp(k); });
  }
  void Pad(SDL_GameControllerButton b) {
    Frame([b](Input& in) { in.PadDown(b); });
    Frame([b](Input& in) { in.PadUp(b); });
  }
  std::string Focused() {
    eng::Selectable* s = ui().focused();
    return s ? s->object().name() : "";
  }
  eng::FocusScope* scope = nullptr;
  std::vector<std::string> pressed;
};

// A B
// C D
//   E  F   (F a little higher than E, off to the right)
// The menu's column of buttons beside its level list: Right into the list and Left again
// comes back to the button it left, though another button is nearer the entry.
TEST_F(FocusTest, TheOppositeArrowGoesBackWhereTheFocusCameFrom) {
  eng::Object* p = Panel("panel");
  auto* start = MakeButton("Start", {100, 700, 200, 100}, p);
  MakeButton("Endless", {100, 540, 200, 100}, p);
  MakeButton("Entry", {500, 600, 200, 60}, p);
  scope->firstSelected = start;
  Frame();
  ASSERT_EQ(Focused(), "Start");
  Key(SDLK_RIGHT);
  EXPECT_EQ(Focused(), "Entry");
  Key(SDLK_LEFT);
  EXPECT_EQ(Focused(), "Start");
  // only the move just made is undone: Down, then Right and Left from the other button
  Key(SDLK_DOWN);
  EXPECT_EQ(Focused(), "Endless");
  Key(SDLK_RIGHT);
  Key(SDLK_LEFT);
  EXPECT_EQ(Focused(), "Endless");
}

TEST_F(FocusTest, TheOpenPanelFocusesItsMainActionAndArrowsMoveToTheNearestControl) {
  eng::Object* p = Panel("panel");
  MakeButton("A", {100, 700, 200, 100}, p);
  auto* b = MakeButton("B", {500, 700, 200, 100}, p);
  MakeButton("C", {100, 400, 200, 100}, p);
  MakeButton("D", {500, 400, 200, 100}, p);
  MakeButton("E", {500, 100, 200, 100}, p);
  MakeButton("F", {900, 220, 200, 100}, p);
  scope->firstSelected = b;
  Frame();
  EXPECT_EQ(Focused(), "B");

  struct Step {
    SDL_Keycode key;
    SDL_GameControllerButton pad;
    const char* to;
  } steps[] = {
      {SDLK_LEFT, SDL_CONTROLLER_BUTTON_INVALID, "A"},
      {SDLK_LEFT, SDL_CONTROLLER_BUTTON_INVALID, "A"},  // nothing further: it stays
      {SDLK_s, SDL_CONTROLLER_BUTTON_INVALID, "C"},
      {0, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "D"},
      {SDLK_s, SDL_CONTROLLER_BUTTON_INVALID, "E"},
      {SDLK_UP, SDL_CONTROLLER_BUTTON_INVALID, "D"},  // straight above beats nearer but aside (F)
      {SDLK_d, SDL_CONTROLLER_BUTTON_INVALID, "F"},
      {SDLK_w, SDL_CONTROLLER_BUTTON_INVALID, "D"},
      {0, SDL_CONTROLLER_BUTTON_DPAD_UP, "B"},
      {SDLK_a, SDL_CONTROLLER_BUTTON_INVALID, "A"},
  };
  for (const auto& s : steps) {
    if (s.key) Key(s.key);
    else Pad(s.pad);
    EXPECT_EQ(Focused(), s.to) << SDL_GetKeyName(s.key) << " / pad " << s.pad;
  }
  EXPECT_TRUE(pressed.empty());

  // closing and opening the panel starts again on the main action; a panel without one
  // starts on its first control in reading order
  p->SetActive(false);
  Frame();
  EXPECT_EQ(Focused(), "");
  p->SetActive(true);
  Frame();
  EXPECT_EQ(Focused(), "B");
  scope->firstSelected.Reset();
  p->SetActive(false);
  p->SetActive(true);
  Frame();
  EXPECT_EQ(Focused(), "A");
}

TEST_F(FocusTest, EnterSpaceAndPadAActivateTheFocusAndTheGameDoesNotSeeThem) {
  eng::Object* p = Panel("panel");
  auto* b = MakeButton("B", {500, 700, 200, 100}, p);
  auto* t = ImageElement("T", {500, 300, 200, 100}, eng::Color::White(), p)->object().AddComponent<eng::Toggle>();
  scope->firstSelected = b;
  auto* game = rt.CreateObject("game")->AddComponent<GameSide>();
  Frame();
  Frame([](Input& in) { in.KeyDown(SDLK_SPACE); });
  EXPECT_FALSE(game->jump);  // the Space that presses the button does not also jump
  Frame([](Input& in) {
    in.KeyUp(SDLK_SPACE);
    in.KeyDown(SDLK_RETURN);
  });
  Pad(SDL_CONTROLLER_BUTTON_A);
  EXPECT_EQ(pressed, (std::vector<std::string>{"B", "B", "B"}));
  EXPECT_FALSE(game->jump);

  Key(SDLK_DOWN);
  EXPECT_EQ(Focused(), "T");
  const bool was = t->isOn();
  Key(SDLK_RETURN);
  EXPECT_EQ(t->isOn(), !was);

  // with the panel closed the keys are the game's again
  p->SetActive(false);
  Frame([](Input& in) { in.KeyDown(SDLK_SPACE); });
  EXPECT_TRUE(game->jump);
}

// Outside any panel nothing has the focus: Enter after tapping a control presses nothing
// (a tapped on-screen jump half is not pressed again).
TEST_F(FocusTest, WithoutAnOpenPanelKeysPressNothing) {
  auto* b = ImageElement("B", {0, 0, 100, 100})->object().AddComponent<eng::Button>();
  int clicks = 0;
  b->onClick.Add([&] { ++clicks; });
  Tap({50, 50});
  EXPECT_EQ(clicks, 1);
  Key(SDLK_RETURN);
  Key(SDLK_SPACE);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(ui().focused(), nullptr);
}

TEST_F(FocusTest, BackKeysPressTheBackButtonWhereThePanelOwnsThem) {
  struct Case {
    bool escapeIsBack;
    SDL_Keycode key;
    SDL_GameControllerButton pad;
    bool backPressed, gameSeesBack;
  } cases[] = {
      {true, SDLK_ESCAPE, SDL_CONTROLLER_BUTTON_INVALID, true, false},
      {true, SDLK_AC_BACK, SDL_CONTROLLER_BUTTON_INVALID, true, false},
      {true, 0, SDL_CONTROLLER_BUTTON_B, true, false},
      {true, 0, SDL_CONTROLLER_BUTTON_BACK, true, false},
      // the game answers Escape itself here (a level's pause menu); B stays the panel's
      {false, SDLK_ESCAPE, SDL_CONTROLLER_BUTTON_INVALID, false, true},
      {false, 0, SDL_CONTROLLER_BUTTON_BACK, false, true},
      {false, 0, SDL_CONTROLLER_BUTTON_B, true, false},
  };
  eng::Object* p = Panel("panel");
  MakeButton("main", {500, 700, 200, 100}, p);
  auto* close = MakeButton("close", {900, 700, 200, 100}, p);
  scope->backButton = close;
  auto* game = rt.CreateObject("game")->AddComponent<GameSide>();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.key) + " / pad " + std::to_string(c.pad));
    scope->escapeIsBack = c.escapeIsBack;
    pressed.clear();
    const SDL_Keycode key = c.key;
    const SDL_GameControllerButton pad = c.pad;
    Frame([&](Input& in) {
      if (key) in.KeyDown(key);
      else in.PadDown(pad);
    });
    EXPECT_EQ(pressed == std::vector<std::string>{"close"}, c.backPressed);
    EXPECT_EQ(game->back, c.gameSeesBack);
    Frame([&](Input& in) {
      if (key) in.KeyUp(key);
      else in.PadUp(pad);
    });
  }
  // without a back button the back keys are the game's
  scope->backButton.Reset();
  scope->escapeIsBack = true;
  Frame([](Input& in) { in.KeyDown(SDLK_ESCAPE); });
  EXPECT_TRUE(game->back);
}

TEST_F(FocusTest, ANestedPanelTakesTheKeysAndShortcutsActInTheOpenPanelOnly) {
  eng::Object* outer = Panel("outer");
  auto* retry = MakeButton("retry", {100, 700, 200, 100}, outer);
  retry->shortcuts = {"R"};
  eng::Object* inner = Panel("inner", outer);
  auto* down = MakeButton("down", {500, 300, 200, 100}, inner);
  MakeButton("up", {500, 600, 200, 100}, inner);
  scope->firstSelected = down;
  Frame();
  EXPECT_EQ(Focused(), "down");
  Key(SDLK_LEFT);  // "retry" lies left, but under the outer panel
  Key(SDLK_UP);
  EXPECT_EQ(Focused(), "up");
  Key(SDLK_r);
  EXPECT_TRUE(pressed.empty());
  inner->SetActive(false);
  Key(SDLK_r);
  EXPECT_EQ(pressed, (std::vector<std::string>{"retry"}));
  EXPECT_EQ(Focused(), "retry");
}

TEST_F(FocusTest, APointerPressMovesTheFocus) {
  eng::Object* p = Panel("panel");
  auto* a = MakeButton("A", {100, 700, 200, 100}, p);
  MakeButton("B", {500, 700, 200, 100}, p);
  scope->firstSelected = a;
  Frame();
  Tap({600, 750});
  EXPECT_EQ(pressed, (std::vector<std::string>{"B"}));
  Frame();
  EXPECT_EQ(Focused(), "B");
  Key(SDLK_RETURN);
  EXPECT_EQ(pressed, (std::vector<std::string>{"B", "B"}));
}

TEST_F(FocusTest, AFocusedSliderTakesLeftAndRightForItsValue) {
  eng::Object* p = Panel("panel");
  auto* s = ImageElement("S", {500, 500, 400, 40}, eng::Color::White(), p)->object().AddComponent<eng::Slider>();
  MakeButton("below", {500, 200, 200, 100}, p);
  s->minValue = -40;
  s->maxValue = 0;
  s->wholeNumbers = true;
  s->SetValue(0);
  scope->firstSelected = s;
  Frame();
  Key(SDLK_LEFT);
  Key(SDLK_LEFT);
  EXPECT_EQ(s->value(), -4);  // 5 % of the range a press
  Key(SDLK_RIGHT);
  Key(SDLK_RIGHT);
  Key(SDLK_RIGHT);
  EXPECT_EQ(s->value(), 0);
  Key(SDLK_DOWN);
  EXPECT_EQ(Focused(), "below");
}

class ScrollTest : public FocusTest {
 protected:
  // A 300-unit viewport at y 200..500 holding ten 60-unit entries (five fit).
  void SetUp() override {
    eng::Object* p = Panel("panel");
    eng::Object* view = Element("view", {100, 200, 400, 300}, p);
    list = view->AddComponent<eng::ScrollRect>();
    eng::Object* content = Element("content", {0, 0, 400, 300}, view);
    list->content = content->GetComponent<eng::UIRect>();
    content->AddComponent<eng::VerticalLayoutGroup>();
    for (int i = 0; i < 10; ++i) {
      names.push_back("e" + std::to_string(i));
      entries.push_back(MakeButton(names.back().c_str(), {0, 0, 400, 60}, content));
    }
    Frame();
    Frame();
  }
  eng::Rect RectOf(int i) { return entries[static_cast<size_t>(i)]->GetComponent<eng::UIRect>()->rect(); }
  eng::ScrollRect* list = nullptr;
  std::vector<std::string> names;
  std::vector<eng::Button*> entries;
};

TEST_F(ScrollTest, TheListFollowsTheFocusAndHidesWhatLiesOutside) {
  EXPECT_EQ(Focused(), "e0");
  EXPECT_EQ(list->maxOffset(), 300);
  EXPECT_EQ(ui().HitTest({300, 150}), nullptr);  // e5 would be there unscrolled: clipped
  for (int i = 1; i < 10; ++i) {
    Key(SDLK_DOWN);
    ASSERT_EQ(Focused(), names[static_cast<size_t>(i)]);
    Frame();
    const eng::Rect r = RectOf(i);
    EXPECT_GE(r.y, 200 - 0.01f) << i;
    EXPECT_LE(r.y + r.h, 500 + 0.01f) << i;
  }
  EXPECT_EQ(list->offset(), 300);
  // a held arrow walks on with the system's repeats
  Frame([](Input& in) { in.KeyDown(SDLK_UP); });
  for (int i = 0; i < 8; ++i) Frame([](Input& in) { in.KeyDown(SDLK_UP, true); });
  EXPECT_EQ(Focused(), "e0");
  EXPECT_EQ(list->offset(), 0);
}

TEST_F(ScrollTest, DraggingScrollsWithoutClickingAndATapStillClicks) {
  Frame([](Input& in) { in.TouchDown(1, {300, 470}); });
  Frame([](Input& in) { in.TouchMove(1, {300, 520}); });
  Frame([](Input& in) { in.TouchMove(1, {300, 570}); });
  Frame([](Input& in) { in.TouchUp(1, {300, 570}); });
  EXPECT_FLOAT_EQ(list->offset(), 100);
  EXPECT_TRUE(pressed.empty());
  Frame();
  Tap({300, 490});  // scrolled by 100: e1 now shows at the top edge
  EXPECT_EQ(pressed, (std::vector<std::string>{"e1"}));
}

TEST_F(ScrollTest, TheWheelScrollsTheListUnderTheMouse) {
  Frame([](Input& in) {
    in.MouseMove({300, 300});
    in.MouseWheel(-1);
  });
  EXPECT_FLOAT_EQ(list->offset(), list->wheelStep);
  Frame([](Input& in) { in.MouseWheel(5); });
  EXPECT_EQ(list->offset(), 0);
  Frame([](Input& in) {
    in.MouseMove({1500, 300});
    in.MouseWheel(-1);
  });  // not over the list
  EXPECT_EQ(list->offset(), 0);
}

// A column of twelve buttons, "b0" on top, for walking with the d-pad and the stick.
class PadWalkTest : public FocusTest {
 protected:
  void SetUp() override {
    eng::Object* p = Panel("panel");
    for (int i = 0; i < 12; ++i) {
      names.push_back("b" + std::to_string(i));
      auto* b = MakeButton(names.back().c_str(), {100, 1000 - 80.0f * float(i), 200, 60}, p);
      if (i == 0) scope->firstSelected = b;
    }
    rt.input().SetClock([this] { return rt.time().unscaledTime(); });
    Frame();
    ASSERT_EQ(Focused(), "b0");
  }
  int Step() {
    const std::string f = Focused();
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == f) return static_cast<int>(i);
    return -1;
  }
  void Stick(float y) {
    Frame([y](Input& in) { in.PadAxis(SDL_CONTROLLER_AXIS_LEFTY, y); });
  }
  // Steps walked over `seconds` of frames at 60 Hz with nothing new fed.
  int HoldFor(double seconds) {
    const int before = Step();
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) Frame();
    return Step() - before;
  }
  std::vector<std::string> names;
};

TEST_F(PadWalkTest, AStickPushStepsOnceLikeAPressOfTheDpad) {
  Stick(0.9f);  // down (SDL's y grows downwards)
  EXPECT_EQ(Step(), 1);
  EXPECT_EQ(HoldFor(0.3), 0);  // held, not yet repeating
  Stick(0.6f);                 // eased back but still past the release line: the same push
  Stick(0.0f);
  EXPECT_EQ(Step(), 1);
  Stick(0.9f);
  EXPECT_EQ(Step(), 2);
  Stick(0.0f);
  Stick(-0.8f);  // up
  EXPECT_EQ(Step(), 1);
  Stick(0.0f);
  EXPECT_TRUE(pressed.empty());
}

TEST_F(PadWalkTest, AHeldStickRepeatsAtTheDpadsPace) {
  // 1 s held: the press, then repeats at 0.4, 0.5, ... 1.0 s
  const int expected = 1 + static_cast<int>((1.0 - Input::kPadRepeatDelay) / Input::kPadRepeatInterval + 1e-6) + 1;
  Frame([](Input& in) { in.PadDown(SDL_CONTROLLER_BUTTON_DPAD_DOWN); });
  const int dpad = 1 + HoldFor(1.0);
  Frame([](Input& in) { in.PadUp(SDL_CONTROLLER_BUTTON_DPAD_DOWN); });
  EXPECT_EQ(dpad, expected);
  EXPECT_EQ(HoldFor(0.5), 0);  // released: no more steps

  // back up with the stick held as long
  const int from = Step();
  Stick(-1.0f);
  HoldFor(1.0);
  Stick(0.0f);
  EXPECT_EQ(from - Step(), dpad) << "the stick walked up " << from - Step() << " steps, the d-pad down " << dpad;
}

TEST_F(PadWalkTest, AStickRestingInsideTheDeadZoneDoesNothing) {
  // a worn stick's rest, drift up to just short of a push, on both axes
  for (float v : {0.1f, -0.25f, 0.34f, 0.49f, -0.49f}) {
    Frame([v](Input& in) {
      in.PadAxis(SDL_CONTROLLER_AXIS_LEFTY, v);
      in.PadAxis(SDL_CONTROLLER_AXIS_LEFTX, v);
    });
    EXPECT_EQ(HoldFor(1.0), 0) << v;
    EXPECT_EQ(Focused(), "b0") << v;
  }
  // the right stick and the triggers are not the d-pad
  Frame([](Input& in) {
    in.PadAxis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    in.PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    in.PadAxis(SDL_CONTROLLER_AXIS_RIGHTY, 1);
    in.PadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1);
  });
  EXPECT_EQ(HoldFor(1.0), 0);
  EXPECT_TRUE(pressed.empty());
}

TEST_F(FocusTest, TheFocusFrameIsDrawnAroundTheFocusedControlOnly) {
  eng::Object* p = Panel("panel");
  auto* a = MakeButton("A", {100, 700, 200, 100}, p);
  MakeButton("B", {600, 700, 200, 100}, p);
  scope->firstSelected = a;
  Frame();
  auto ctx = Canvas2D();
  ui().Draw(ctx);
  // 8 units left of each button's left edge, halfway up (top-left pixel origin)
  const int y = 1080 - 750;
  EXPECT_EQ(Pixel(92, y), 0xFFD64Au);
  EXPECT_EQ(Pixel(592, y), 0x000000u);
  p->SetActive(false);
  Frame();
  ctx = Canvas2D();
  ui().Draw(ctx);
  EXPECT_EQ(Pixel(92, y), 0x000000u);
}

}  // namespace
