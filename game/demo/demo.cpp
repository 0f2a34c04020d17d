/*
 * Runs six independent animations from one per-frame update. Each timed one is a flag and a
 * countdown: its running step comes before its key check, so a press takes its first step on the
 * next update, and presses are ignored while the flag is set. The jump has no flag and is governed
 * by the figure's height instead, and laser shots live in a list that is pruned, moved and then
 * added to.
 */
#include "game/demo/demo.hpp"

#include <SDL_keycode.h>

#include <algorithm>

#include "engine/core/runtime.hpp"
#include "engine/input/input.hpp"

namespace dichroma {

namespace {
// A missing renderer or a list too short for i leaves the current sprite in place.
void Show(const eng::Handle<eng::SpriteRenderer>& r, const Demo::Sprites& list, size_t i) {
  if (r && i < list.size()) r->sprite = list[i];
}
}  // namespace

void Demo::PlayNext(const Clips& list, int& index) {
  if (audioSource && index >= 0 && static_cast<size_t>(index) < list.size() && list[index])
    audioSource->PlayOneShot(list[index]);
  // The index moves on even when nothing was played: with 4 clips, presses 5 to 30 are silent and
  // press 31 plays the first clip again.
  index = (index + 1) % kSoundsPerCategory;
}

void Demo::Update() {
  auto& rt = runtime();
  const float dt = rt.time().deltaTime();
  const auto& in = rt.input();

  // 1. game-over fall: thrown up at 9 u/s, falls at 25 u/s² (at most 12 u/s), spins
  if (aniGameOver) {
    // The speed changes before the move. From 9 it passes zero after 0.36 s and reaches the -12
    // limit after 0.84 s, well inside the 2 s run.
    gameOverGravity = std::max(gameOverGravity - gameOverGravityMulti * dt, -12.0f);
    if (gameOverGo) {
      auto& t = gameOverGo->transform();
      t.Translate(eng::Vec3{0, 1, 0} * (gameOverGravity * dt));
      t.SetRotation(t.rotation() + 15 * dt);
    }
    aniGameOverDelay -= dt;
    if (aniGameOverDelay < 0) {
      Show(gameOverRenderer, gameOverSprites, 0);
      if (gameOverGo) {
        auto& t = gameOverGo->transform();
        eng::Vec3 p = t.position();
        // The fall ends wherever its steps led, so height and rotation are put back to 0 for the
        // resting sprite; x and z stay.
        p.y = 0;
        t.SetPosition(p);
        t.SetRotation(0);
      }
      aniGameOver = false;
    }
  }
  // 2.
  if (in.GetKeyDown(SDLK_3) && !aniGameOver) {
    Show(gameOverRenderer, gameOverSprites, 1);
    aniGameOverDelay = 2;
    gameOverGravity = 9;
    aniGameOver = true;
    PlayNext(gameOverSounds, gameOverSoundIndex);
  }

  // 3. power-up shown for 0.75 s
  if (aniPowerUp) {
    aniPowerUpDelay -= dt;
    if (aniPowerUpDelay < 0) {
      Show(powerUpRenderer, powerUpSprites, 0);
      aniPowerUp = false;
    }
  }
  // 4.
  if (in.GetKeyDown(SDLK_2) && !aniPowerUp) {
    aniPowerUp = true;
    Show(powerUpRenderer, powerUpSprites, 1);
    aniPowerUpDelay = 0.75f;
    PlayNext(powerUpSounds, powerUpSoundIndex);
  }

  // 5. coin: one frame per 0.05 s, back to frame 0 at the end
  if (aniCoin) {
    aniCoinDelay -= dt;
    if (aniCoinDelay < 0) {
      // The overshoot is dropped, so an update advances one frame at most. With 0.02 s updates the
      // countdown runs 0.03, 0.01, -0.01 and the third one steps.
      aniCoinDelay = 0.05f;
      ++coinSpriteIndex;
      if (coinSpriteIndex >= static_cast<int>(coinSprites.size())) {
        aniCoin = false;
        Show(coinRenderer, coinSprites, 0);
      } else {
        Show(coinRenderer, coinSprites, static_cast<size_t>(coinSpriteIndex));
      }
    }
  }
  // 6. the delay keeps what is left of the last frame time
  if (in.GetKeyDown(SDLK_5) && !aniCoin) {
    // The step increments before it shows, so -1 makes frame 0 the first one drawn.
    coinSpriteIndex = -1;
    aniCoin = true;
    PlayNext(coinSounds, coinSoundIndex);
  }

  // 7. explosion: one frame per 0.1 s, then nothing drawn
  if (aniExplosion) {
    aniExplosionDelay -= dt;
    if (aniExplosionDelay < 0) {
      aniExplosionDelay = 0.1f;
      ++explosionSpriteIndex;
      // An empty list ends here on its first step, since index 0 already equals the size.
      if (explosionSpriteIndex >= static_cast<int>(explosionSprites.size())) {
        aniExplosion = false;
        if (explosionRenderer) explosionRenderer->sprite = nullptr;
      } else {
        Show(explosionRenderer, explosionSprites, static_cast<size_t>(explosionSpriteIndex));
      }
    }
  }
  // 8.
  if (in.GetKeyDown(SDLK_6) && !aniExplosion) {
    explosionSpriteIndex = -1;
    aniExplosion = true;
    PlayNext(explosionSounds, explosionSoundIndex);
  }

  // 9. jumping figure: 5 u/s up, 15 u/s² down (at most 3 u/s); lands on height 0
  playerGravity = std::max(playerGravity - gravityMulti * dt, -3.0f);
  if (player) {
    auto& t = player->transform();
    // Comparing with exactly 0 works because landing clamps the height to 0 below; the sprite
    // follows the height before this update's move.
    Show(playerRenderer, playerSprites, t.position().y == 0 ? 0 : 1);
    if (in.GetKey(SDLK_1) && t.position().y == 0) {
      // The small lift leaves height 0 even when dt is 0, so a held key cannot start the same jump
      // twice.
      t.Translate({0, 0.01f, 0});
      playerGravity = 5;
      PlayNext(jumpSounds, jumpSoundIndex);
    }
    eng::Vec3 p = t.position();
    p.y += playerGravity * dt;
    if (p.y < 0) p.y = 0;
    t.SetPosition(p);
  }

  // 10. laser shots fly along the spawn point's up at 12 u/s until no camera sees them
  std::erase_if(laserShots, [](const eng::Handle<eng::Object>& h) { return !h; });
  for (auto& h : laserShots) {
    auto* r = h->GetComponentInChildren<eng::SpriteRenderer>(true);
    if (!r || !r->isVisible()) {
      // The handle stays in the list until a later update finds it empty and erases it.
      rt.Destroy(h.Get());
    } else if (laserSpawnPosition) {
      // The direction is read anew each update, so turning the spawn point also turns shots
      // already in flight.
      h->transform().Translate(laserSpawnPosition->transform().up() * (12 * dt));
    }
  }
  if (in.GetKeyDown(SDLK_4) && laserTemplate) {
    eng::Vec3 pos{};
    float rot = 0;
    if (laserSpawnPosition) {
      pos = laserSpawnPosition->transform().position();
      rot = laserSpawnPosition->transform().rotation();
    }
    // Added after the loop, a new shot is first tested for visibility and moved on the next
    // update.
    laserShots.emplace_back(rt.Instantiate(*laserTemplate, pos, rot));
    PlayNext(laserSounds, laserSoundIndex);
  }
}

}  // namespace dichroma
