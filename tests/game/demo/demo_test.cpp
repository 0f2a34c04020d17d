/*
 * Drives Demo with scripted key presses and reads the result from transforms, shown sprites and
 * the audio history. Showcase builds the scene; its script queue hands one step to the input per
 * frame, so a queued key takes effect only when a later Frame runs. Pictures and clips carry
 * numbered names, which lets SpriteOf and Played tell exactly which one was chosen. Results depend
 * on the frame length dt, 1/60 s unless a test sets its own.
 */
#include "game/demo/demo.hpp"

#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <cmath>
#include <deque>

#include "engine/assets/asset_catalogue.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/object_template.hpp"
#include "engine/input/input.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/texture.hpp"
#include "tests/game/support/game_fixture.hpp"

namespace dichroma {
namespace {

std::shared_ptr<eng::Sprite> Pic(const std::string& name) {
  auto s = eng::Sprite::Whole(eng::Texture::Solid(20, 20, 200, 80, 40));
  s->name = name;
  return s;
}

Demo::Sprites Pics(const std::string& prefix, int n) {
  Demo::Sprites out;
  for (int i = 0; i < n; ++i) out.push_back(Pic(prefix + std::to_string(i)));
  return out;
}

// Builds a full category of kSoundsPerCategory clips, 80 zero samples each: 10 ms of silence at
// 8000 Hz. The name given here is what the audio history reports back.
Demo::Clips Sounds(const std::string& prefix) {
  Demo::Clips out;
  for (int i = 0; i < Demo::kSoundsPerCategory; ++i)
    out.push_back(eng::AudioClip::FromPcm(prefix + std::to_string(i), std::vector<int16_t>(80, 0), 1, 8000));
  return out;
}

// The showcase scene: a camera at the origin, the six figures, a laser shot template
// (an SVG sprite) and scripted key presses.
class Showcase {
 public:
  Showcase() {
    // The template refers to its sprite by address, so the picture, the template and a manifest
    // entry for each must be in place before LoadNow asks for "Laser" below.
    g.Write(
        "laser.svg",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="60"><rect width="20" height="60" fill="red"/></svg>)");
    g.Write("Laser.prefab.json",
            R"({"name": "Laser", "components": [{"type": "SpriteRenderer", "fields": {"sprite": "LaserSprite"}}]})");
    g.SetManifest({{{"address", "LaserSprite"}, {"file", "laser.svg"}, {"type", "sprite"}},
                   {{"address", "Laser"}, {"file", "Laser.prefab.json"}, {"type", "template"}}});
    eng::Object* cam = g.rt.CreateObject("Main Camera");
    cam->transform().SetPosition({0, 0, -10});
    camera = cam->AddComponent<eng::Camera>();

    eng::Object* o = g.rt.CreateObject("Demo");
    audio = o->AddComponent<eng::AudioSource>();
    demo = o->AddComponent<Demo>();
    demo->audioSource = audio;
    // Takes the renderer and sprite list by reference, so the caller's Demo fields are filled in.
    // pics is moved into the list before sprites[0] is shown, and must therefore hold at least one
    // picture.
    auto figure = [&](const char* name, eng::Handle<eng::SpriteRenderer>& r, Demo::Sprites& sprites,
                      Demo::Sprites pics) {
      eng::Object* f = g.rt.CreateObject(name);
      r = f->AddComponent<eng::SpriteRenderer>();
      sprites = std::move(pics);
      r->sprite = sprites[0];
      return f;
    };
    demo->player = figure("Player", demo->playerRenderer, demo->playerSprites, Pics("player", 2));
    demo->gameOverGo = figure("GameOver", demo->gameOverRenderer, demo->gameOverSprites, Pics("over", 2));
    figure("PowerUp", demo->powerUpRenderer, demo->powerUpSprites, Pics("power", 2));
    figure("Coin", demo->coinRenderer, demo->coinSprites, Pics("coin", 8));
    figure("Explosion", demo->explosionRenderer, demo->explosionSprites, Pics("boom", 5));
    demo->explosionRenderer->sprite = nullptr;
    demo->jumpSounds = Sounds("jump");
    demo->gameOverSounds = Sounds("over");
    demo->powerUpSounds = Sounds("power");
    demo->coinSounds = Sounds("coin");
    demo->explosionSounds = Sounds("boom");
    demo->laserSounds = Sounds("laser");
    std::string err;
    demo->laserTemplate = g.catalogue().LoadNow<eng::Prefab>("Laser", err);
    EXPECT_NE(demo->laserTemplate, nullptr) << err;
    eng::Object* spawn = g.rt.CreateObject("LaserSpawn");
    spawn->transform().SetPosition({1, 0, 0});
    demo->laserSpawnPosition = spawn;

    // Runs one queued step per call, taken off the queue first so that a step may queue more. The
    // lambda keeps this, so a Showcase must stay where it was built.
    g.rt.onInput = [this](eng::Runtime& rt) {
      if (script.empty()) return;
      auto f = std::move(script.front());
      script.pop_front();
      if (f) f(rt.input());
    };
  }

  void Frame() { g.rt.Frame(dt); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Key goes down this frame and up the next.
  void Tap(SDL_Keycode k) {
    // The key-up is queued after the frame, so the key stays down until another Frame. A second
    // Tap straight after finds that key-up first in the queue, and its own key-down waits one
    // frame more.
    script.push_back([k](eng::Input& in) { in.KeyDown(k); });
    Frame();
    script.push_back([k](eng::Input& in) { in.KeyUp(k); });
  }
  void Hold(SDL_Keycode k) {
    script.push_back([k](eng::Input& in) { in.KeyDown(k); });
  }
  void Release(SDL_Keycode k) {
    script.push_back([k](eng::Input& in) { in.KeyUp(k); });
  }
  // One-shot clips played so far.
  std::vector<std::string> Played() {
    std::vector<std::string> out;
    for (auto& r : g.rt.Get<eng::AudioSystem>()->history())
      if (r.kind == eng::AudioRecord::Kind::OneShot) out.push_back(r.clip);
    return out;
  }
  std::string SpriteOf(const eng::Handle<eng::SpriteRenderer>& r) { return r->sprite ? r->sprite->name : "none"; }

  test::GameRuntime g;
  double dt = 1.0 / 60.0;
  eng::Camera* camera = nullptr;
  eng::AudioSource* audio = nullptr;
  Demo* demo = nullptr;
  std::deque<std::function<void(eng::Input&)>> script;
};

TEST(Demo, GameOverFallCapsSpeedIgnoresRepeatsAndResetsAfterTwoSeconds) {
  Showcase s;
  auto& t = s.demo->gameOverGo->transform();
  t.SetPosition({2, 0, 0.5f});
  s.Tap(SDLK_3);
  EXPECT_EQ(s.SpriteOf(s.demo->gameOverRenderer), "over1");
  float fastestDown = 0, lastY = t.position().y;
  // The press took one frame and this loop takes 110 more, 111/60 = 1.85 s, so the fall is still
  // running when it ends; the 15 frames further down bring it to 126/60 = 2.1 s. The tap at 30
  // steps a frame itself, which keeps it at one frame per turn.
  for (int i = 1; i <= 110; ++i) {
    if (i == 30) s.Tap(SDLK_3);  // during the fall: ignored
    else s.Frame();
    const float v = (t.position().y - lastY) / static_cast<float>(s.dt);
    fastestDown = std::max(fastestDown, -v);
    lastY = t.position().y;
  }
  EXPECT_LE(fastestDown, 12.0f + 1e-3f);
  EXPECT_GE(fastestDown, 12.0f - 1e-3f) << "the fall should reach its cap within 2 s";
  EXPECT_NE(t.rotation(), 0.0f);
  EXPECT_EQ(s.Played(), std::vector<std::string>{"over0"});
  s.Frames(15);  // past 2 s of game time since the press
  EXPECT_EQ(t.position().y, 0.0f);
  EXPECT_FLOAT_EQ(t.position().x, 2);
  EXPECT_FLOAT_EQ(t.position().z, 0.5f);
  EXPECT_EQ(t.rotation(), 0.0f);
  EXPECT_EQ(s.SpriteOf(s.demo->gameOverRenderer), "over0");
  s.Tap(SDLK_3);  // ended: a new fall with the next sound
  EXPECT_EQ(s.Played(), (std::vector<std::string>{"over0", "over1"}));
}

TEST(Demo, HeldJumpKeyBouncesWithBoundedFallSpeed) {
  Showcase s;
  auto& t = s.demo->player->transform();
  s.Hold(SDLK_1);
  float fastestDown = 0, lowest = 0, lastY = 0;
  bool airborneSprite = false;
  for (int i = 0; i < 180; ++i) {
    s.Frame();
    const float y = t.position().y;
    // Only frames that both start and end in the air count; one that lands is cut short at the
    // ground and says nothing of the cap. At 3 units a second a full frame drops 3/60 = 0.05.
    if (y > 0 && lastY > 0) fastestDown = std::max(fastestDown, (lastY - y) / static_cast<float>(s.dt));
    lowest = std::min(lowest, y);
    if (y > 0 && s.SpriteOf(s.demo->playerRenderer) == "player1") airborneSprite = true;
    lastY = y;
  }
  EXPECT_LE(fastestDown, 3.0f + 1e-3f);
  EXPECT_GT(fastestDown, 2.9f);
  EXPECT_EQ(lowest, 0.0f);
  EXPECT_TRUE(airborneSprite);
  // held for 3 s: a jump on each landing, one sound each
  const size_t jumps = s.Played().size();
  EXPECT_GE(jumps, 3u);
  EXPECT_EQ(s.Played()[1], "jump1");
  s.Release(SDLK_1);
  s.Frames(90);
  EXPECT_EQ(t.position().y, 0.0f);
  EXPECT_EQ(s.SpriteOf(s.demo->playerRenderer), "player0");
  EXPECT_LE(s.Played().size(), jumps + 1);
}

TEST(Demo, SoundsOfACategoryWrapAfterThirtyPresses) {
  Showcase s;
  // Press i plays clip i modulo 30, so the 31st, i = 30, is back at laser0. The extra Frame
  // delivers the key-up; without it the next key-down would queue behind it and arrive late.
  for (int i = 0; i < 31; ++i) {
    s.Tap(SDLK_4);
    s.Frame();
  }
  const auto played = s.Played();
  ASSERT_EQ(played.size(), 31u);
  EXPECT_EQ(played[0], "laser0");
  EXPECT_EQ(played[29], "laser29");
  EXPECT_EQ(played[30], "laser0");
}

TEST(Demo, CoinRunsItsFramesEveryFiftyMillisecondsAndRestsOnFrameZero) {
  Showcase s;
  s.dt = 0.01;
  s.Tap(SDLK_5);
  std::vector<std::string> shown;
  std::vector<double> at;
  for (int i = 0; i < 80; ++i) {
    s.Frame();
    const std::string now = s.SpriteOf(s.demo->coinRenderer);
    if (shown.empty() || now != shown.back() || i == 0) {
      shown.push_back(now);
      at.push_back(s.g.rt.time().time());
    }
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"coin0", "coin1", "coin2", "coin3", "coin4", "coin5", "coin6", "coin7",
                                             "coin0"}));
  ASSERT_EQ(at.size(), 9u);
  // first frame at once (no time left over), then 8 steps of 0.05 s (to the frame)
  const double span = at.back() - at.front();
  // Each of the 8 waits lasts at least 0.05 s and may overrun by one frame: between 8 * 0.05 = 0.4
  // s and 8 * 0.06 = 0.48 s, well inside the 80 frames = 0.8 s watched.
  EXPECT_GE(span, 8 * 0.05 - 1e-6);
  EXPECT_LE(span, 8 * (0.05 + s.dt) + 1e-6);
  s.Tap(SDLK_5);  // ended: plays again
  EXPECT_EQ(s.Played(), (std::vector<std::string>{"coin0", "coin1"}));
}

TEST(Demo, ExplosionRunsItsFramesThenShowsNothing) {
  Showcase s;
  s.Tap(SDLK_6);
  // The first tap's key-up is still queued, so this press reaches the input in the loop's first
  // frame, while boom0 is showing.
  s.Tap(SDLK_6);  // running: ignored
  std::vector<std::string> shown;
  for (int i = 0; i < 60; ++i) {
    s.Frame();
    const std::string now = s.SpriteOf(s.demo->explosionRenderer);
    if (shown.empty() || now != shown.back()) shown.push_back(now);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"boom0", "boom1", "boom2", "boom3", "boom4", "none"}));
  EXPECT_EQ(s.Played(), std::vector<std::string>{"boom0"});
}

TEST(Demo, LaserShotFliesAlongSpawnUpAndGoesOnceOutOfView) {
  Showcase s;
  s.demo->laserSpawnPosition->transform().SetRotation(90);  // up is -x: the shot flies left
  s.Tap(SDLK_4);
  ASSERT_EQ(s.demo->laserShotCount(), 1u);
  eng::Object* shot = s.g.rt.Find("Laser(Clone)");
  if (!shot) shot = s.g.rt.Find("Laser");
  ASSERT_NE(shot, nullptr);
  eng::Handle<eng::Object> h(shot);
  auto* r = shot->GetComponent<eng::SpriteRenderer>();
  EXPECT_FLOAT_EQ(shot->transform().rotation(), 90);
  int frames = 0;
  // r is a raw pointer into the shot, so h is asked first here and in the checks below. The limit
  // of 300 frames, 5 s, ends the loop should the shot stay in view.
  while (h && r->isVisible() && frames < 300) {
    const float x = shot->transform().position().x;
    s.Frame();
    ++frames;
    if (h && r->isVisible()) {
      // 12 units a second over 1/60 s is 0.2 to the left per frame; y stays put because the turned
      // up direction has no y part.
      EXPECT_NEAR(shot->transform().position().x, x - 12 * s.dt, 1e-4);
      EXPECT_NEAR(shot->transform().position().y, 0, 1e-4);
    }
  }
  ASSERT_TRUE(h) << "destroyed while still in view";
  ASSERT_FALSE(r->isVisible());
  EXPECT_LT(shot->transform().position().x, s.camera->viewRect().x + 0.01f);
  s.Frame();
  EXPECT_FALSE(h) << "not destroyed within a frame of leaving the view";
  // The destroyed shot is still counted in the frame it goes and drops out of the count one frame
  // later.
  EXPECT_EQ(s.demo->laserShotCount(), 1u);
  s.Frame();
  EXPECT_EQ(s.demo->laserShotCount(), 0u);
}

}  // namespace
}  // namespace dichroma
