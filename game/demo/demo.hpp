#pragma once
// Showcase scene: six small sprite animations with their sounds on the digit keys
// 1 jump (held: jumps again on landing), 2 power-up, 3 game-over fall, 4 laser shot,
// 5 coin, 6 explosion. Each sound list is stepped through one clip per press and wraps
// after 30.
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/component.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/sprite_renderer.hpp"

namespace eng {
class Prefab;
}  // namespace eng

namespace dichroma {

class Demo : public eng::Component {
 public:
  using Clips = std::vector<std::shared_ptr<eng::AudioClip>>;
  using Sprites = std::vector<std::shared_ptr<eng::Sprite>>;
  // Clips per sound list; every index wraps from 29 to 0.
  static constexpr int kSoundsPerCategory = 30;

  eng::Handle<eng::AudioSource> audioSource;
  Clips jumpSounds;
  Sprites playerSprites;  // [0] standing, [1] in the air
  eng::Handle<eng::Object> player;
  eng::Handle<eng::SpriteRenderer> playerRenderer;

  Clips explosionSounds;
  Sprites explosionSprites;
  eng::Handle<eng::SpriteRenderer> explosionRenderer;

  Clips coinSounds;
  Sprites coinSprites;  // [0] is also the resting frame
  eng::Handle<eng::SpriteRenderer> coinRenderer;

  Clips powerUpSounds;
  Sprites powerUpSprites;  // [0] resting, [1] powered up
  eng::Handle<eng::SpriteRenderer> powerUpRenderer;

  Clips gameOverSounds;
  Sprites gameOverSprites;  // [0] resting, [1] falling
  eng::Handle<eng::SpriteRenderer> gameOverRenderer;
  eng::Handle<eng::Object> gameOverGo;

  Clips laserSounds;
  std::shared_ptr<eng::Prefab> laserTemplate;   // one shot, with a sprite renderer
  eng::Handle<eng::Object> laserSpawnPosition;  // its up direction is the flight direction

  // Shots in flight (tests, the state summary).
  size_t laserShotCount() const { return laserShots.size(); }

 protected:
  void Update() override;

 private:
  // Plays list[index] once on the audio source, then advances index with the wrap.
  void PlayNext(const Clips& list, int& index);

  float playerGravity = 0;  // units per second, up positive
  float gravityMulti = 15;  // units per second squared
  int jumpSoundIndex = 0;

  int explosionSpriteIndex = 0;
  int explosionSoundIndex = 0;
  bool aniExplosion = false;
  float aniExplosionDelay = 0;  // seconds left of the current frame

  int coinSpriteIndex = 0;
  int coinSoundIndex = 0;
  bool aniCoin = false;
  float aniCoinDelay = 0;

  int powerUpSoundIndex = 0;
  bool aniPowerUp = false;
  float aniPowerUpDelay = 0;

  bool aniGameOver = false;
  float aniGameOverDelay = 0;
  float gameOverGravity = 0;
  float gameOverGravityMulti = 25;
  int gameOverSoundIndex = 0;

  int laserSoundIndex = 0;
  std::vector<eng::Handle<eng::Object>> laserShots;
};

}  // namespace dichroma
