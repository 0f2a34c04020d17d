// The development scene from the real content folder: sprites, a tile layer with its
// collider, a falling body, a trigger and an animation, all read from JSON.
#include <gtest/gtest.h>

#include "engine/engine.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/tilemap.hpp"

namespace {

TEST(DevScene, LoadsFromContentAndSimulates) {
  eng::RuntimeOptions o;
  o.contentDir = DICHROMA_CONTENT_DIR;
  eng::Runtime rt(o);
  eng::InstallEngine(rt);
  ASSERT_TRUE(eng::LoadProject(rt, o.contentDir + "/project.json"));
  ASSERT_TRUE(rt.scenes().LoadSceneNow("DevScene"));

  auto* falling = rt.Find("Falling red block");
  auto* bobbing = rt.Find("Bobbing red block");
  ASSERT_NE(falling, nullptr);
  ASSERT_NE(bobbing, nullptr);
  ASSERT_NE(rt.Find("Ground")->GetComponent<eng::Tilemap>(), nullptr);
  ASSERT_NE(falling->GetComponent<eng::SpriteRenderer>()->sprite, nullptr);
  EXPECT_EQ(rt.Find("Trigger")->tag(), "Spike");

  const float startY = bobbing->transform().position().y;
  rt.RunFrames(150);  // 2.5 s: long enough to fall 6 units and settle
  // the ground's top row spans y -2..-1, so a unit box rests with its centre at -0.5
  EXPECT_NEAR(falling->transform().position().y, -0.5f, 0.05f);
  EXPECT_NEAR(falling->GetComponent<eng::Rigidbody2D>()->velocity().y, 0.0f, 0.05f);
  rt.RunFrames(30);  // the bob curve moves it between 3.0 and 3.6
  EXPECT_NE(bobbing->transform().position().y, startY);
  EXPECT_GE(bobbing->transform().position().y, 2.99f);
  EXPECT_LE(bobbing->transform().position().y, 3.61f);
}

}  // namespace
