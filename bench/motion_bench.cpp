// Smoothness of the character's on-screen motion, headless, on the stored solutions:
//
//   bench_motion_bench [LEVEL]    (default L_1, top speed, 20 s of game time)
//
// At 30, 60, 120 and 144 Hz, with the character drawn where its last physics step left it
// ("step") and drawn between its last two steps ("interpolated"): the largest change of
// its on-screen x motion from one frame to the next (px at 1920x1080) over frames of flat
// running, and over the whole run (jumps, landings, bumps, springs included), and the
// largest on-screen x motion in one frame of flat running.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/runtime.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/camera.hpp"
#include "game/autoplay/autoplayer.hpp"
#include "game/flow/game_manager.hpp"
#include "game/flow/speed_controller.hpp"
#include "game/game.hpp"
#include "game/player/player_movement.hpp"
#include "tools/solve/headless_game.hpp"

using namespace dichroma;

namespace {

struct Figures {
  float flatChange = 0, flatStep = 0, runChange = 0;
  int flatFrames = 0;
};

Figures Measure(const std::string& level, double hz, bool interpolate) {
  HeadlessGameOptions h;
  h.contentDir = DICHROMA_CONTENT_DIR;
  h.clockMillisecond = 1;
  auto game = MakeHeadlessGame(h);
  eng::Runtime& rt = *game;
  rt.AddSystem<Autoplayer>(rt);
  GameManager::_index = 0;
  PlayerMovement::ResetColourFlag();
  rt.scenes().LoadSceneNow(level);
  Figures f;
  float lastX = 0, lastStep = 0;
  int flat = 0;
  for (int i = 0; i < static_cast<int>(20 * hz); ++i) {
    PlayerMovement* p = GameManager::HasInstance() ? GameManager::Instance()->Player() : nullptr;
    if (p && p->Rb()) p->Rb()->interpolate = interpolate;
    rt.Frame(1.0 / hz);
    eng::Camera* cam = eng::Camera::main(rt);
    if (!p || !cam || p->isDead) break;
    const float x = cam->WorldToScreenPoint(p->transform().drawnPosition(), {1920, 1080}).x;
    const float step = x - lastX;
    const bool running = p->isGround && !p->isJump && std::fabs(p->Rb()->velocity().y) < 1e-3f &&
                         std::fabs(p->Rb()->velocity().x - PlayerMovement::stableSpeed) < 1e-3f;
    flat = running ? flat + 1 : 0;
    // after the first second (the drop onto the floor and the camera's first catch-up)
    if (i > hz && i > 2) {
      f.runChange = std::max(f.runChange, std::fabs(step - lastStep));
      if (flat >= 3) {
        f.flatChange = std::max(f.flatChange, std::fabs(step - lastStep));
        f.flatStep = std::max(f.flatStep, std::fabs(step));
        ++f.flatFrames;
      }
    }
    lastX = x;
    lastStep = step;
  }
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string level = argc > 1 ? argv[1] : "L_1";
  std::printf("%s, top speed; px at 1920x1080\n", level.c_str());
  std::printf("%-6s %-13s %12s %12s %12s %12s\n", "rate", "drawn at", "flat frames", "flat change", "flat motion",
              "run change");
  for (double hz : {30.0, 60.0, 120.0, 144.0})
    for (bool interpolate : {false, true}) {
      const Figures f = Measure(level, hz, interpolate);
      std::printf("%-6.0f %-13s %12d %12.2f %12.2f %12.2f\n", hz, interpolate ? "interpolated" : "step", f.flatFrames,
                  f.flatChange, f.flatStep, f.runChange);
    }
  return 0;
}
