/*
 * Checks the text format that scripts input for a run, first as text and then in action. The parse
 * tests hand text to InputScript::Parse and expect either events in script order or an error with
 * its line number and no events. The InputScriptRun fixture passes the parsed events to a Runtime
 * through onInput and looks at Input after each frame. The two are tied by the frame counter:
 * Apply gets it before Step raises it, so a line for frame n shows after Step number n + 1.
 */
#include "engine/platform/input_script.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/core/runtime.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/headless_platform.hpp"

using eng::InputScript;
using Action = InputScript::Action;

TEST(InputScriptParse, ValidScriptGivesEventsInOrder) {
  const char* text =
      "# warm-up\n"
      "\n"
      "0 button Jump\n"
      "0 key Escape   # back\n"
      "  3\tbutton Switch\n"
      "5 touch-down 0.25 0.75\n"
      "6 touch-move 1 0\n"
      "7 touch-up\n"
      "8 touch-cancel\n"
      "9 click 0.5 0.5\n"
      "10 key Left Shift\n"
      "10 screenshot out/shot 1.png\n"
      "12 quit";  // no final newline
  auto r = InputScript::Parse(text);
  ASSERT_TRUE(r.ok()) << r.error;
  // Thirteen lines, of which the comment and the blank line give no event.
  ASSERT_EQ(r.events.size(), 11u);
  struct Want {
    uint64_t frame;
    Action action;
    int line;
  };
  const Want want[] = {{0, Action::Button, 3},       {0, Action::Key, 4},       {3, Action::Button, 5},
                       {5, Action::TouchDown, 6},    {6, Action::TouchMove, 7}, {7, Action::TouchUp, 8},
                       {8, Action::TouchCancel, 9},  {9, Action::Click, 10},    {10, Action::Key, 11},
                       {10, Action::Screenshot, 12}, {12, Action::Quit, 13}};
  for (size_t i = 0; i < std::size(want); ++i) {
    EXPECT_EQ(r.events[i].frame, want[i].frame) << i;
    EXPECT_EQ(r.events[i].action, want[i].action) << i;
    EXPECT_EQ(r.events[i].line, want[i].line) << i;
  }
  EXPECT_EQ(r.events[0].text, "Jump");
  EXPECT_EQ(r.events[1].key, SDLK_ESCAPE);
  EXPECT_EQ(r.events[2].text, "Switch");
  EXPECT_FLOAT_EQ(r.events[3].at.x, 0.25f);
  EXPECT_FLOAT_EQ(r.events[3].at.y, 0.75f);
  EXPECT_FLOAT_EQ(r.events[4].at.x, 1.0f);
  EXPECT_FLOAT_EQ(r.events[4].at.y, 0.0f);
  // Key names and file names may contain spaces: the rest of the line is one argument, here "Left
  // Shift" and below "out/shot 1.png". A trailing comment, as after Escape, is not part of it.
  EXPECT_EQ(r.events[8].key, SDLK_LSHIFT);
  EXPECT_EQ(r.events[9].text, "out/shot 1.png");
}

TEST(InputScriptParse, EmptyAndCommentOnlyScriptsAreValid) {
  for (const char* text : {"", "\n\n", "# nothing\n   # at all\r\n"}) {
    auto r = InputScript::Parse(text);
    // A script with nothing to do is still a success, so ok() does not promise that there are
    // events.
    EXPECT_TRUE(r.ok()) << r.error;
    EXPECT_TRUE(r.events.empty());
  }
}

TEST(InputScriptParse, BadLinesAreRejectedWithLineAndReason) {
  struct Case {
    const char* text;
    int line;
    const char* fragment;
  };
  // Screen positions run from 0 to 1, stick positions from -1 to 1. "nan" has to be refused as a
  // number, because comparisons with it are false and a plain range check could let it through.
  // The 23-digit frame does not fit in 64 bits and must be an error, not a wrapped number.
  const Case cases[] = {
      {"0 jump", 1, "unknown action 'jump'"},
      {"0 button\n", 1, "button needs an argument"},
      {"0 button Fly", 1, "unknown button 'Fly'"},
      {"0 key", 1, "key needs an argument"},
      {"0 key NoSuchKey", 1, "unknown key name 'NoSuchKey'"},
      {"0 pad", 1, "pad needs an argument"},
      {"0 pad z", 1, "unknown gamepad button 'z'"},
      {"0 wheel up", 1, "wheel 'up' is not a number"},
      {"0 quit\n1 quit now", 2, "extra argument 'now'"},
      {"0 touch-up 0.5", 1, "extra argument '0.5'"},
      {"0 touch-down 0.5", 1, "needs X and Y"},
      {"0 click", 1, "needs X and Y"},
      {"0 click 0.5 0.5 0.5", 1, "extra argument"},
      {"0 click 1.5 0.5", 1, "X 1.5 is outside 0..1"},
      {"0 touch-move 0.5 -0.1", 1, "Y -0.1 is outside 0..1"},
      {"0 stick 0.5", 1, "stick needs X and Y"},
      {"0 stick -1.5 0", 1, "X -1.5 is outside -1..1"},
      {"0 stick 0 up", 1, "Y 'up' is not a number"},
      {"0 click x 0.5", 1, "X 'x' is not a number"},
      {"0 click 0.5 nan", 1, "Y 'nan' is not a number"},
      {"# header\n\n-1 quit", 3, "frame '-1' is not a non-negative integer"},
      {"1.5 quit", 1, "frame '1.5'"},
      {"quit", 1, "frame 'quit'"},
      {"99999999999999999999999 quit", 1, "not a non-negative integer"},
      {"7", 1, "missing action"},
      {"0 screenshot", 1, "screenshot needs an argument"},
      {"5 quit\n4 quit", 2, "frame 4 comes after frame 5"},
  };
  for (const auto& c : cases) {
    auto r = InputScript::Parse(c.text);
    EXPECT_FALSE(r.ok()) << c.text;
    EXPECT_EQ(r.errorLine, c.line) << c.text;
    // rfind with position 0 can match only at the start, so this checks that the message begins
    // with the line number.
    EXPECT_EQ(r.error.rfind("line " + std::to_string(c.line) + ": ", 0), 0u) << r.error;
    EXPECT_NE(r.error.find(c.fragment), std::string::npos) << c.text << " -> " << r.error;
    // Parsing is all or nothing: in "0 quit\n1 quit now" the first line is good, yet its event is
    // not handed out.
    EXPECT_TRUE(r.events.empty());
  }
}

// The first text is built with an explicit length, since a plain literal would end at the NUL and
// the parser would see just "Ju".
TEST(InputScriptParse, ErrorsEchoScriptTextPrintablyAndCut) {
  // a NUL would end the printed message; a 5 MB line is not echoed whole
  auto nul = InputScript::Parse(std::string("0 button Ju\0mp\n", 16));
  ASSERT_FALSE(nul.ok());
  // The NUL has to appear as the four visible characters \x00, and the rest of the name after it
  // must survive.
  EXPECT_NE(nul.error.find("Ju\\x00mp"), std::string::npos) << nul.error;
  EXPECT_EQ(nul.error.find('\0'), std::string::npos);
  auto huge = InputScript::Parse("0 button " + std::string(5u << 20, 'x'));
  ASSERT_FALSE(huge.ok());
  // 5 << 20 is 5242880 characters going in, while the message stays under 400 and says that bytes
  // were left out.
  EXPECT_LT(huge.error.size(), 400u);
  EXPECT_NE(huge.error.find("more bytes)"), std::string::npos) << huge.error.substr(0, 300);
  // a cut never splits a character
  auto wide = InputScript::Parse("0 button " + [] {
    std::string s;
    for (int i = 0; i < 300; ++i) s += "跳";
    return s;
  }());
  ASSERT_FALSE(wide.ok());
  const size_t cut = wide.error.find("...");
  ASSERT_NE(cut, std::string::npos);
  // The character takes three bytes in UTF-8, so the kept part must be a multiple of three long:
  // 120 bytes would be 40 whole characters, 121 would leave a broken one at the end.
  EXPECT_EQ((cut - wide.error.find("跳")) % 3, 0u);
}

// Frames may stay equal from line to line; just going back is an error, as with 5 followed by 4
// above.
TEST(InputScriptParse, SameFrameRepeatsAreAllowed) {
  auto r = InputScript::Parse("2 button Jump\n2 button Jump\n2 quit\n");
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.events.size(), 3u);
}

// Drives a runtime frame by frame, feeding the script as the program does.
class InputScriptRun : public ::testing::Test {
 protected:
  void Load(const char* text) {
    auto r = InputScript::Parse(text);
    // ASSERT leaves only Load when it fails, not the test that called it; the failure is still
    // recorded.
    ASSERT_TRUE(r.ok()) << r.error;
    script_ = InputScript(r.events);
    rt_.SetPlatform(std::make_unique<eng::HeadlessPlatform>());
    // The hook reads frame_ each time it runs, not when it is set, so the script follows the
    // counter that Step advances.
    rt_.onInput = [this](eng::Runtime& r) { script_.Apply(r, frame_); };
  }
  // One frame; afterwards the input holds what components saw during it.
  void Step() {
    // The counter goes up after the frame, so the hook sees 0 during the first Step. Raising it
    // first would skip the lines for frame 0.
    rt_.Frame();
    ++frame_;
  }
  eng::Runtime rt_{eng::RuntimeOptions{}};
  InputScript script_;
  uint64_t frame_ = 0;
};

TEST_F(InputScriptRun, ButtonAndKeyPressesLandOnTheirFrame) {
  Load("1 button Jump\n2 key Escape\n");
  eng::Input& in = rt_.input();
  // This runs frame 0, which has no line. The next Step runs frame 1 with the Jump press, the one
  // after it frame 2 with Escape.
  Step();
  EXPECT_FALSE(in.GetButtonDown("Jump"));
  Step();
  EXPECT_TRUE(in.GetButtonDown("Jump"));
  EXPECT_FALSE(in.GetKey(SDLK_ESCAPE));
  Step();
  EXPECT_FALSE(in.GetButtonDown("Jump"));
  EXPECT_TRUE(in.GetBackDown());
  Step();
  EXPECT_FALSE(in.GetKey(SDLK_ESCAPE));
  // The script has no line for letting go: a key line presses for one frame, and the release
  // follows by itself on the next, here frame 3.
  EXPECT_TRUE(in.GetKeyUp(SDLK_ESCAPE));
}

TEST_F(InputScriptRun, PadButtonsAndTheWheelLandOnTheirFrame) {
  Load("1 pad dpdown\n1 wheel -2\n2 pad back\n");
  eng::Input& in = rt_.input();
  Step();
  EXPECT_FALSE(in.GetPadDown(SDL_CONTROLLER_BUTTON_DPAD_DOWN));
  Step();
  EXPECT_TRUE(in.GetPadDown(SDL_CONTROLLER_BUTTON_DPAD_DOWN));
  EXPECT_EQ(in.mouseWheel(), -2);
  Step();
  EXPECT_FALSE(in.GetPadDown(SDL_CONTROLLER_BUTTON_DPAD_DOWN));
  // The wheel value is the movement of one frame, so it falls back to 0 without another line,
  // unlike the stick below.
  EXPECT_EQ(in.mouseWheel(), 0);
  EXPECT_TRUE(in.GetBackDown());  // the gamepad's Back is a back key
}

// The stick stays where a line put it (a menu walks on a held push) and presses the d-pad
// direction it points along.
TEST_F(InputScriptRun, TheStickHoldsUntilTheNextStickLine) {
  Load("1 stick 0 1\n4 stick -0.8 0.2\n5 stick 0 0\n");
  eng::Input& in = rt_.input();
  Step();
  EXPECT_EQ(in.leftStick(), (eng::Vec2{0, 0}));
  Step();
  // The script counts up as positive, Input counts it as negative like SDL's axes, so "0 1"
  // arrives as (0, -1).
  EXPECT_EQ(in.leftStick(), (eng::Vec2{0, -1}));  // up
  EXPECT_TRUE(in.GetPadDown(SDL_CONTROLLER_BUTTON_DPAD_UP));
  Step();
  Step();
  EXPECT_EQ(in.leftStick(), (eng::Vec2{0, -1}));  // held, pressed once
  // Frame 3: the stick still points up, but the d-pad press is reported only on the frame where
  // the push began.
  EXPECT_FALSE(in.GetPadDown(SDL_CONTROLLER_BUTTON_DPAD_UP));
  Step();
  // Frame 4, at -0.8 0.2: the sideways part is the larger one, so the direction is left although
  // the stick is also a little up.
  EXPECT_TRUE(in.GetPadDown(SDL_CONTROLLER_BUTTON_DPAD_LEFT));
  Step();
  EXPECT_EQ(in.leftStick(), (eng::Vec2{0, 0}));
  EXPECT_FALSE(in.GetPadDown(SDL_CONTROLLER_BUTTON_DPAD_LEFT));
}

TEST_F(InputScriptRun, ClickIsDownThenUpAtScreenPixels) {
  Load("0 click 0.25 0.5\n");
  eng::Input& in = rt_.input();
  Step();
  EXPECT_TRUE(in.GetMouseButtonDown(0));
  // Script positions are fractions of the logical screen: 0.25 * 1920 = 480 and 0.5 * 1080 = 540.
  EXPECT_FLOAT_EQ(in.mousePosition().x, 480);
  EXPECT_FLOAT_EQ(in.mousePosition().y, 540);
  Step();
  // Frame 1 has no line of its own; the release belongs to the click and comes one frame later, so
  // that components see both down and up.
  EXPECT_FALSE(in.GetMouseButton(0));
  EXPECT_TRUE(in.GetMouseButtonUp(0));
}

TEST_F(InputScriptRun, TouchFollowsDownMoveUp) {
  Load("0 touch-down 0.5 0.25\n1 touch-move 0.75 0.25\n2 touch-up\n");
  eng::Input& in = rt_.input();
  Step();
  ASSERT_GE(in.touchCount(), 1);
  const eng::Touch* t = nullptr;
  // The touch is looked up by its finger id, since the test assumes neither its place in the list
  // nor that it is alone there.
  for (const auto& x : in.touches())
    if (x.fingerId == InputScript::kFinger) t = &x;
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->phase, eng::TouchPhase::Began);
  EXPECT_FLOAT_EQ(t->position.x, 960);
  // 0.25 * 1080 = 270 without a flip: the script's Y counts from the bottom, as Input's positions
  // do.
  EXPECT_FLOAT_EQ(t->position.y, 270);
  Step();
  // Cleared before searching again: the list may have changed with the new frame, and an old
  // pointer would hide a touch that is gone.
  t = nullptr;
  for (const auto& x : in.touches())
    if (x.fingerId == InputScript::kFinger) t = &x;
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->phase, eng::TouchPhase::Moved);
  EXPECT_FLOAT_EQ(t->position.x, 1440);
  Step();
  bool ended = false;
  for (const auto& x : in.touches())
    if (x.fingerId == InputScript::kFinger) ended = x.phase == eng::TouchPhase::Ended;
  // The ended touch stays in the list for the frame in which it lifts, so components can react,
  // and is gone on the next one.
  EXPECT_TRUE(ended);
  Step();
  for (const auto& x : in.touches()) EXPECT_NE(x.fingerId, InputScript::kFinger);
}

TEST_F(InputScriptRun, QuitRequestsTheEndOnItsFrame) {
  Load("2 quit\n");
  Step();
  Step();
  // Two Steps have run frames 0 and 1, so the line for frame 2 is not due yet.
  EXPECT_FALSE(rt_.quitRequested());
  Step();
  EXPECT_TRUE(rt_.quitRequested());
}

TEST_F(InputScriptRun, FocusLinesReachThePlatformOnTheirFrame) {
  Load("1 focus-lost\n1 key Space\n3 focus-gained\n4 focus-gained\n");
  std::vector<std::pair<uint64_t, bool>> heard;
  // The callback runs inside Frame, before Step raises frame_, so the number noted is the frame of
  // the script line.
  rt_.platform()->onFocusChanged = [&](bool focused) { heard.emplace_back(frame_, focused); };
  Step();
  EXPECT_FALSE(rt_.platform()->focusLost);
  Step();
  EXPECT_TRUE(rt_.platform()->focusLost);
  // a line after the loss in the same frame still lands
  EXPECT_TRUE(rt_.input().GetKeyDown(SDLK_SPACE));
  Step();
  Step();
  EXPECT_FALSE(rt_.platform()->focusLost);
  Step();
  // The second focus-gained, on frame 4, changes nothing and so causes no call.
  EXPECT_EQ(heard, (std::vector<std::pair<uint64_t, bool>>{{1, false}, {3, true}}));
  auto bad = InputScript::Parse("2 focus-lost now\n");
  EXPECT_FALSE(bad.ok());
  EXPECT_NE(bad.error.find("extra argument"), std::string::npos) << bad.error;
}

// Scripts assembled from fragments of good and bad lines: the parser never crashes, and
// its answer is consistent (an error names a line of the script; events keep order).
TEST(InputScriptParse, MixedFragmentsGiveConsistentAnswers) {
  const char* words[] = {"0",
                         "12",
                         "-3",
                         "1e3",
                         "button",
                         "Jump",
                         "Switch",
                         "key",
                         "Escape",
                         "touch-down",
                         "touch-up",
                         "click",
                         "0.5",
                         "1",
                         "2",
                         "nan",
                         "quit",
                         "screenshot",
                         "#",
                         "\t",
                         "\r",
                         "touch-move",
                         "touch-cancel",
                         "a.png",
                         "",
                         "9999999999999999999999"};
  // The fixed seed gives the same 3000 scripts on each run, so a failure can be repeated.
  std::mt19937 gen(1234);
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    int lines = 1 + static_cast<int>(gen() % 5);
    for (int l = 0; l < lines; ++l) {
      int n = static_cast<int>(gen() % 5);
      // One time in four no space follows, which fuses fragments: "0" and "button" become
      // "0button", "1" and "2" become the valid number 12.
      for (int w = 0; w < n; ++w) text += std::string(words[gen() % std::size(words)]) + (gen() % 4 ? " " : "");
      // Line breaks go between lines and not after the last one, so an error's line number can be
      // at most lines.
      if (l + 1 < lines) text += '\n';
    }
    auto r = InputScript::Parse(text);
    if (!r.ok()) {
      EXPECT_GE(r.errorLine, 1) << text;
      EXPECT_LE(r.errorLine, lines) << text;
      EXPECT_TRUE(r.events.empty());
      continue;
    }
    for (size_t i = 1; i < r.events.size(); ++i) {
      EXPECT_LE(r.events[i - 1].frame, r.events[i].frame) << text;
      // Strictly rising, unlike the frames: one line gives at most one event, while several lines
      // may share a frame.
      EXPECT_LT(r.events[i - 1].line, r.events[i].line) << text;
    }
    // This looks at all events, also those without a position such as quit, so an unused position
    // has to lie within these bounds as well.
    for (const auto& e : r.events) {
      EXPECT_GE(e.at.x, 0.0f);
      EXPECT_LE(e.at.y, 1.0f);
    }
  }
}
