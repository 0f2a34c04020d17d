/*
 * Drives a real SDL window by pushing events into SDL's queue and checking what PumpEvents makes
 * of them in Input, and draws through the platform's renderer to check its output. SetUp opens the
 * platform and starts input frame 1; a test then pushes events, pumps and looks. To see a later
 * state of a touch or key on its own, BeginFrame comes before the next pump. SDL's queue and
 * subsystems are shared by the whole process, so the old platform is closed before another is
 * opened and leftover events are flushed.
 */
#include "engine/platform/sdl_platform.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "engine/core/files.hpp"
#include "engine/input/input.hpp"
#include "tests/engine/platform/png_pixels.hpp"

using eng::SdlPlatform;

// A hidden window on the dummy video driver, the size of the logical screen so that
// window pixels and logical pixels agree.
class SdlPlatformTest : public ::testing::Test {
 protected:
  void SetUp() override { Open(1920, 1080); }
  void Open(int w, int h) {
    // Closing comes first: assigning straight to p_ would destroy the old platform after the new
    // one was created, with both using SDL in between.
    p_.reset();
    // The last argument 0 leaves a video driver that is already set in the environment alone.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    std::string err;
    SdlPlatform::Options o;
    o.windowWidth = w;
    o.windowHeight = h;
    o.hidden = true;
    p_ = SdlPlatform::Create(o, &err);
    ASSERT_NE(p_, nullptr) << err;
    // Opening a window queues events of its own; they are dropped so that a pump sees just what
    // the test pushes.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    input_.BeginFrame(1, p_->ScreenSize());
  }
  void Push(SDL_Event e) {
    // The helpers below build events without knowing the window, so its id is filled in here; the
    // platform may be reopened between events.
    if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) e.button.windowID = SDL_GetWindowID(p_->window());
    if (e.type == SDL_MOUSEMOTION) e.motion.windowID = SDL_GetWindowID(p_->window());
    if (e.type == SDL_WINDOWEVENT) e.window.windowID = SDL_GetWindowID(p_->window());
    // SDL copies the event into its queue, so the address of a parameter is fine. A result of 0
    // would mean that a filter swallowed it.
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  // x and y are window pixels from the top left, as SDL counts them. which tells a real mouse, 0,
  // from the presses SDL makes up for a touch, SDL_TOUCH_MOUSEID.
  static SDL_Event Mouse(Uint32 type, Uint32 which, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  // Finger positions are fractions from 0 to 1 with y counted from the top, so tests expect y
  // turned over.
  static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.pressure = 1;
    return e;
  }
  bool Pump() {
    bool quit = false;
    p_->PumpEvents(input_, quit);
    return quit;
  }
  std::unique_ptr<SdlPlatform> p_;
  eng::Input input_;
};

// The dummy video driver has no OpenGL: every mode ends on the software renderer, made
// on the first window, and only a forced accelerated one is a problem worth a warning.
TEST_F(SdlPlatformTest, EveryRendererModeGetsAWindowThatDraws) {
  for (eng::RendererMode m : {eng::RendererMode::Auto, eng::RendererMode::Software, eng::RendererMode::Accelerated}) {
    SCOPED_TRACE(eng::RendererModeName(m));
    p_.reset();
    SdlPlatform::Options o;
    o.hidden = true;
    o.renderer = m;
    std::string err;
    p_ = SdlPlatform::Create(o, &err);
    ASSERT_NE(p_, nullptr) << err;
    EXPECT_TRUE(p_->software());
    SDL_RendererInfo info;
    ASSERT_EQ(SDL_GetRendererInfo(p_->renderer(), &info), 0);
    EXPECT_STREQ(info.name, "software");
    EXPECT_EQ(p_->rendererSummary().rfind("software", 0), 0u) << p_->rendererSummary();
    // Comparing two bools checks both directions: Auto and Software must report no problem,
    // Accelerated must report one.
    EXPECT_EQ(p_->rendererProblem().empty(), m != eng::RendererMode::Accelerated) << p_->rendererProblem();
    // The window must not carry the OpenGL flag either, which it would if it had been made for a
    // GL renderer that then failed.
    EXPECT_EQ(SDL_GetWindowFlags(p_->window()) & SDL_WINDOW_OPENGL, 0u);
    eng::DrawContext ctx;
    EXPECT_TRUE(p_->BeginDraw(ctx));
    p_->EndDraw();
  }
}

TEST_F(SdlPlatformTest, MousePositionsAreLogicalPixelsFromTheBottomLeft) {
  Push(Mouse(SDL_MOUSEBUTTONDOWN, 0, 100, 200));
  Pump();
  EXPECT_TRUE(input_.GetMouseButtonDown(0));
  EXPECT_FLOAT_EQ(input_.mousePosition().x, 100);
  // SDL's 200 from the top becomes 1080 - 200 = 880 from the bottom.
  EXPECT_FLOAT_EQ(input_.mousePosition().y, 880);
  // Mouse button 0 stands in for a touch on desktop.
  EXPECT_EQ(input_.touchCount(), 1);
}

TEST_F(SdlPlatformTest, SmallerWindowsReportLogicalPixels) {
  Open(960, 540);
  Push(Mouse(SDL_MOUSEBUTTONDOWN, 0, 240, 135));
  Pump();
  EXPECT_FLOAT_EQ(input_.mousePosition().x, 480);
  // The window is half the logical size, so 135 becomes 270 from the top and 1080 - 270 = 810 from
  // the bottom.
  EXPECT_FLOAT_EQ(input_.mousePosition().y, 810);
}

TEST_F(SdlPlatformTest, TouchesBecomePixelsAndTheirMouseEchoIsDropped) {
  // A tap: SDL reports the finger and a synthetic mouse press from the touch device.
  Push(Finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f));
  Push(Mouse(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, 480, 810));
  Pump();
  // If the echo got through, it would count as a second touch, because a mouse press stands in for
  // one.
  ASSERT_EQ(input_.touchCount(), 1);
  EXPECT_EQ(input_.GetTouch(0).fingerId, 7);
  EXPECT_FLOAT_EQ(input_.GetTouch(0).position.x, 480);
  // 0.75 from the top leaves a quarter below: 0.25 * 1080 = 270.
  EXPECT_FLOAT_EQ(input_.GetTouch(0).position.y, 270);

  input_.BeginFrame(2, p_->ScreenSize());
  Push(Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f));
  Pump();
  ASSERT_EQ(input_.touchCount(), 1);
  EXPECT_FLOAT_EQ(input_.GetTouch(0).position.x, 960);
  EXPECT_FLOAT_EQ(input_.GetTouch(0).position.y, 540);

  input_.BeginFrame(3, p_->ScreenSize());
  Push(Finger(SDL_FINGERUP, 7, 0.5f, 0.5f));
  Push(Mouse(SDL_MOUSEBUTTONUP, SDL_TOUCH_MOUSEID, 960, 540));
  Pump();
  // The lifted finger still counts in the frame where it ends.
  ASSERT_EQ(input_.touchCount(), 1);
  EXPECT_EQ(input_.GetTouch(0).phase, eng::TouchPhase::Ended);
}

// A phone-shaped window widens the logical screen; a resize (turning the phone, leaving
// fullscreen) fits it again, and touches follow.
TEST_F(SdlPlatformTest, TheLogicalScreenFollowsTheWindowsShape) {
  Open(2340, 1080);
  // 2340x1080 is about 2.17:1, inside the range the logical screen follows, so it is taken over
  // unchanged.
  EXPECT_EQ(p_->ScreenSize(), (eng::Vec2{2340, 1080}));
  Push(Finger(SDL_FINGERDOWN, 3, 0.5f, 0.25f));
  Pump();
  ASSERT_EQ(input_.touchCount(), 1);
  EXPECT_FLOAT_EQ(input_.GetTouch(0).position.x, 1170);
  EXPECT_FLOAT_EQ(input_.GetTouch(0).position.y, 810);

  SDL_SetWindowSize(p_->window(), 1024, 768);
  input_.BeginFrame(2, p_->ScreenSize());
  Pump();
  // The new size is checked after the pump, which handles the resize. 4:3 is narrower than 16:9,
  // so the width goes back to 1920.
  EXPECT_EQ(p_->ScreenSize(), (eng::Vec2{1920, 1080}));
  // 4:3: 96 px bars above and below the 1024x576 frame; the frame's top edge (SDL gives
  // fingers as fractions of the logical frame)
  Push(Finger(SDL_FINGERMOTION, 3, 0.5f, 96.0f / 768));
  Pump();
  EXPECT_NEAR(input_.GetTouch(0).position.x, 960, 0.01f);
  // 96 / 768 is 0.125 of the window, exactly the height of the upper bar. Without taking the bars
  // into account the result would be 0.875 * 1080 = 945.
  EXPECT_NEAR(input_.GetTouch(0).position.y, 1080, 0.01f);
}

TEST_F(SdlPlatformTest, KeysQuitAndFocusLoss) {
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_SPACE;
  key.key.state = SDL_PRESSED;
  Push(key);
  EXPECT_FALSE(Pump());
  EXPECT_TRUE(input_.GetKeyDown(SDLK_SPACE));
  EXPECT_TRUE(input_.GetKey(SDLK_SPACE));

  std::vector<bool> seen;
  p_->onFocusChanged = [&](bool focused) { seen.push_back(focused); };
  input_.BeginFrame(2, p_->ScreenSize());
  SDL_Event lost{};
  lost.type = SDL_WINDOWEVENT;
  lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Push(lost);
  Push(lost);  // a repeat changes nothing
  Pump();
  EXPECT_TRUE(p_->focusLost);
  EXPECT_FALSE(input_.GetKey(SDLK_SPACE));  // held input was released

  SDL_Event bg{};
  // On phones the app's own events stand for focus: coming to the foreground is a gain, going to
  // the background a loss, with the same flag and callback as the window events.
  bg.type = SDL_APP_DIDENTERFOREGROUND;
  Push(bg);
  Pump();
  EXPECT_FALSE(p_->focusLost);
  bg.type = SDL_APP_WILLENTERBACKGROUND;
  Push(bg);
  Pump();
  EXPECT_TRUE(p_->focusLost);
  // Four events but three calls, as the repeated loss is left out.
  EXPECT_EQ(seen, (std::vector<bool>{false, true, false}));

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  EXPECT_TRUE(Pump());
}

TEST_F(SdlPlatformTest, ScreenshotIsThePictureOfTheDrawnFrame) {
  std::string dir = eng::files::Join(::testing::TempDir(), "sdl_platform_shot_" + std::to_string(getpid()));
  std::string path = eng::files::Join(dir, "window.png");
  // A picture left from an earlier run would let the test pass without a new one being written.
  std::remove(path.c_str());
  eng::DrawContext ctx;
  // The request comes before BeginDraw, so the frame drawn next is the one saved.
  p_->RequestScreenshot(path);
  ASSERT_TRUE(p_->BeginDraw(ctx));
  EXPECT_EQ(ctx.width, 1920);
  EXPECT_EQ(ctx.height, 1080);
  SDL_SetRenderDrawColor(ctx.renderer, 255, 0, 0, 255);
  SDL_Rect r{0, 0, 960, 1080};  // left half red
  SDL_RenderFillRect(ctx.renderer, &r);
  // The file is read after this call; the picture can be complete only once the drawing has ended.
  p_->EndDraw();

  const eng::test::PngPixels shot(path);
  ASSERT_TRUE(shot) << shot.error;
  EXPECT_EQ(shot.w(), 1920);
  EXPECT_EQ(shot.h(), 1080);
  EXPECT_EQ(shot.px(100, 500)[0], 255);
  // x = 1800 lies right of the red half, which ends at 960, so red must be 0 there.
  EXPECT_EQ(shot.px(1800, 500)[0], 0);
}

TEST_F(SdlPlatformTest, GamepadButtonsReachInput) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERBUTTONDOWN;
  e.cbutton.button = SDL_CONTROLLER_BUTTON_A;
  e.cbutton.state = SDL_PRESSED;
  Push(e);
  // The press is still waiting in the queue, so a binding made before the pump is in time for it.
  // The first list is empty, so the controller button alone can trigger Jump.
  input_.Bind("Jump", eng::InputBinding{{}, {SDL_CONTROLLER_BUTTON_A}});
  Pump();
  EXPECT_TRUE(input_.GetButtonDown("Jump"));
}

// Controllers start once the first frame is shown: one plugged in before the game started
// is picked up then, one plugged in later as it comes.
TEST_F(SdlPlatformTest, AControllerPluggedInBeforeTheStartIsPickedUpAfterTheFirstFrame) {
  p_.reset();
  // SDL counts the users of a subsystem: with this start of its own, the test keeps the virtual
  // device alive when the platform closes, until the matching quit at the end.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
  const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(device, 0) << SDL_GetError();
  Open(1920, 1080);
  // Pumping alone does not start the controllers; a frame has to be drawn first, after which the
  // same call finds the device.
  Pump();
  EXPECT_EQ(p_->controllerCount(), 0) << "controllers start after the first frame";
  eng::DrawContext ctx;
  ASSERT_TRUE(p_->BeginDraw(ctx));
  p_->EndDraw();
  Pump();
  EXPECT_EQ(p_->controllerCount(), 1);
  // The platform goes first, so that it no longer holds the controller open when the device is
  // detached.
  p_.reset();
  EXPECT_EQ(SDL_JoystickDetachVirtual(device), 0) << SDL_GetError();
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

TEST_F(SdlPlatformTest, ControllersArePickedUpAndDroppedWhilePlugged) {
  // Called directly in place of drawing a first frame, which would otherwise start the
  // controllers.
  p_->StartControllers();
  int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(device, 0) << SDL_GetError();
  // Lets SDL take in the new device before the pump; the same is done after detaching it.
  SDL_JoystickUpdate();
  Pump();
  EXPECT_EQ(p_->controllerCount(), 1);
  ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0) << SDL_GetError();
  SDL_JoystickUpdate();
  Pump();
  EXPECT_EQ(p_->controllerCount(), 0);
}

TEST_F(SdlPlatformTest, F11TogglesFullscreen) {
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_F11;
  key.key.state = SDL_PRESSED;
  Push(key);
  Pump();
  EXPECT_NE(SDL_GetWindowFlags(p_->window()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
  // The same event serves again without a key-up in between: its repeat field is 0, so it counts
  // as a fresh press.
  Push(key);
  Pump();
  // The mask covers more than one bit, so 0 means that no kind of fullscreen is left.
  EXPECT_EQ(SDL_GetWindowFlags(p_->window()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
}
