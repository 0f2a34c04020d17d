// A phone held upright: the game stands still behind a prompt to turn the device, and
// goes on where it was when the screen is wide again.
#include "game/ui/rotate_prompt.hpp"

#include <gtest/gtest.h>

#include "tests/game/player/character_world.hpp"

namespace dichroma::test {
namespace {

// The headless backend with a picture whose shape the test turns.
class TurnablePlatform : public eng::HeadlessPlatform {
 public:
  eng::Vec2 OutputSize() const override { return size; }
  eng::Vec2 size{844, 390};
};

TEST(RotatePromptTest, UprightScreenHoldsTheGameBehindThePromptUntilTurnedBack) {
  CharacterWorld w;
  auto platform = std::make_unique<TurnablePlatform>();
  TurnablePlatform* screen = platform.get();
  w.g.rt.SetPlatform(std::move(platform));
  auto& prompt = w.g.rt.AddSystem<RotatePrompt>(w.g.rt);
  w.Load();
  w.Settle();
  EXPECT_FALSE(prompt.showing());
  const float x0 = w.pos().x;
  w.Frames(10);
  EXPECT_GT(w.pos().x, x0 + 1);

  screen->size = {390, 844};
  w.Frame();
  EXPECT_TRUE(prompt.showing());
  const float held = w.pos().x;
  const double gameTime = w.time();
  w.Press("Jump");
  w.Frames(60);
  EXPECT_EQ(w.pos().x, held);
  EXPECT_EQ(w.time(), gameTime);
  EXPECT_FALSE(w.player->CanJump()) << "a press behind the prompt is dropped";

  screen->size = {844, 390};
  w.Frames(10);
  EXPECT_FALSE(prompt.showing());
  EXPECT_GT(w.pos().x, held + 1);
  EXPECT_FALSE(w.player->isJump);
}

}  // namespace
}  // namespace dichroma::test
