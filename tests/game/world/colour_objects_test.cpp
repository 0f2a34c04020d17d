/*
 * Builds small levels whose blocks, floor and spikes are either solid or ghosts, drives them with
 * key presses or touches, and compares each collider with the drawn alpha. Solid means an enabled
 * collider and alpha 1, ghost a disabled collider and alpha 0.4, and the authored red, green and
 * blue stay as they were. Objects are made inside the Load callback, then frames are run, and only
 * then is input sent and the result read. The block tests follow the character's static colour
 * flag, while the spike tests follow touches on the screen.
 */
#include <gtest/gtest.h>

#include "engine/core/registry.hpp"
#include "engine/physics/tilemap_collider2d.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/tilemap.hpp"
#include "game/world/color_follower.hpp"
#include "game/world/spike.hpp"
#include "tests/game/player/character_world.hpp"

namespace dichroma::test {
namespace {

// Authored look of every block: a colour with alpha 0.7 that must never come back.
constexpr eng::Color kAuthored{0.2f, 0.5f, 0.9f, 0.7f};

// The colour is read through a function because blocks keep it in different places: the sprite's
// own colour, its material colour or the tilemap's colour. One check can then treat them all
// alike.
struct Block {
  const char* name;
  bool red;
  eng::Collider2D* coll;
  std::function<eng::Color()> colour;
};

// The follower as content makes it: by the name a template or the Tiled importer gives.
void AddFollower(eng::Object* o, const char* type) {
  const eng::TypeInfo* ti = eng::TypeRegistry::Get().Find(type);
  // A failed ASSERT leaves only this helper, so the block is built without its follower and the
  // test itself runs on.
  ASSERT_NE(ti, nullptr) << type;
  o->AddComponent(ti->createComponent());
}

// The name serves twice, as the object's name and as the registered type of its follower, so it
// must be a type the registry knows. With tint the authored colour goes into the material and is
// read back from there, otherwise from the sprite.
Block SpriteBlock(eng::Runtime& rt, const char* name, bool red, float x, bool tint) {
  eng::Object* o = MakeBox(rt, name, {x, 8}, {1, 1});
  auto* s = o->AddComponent<eng::SpriteRenderer>();
  if (tint) s->SetMaterialColor(kAuthored);
  else s->color = kAuthored;
  AddFollower(o, name);
  return {name, red, o->GetComponent<eng::Collider2D>(), [s, tint] { return tint ? s->GetMaterialColor() : s->color; }};
}

Block TileBlock(eng::Runtime& rt, const char* name, bool red, float x) {
  eng::Object* o = rt.CreateObject(name);
  o->SetLayer(kGroundLayer);
  o->transform().SetPosition({x, 8, 0});
  auto* t = o->AddComponent<eng::Tilemap>();
  // Three cells in one row: the block at 39 covers 39 to 42, which leaves a gap before the next
  // one at 43.
  t->SetTiles(3, 1, {1, 1, 1});
  t->color = kAuthored;
  auto* c = o->AddComponent<eng::TilemapCollider2D>();
  AddFollower(o, name);
  return {name, red, c, [t] { return t->color; }};
}

TEST(ColourObjectsTest, FollowTheColourFlagFromTheNextPhysicsStep) {
  CharacterWorld w;
  std::vector<Block> blocks;
  w.Load([&](eng::Runtime& rt) {
    blocks.push_back(SpriteBlock(rt, "Red", true, 30, false));
    blocks.push_back(SpriteBlock(rt, "Blue", false, 33, false));
    blocks.push_back(SpriteBlock(rt, "REDchangeColor", true, 36, true));
    blocks.push_back(TileBlock(rt, "RedForTileMap", true, 39));
    blocks.push_back(TileBlock(rt, "BlueForTileMap", false, 43));
  });
  auto* physics = w.g.rt.Get<eng::PhysicsWorld>();
  auto check = [&](bool characterRed) {
    for (const Block& b : blocks) {
      SCOPED_TRACE(b.name);
      // A block is solid when its colour equals the character's: with a red character the red
      // blocks expect alpha 1 and the blue ones 0.4, and after a switch the other way round.
      const bool solid = b.red == characterRed;
      EXPECT_EQ(b.coll->enabled(), solid);
      const eng::Color c = b.colour();
      EXPECT_FLOAT_EQ(c.a, solid ? 1.0f : 0.4f);
      EXPECT_FLOAT_EQ(c.r, kAuthored.r);
      EXPECT_FLOAT_EQ(c.g, kAuthored.g);
      EXPECT_FLOAT_EQ(c.b, kAuthored.b);
      // a ghost is out of the physics world, a solid block in it
      physics->Sync();
      const eng::Vec3 p = b.coll->transform().position();
      // A tilemap's position is the corner of its first cell, not a centre, so the probe moves
      // half a cell in: (39, 8) gives (39.5, 8.5). A box is probed at its position.
      const eng::Vec2 probe =
          dynamic_cast<eng::TilemapCollider2D*>(b.coll) ? eng::Vec2{p.x + 0.5f, p.y + 0.5f} : p.xy();
      EXPECT_EQ(physics->OverlapPoint(probe) == b.coll, solid);
    }
  };
  w.StepFrame();
  ASSERT_TRUE(PlayerMovement::IsRed());
  check(true);
  // the switch is taken in a physics step, and the world follows in that same step
  w.Press("Switch");
  w.StepFrame();
  ASSERT_FALSE(PlayerMovement::IsRed());
  check(false);
  // A second switch back to red proves that a ghost turns solid again, not only that a solid block
  // can vanish.
  w.Press("Switch");
  w.StepFrame();
  check(true);
}

TEST(ColourObjectsTest, ARedFloorHoldsTheRedCharacterOnly) {
  WorldConfig c;
  c.floorEnd = 2;
  CharacterWorld w(c);
  w.Load([](eng::Runtime& rt) {
    // Centred on 52 and 100 wide, the box runs from 2 to 102 with its top at 0, so it takes over
    // where the plain floor ends.
    eng::Object* o = MakeBox(rt, "RedFloor", {52, -0.5f}, {100, 1});
    // No field is set on the follower, and the floor then acts as a red one: it carries the red
    // character and lets the blue one through.
    o->AddComponent<ColorFollower>();
  });
  w.Settle(90);
  EXPECT_TRUE(w.player->isGround);
  const float y = w.pos().y;
  w.Press("Switch");
  w.Frames(30);
  EXPECT_LT(w.pos().y, y - 1);
}

// Touch spikes on a 1081 x 1000 screen: left half is x < 540, lower part y < 600.
struct SpikeWorld {
  CharacterWorld w;
  Spike* ghostFirst = nullptr;  // authored alphaEqualsOne true: starts as a ghost
  Spike* solidFirst = nullptr;
  // Starts as a ghost like the first one, but isNormal keeps it out of the toggling, so it stays a
  // ghost after a touch that flips the others.
  Spike* normal = nullptr;
  explicit SpikeWorld(WorldConfig c = Screen()) : w(c) {
    w.Load([&](eng::Runtime& rt) {
      auto make = [&](const char* name, float x, bool alphaEqualsOne, bool isNormal) {
        eng::Object* o = MakeBox(rt, name, {x, 10}, {0.5f, 0.5f}, true, "Spike");
        // The object stays inactive while it is put together, so the spike's flags are set before
        // it wakes and takes its starting state from them.
        o->SetActive(false);
        o->AddComponent<eng::SpriteRenderer>()->SetMaterialColor(kAuthored);
        auto* s = o->AddComponent<Spike>();
        s->alphaEqualsOne = alphaEqualsOne;
        s->isNormal = isNormal;
        o->SetActive(true);
        return s;
      };
      ghostFirst = make("SpikeA", 30, true, false);
      solidFirst = make("SpikeB", 32, false, false);
      normal = make("SpikeN", 34, true, true);
    });
    w.Frame();
  }
  // Static because it supplies the constructor's default argument, where no object exists yet. The
  // odd width matters: half of 1081 is 540.5, yet x = 540 must count as outside, so the limit is
  // the whole number 540.
  static WorldConfig Screen() {
    WorldConfig c;
    c.screen = {1081, 1000};
    return c;
  }
  // Reading the state also checks it: a collider that disagrees with the alpha fails the test at
  // whichever step asks.
  static bool Solid(Spike* s) {
    auto* coll = s->GetComponent<eng::Collider2D>();
    const float a = s->GetComponent<eng::SpriteRenderer>()->GetMaterialColor().a;
    EXPECT_EQ(coll->enabled(), a == 1.0f);
    return coll->enabled();
  }
  // Each touch change gets a frame of its own, so the spikes see the press and the lift one after
  // the other.
  void Down(eng::Vec2 p) {
    w.TouchDown(p);
    w.Frame();
  }
  void Up(eng::Vec2 p) {
    w.TouchUp(p);
    w.Frame();
  }
};

TEST(SpikeTest, StartsOppositeToTheAuthoredFlag) {
  SpikeWorld s;
  EXPECT_FALSE(SpikeWorld::Solid(s.ghostFirst));
  EXPECT_TRUE(SpikeWorld::Solid(s.solidFirst));
  EXPECT_FLOAT_EQ(s.ghostFirst->GetComponent<eng::SpriteRenderer>()->GetMaterialColor().a, 0.4f);
  EXPECT_FLOAT_EQ(s.ghostFirst->GetComponent<eng::SpriteRenderer>()->GetMaterialColor().r, kAuthored.r);
}

TEST(SpikeTest, TouchRegionEdges) {
  struct Case {
    eng::Vec2 p;
    bool toggles;
  };
  for (Case c : {Case{{539, 100}, true}, Case{{540, 100}, false}, Case{{100, 599}, true}, Case{{100, 600}, false},
                 Case{{0, 0}, true}}) {
    SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
    // A fresh world for each point, since a touch changes both the spikes' state and whether they
    // are armed.
    SpikeWorld s;
    s.Down(c.p);
    // The two spikes start in opposite states, so a toggle makes the first solid and the second a
    // ghost; without one both keep their start.
    EXPECT_EQ(SpikeWorld::Solid(s.ghostFirst), c.toggles);
    EXPECT_EQ(SpikeWorld::Solid(s.solidFirst), !c.toggles);
    EXPECT_FALSE(SpikeWorld::Solid(s.normal));
  }
  EXPECT_TRUE(Spike::InToggleRegion(539, 599, 1081, 1000));
  EXPECT_FALSE(Spike::InToggleRegion(540, 0, 1081, 1000));
  EXPECT_FALSE(Spike::InToggleRegion(540, 0, 1080, 1000));
}

TEST(SpikeTest, OncePerTouchAndOnlyALiftRearms) {
  SpikeWorld s;
  const eng::Vec2 p{100, 100};
  s.Down(p);
  ASSERT_TRUE(SpikeWorld::Solid(s.ghostFirst));
  s.w.Frames(10);  // held
  EXPECT_TRUE(SpikeWorld::Solid(s.ghostFirst));
  s.Up(p);
  s.Down(p);
  EXPECT_FALSE(SpikeWorld::Solid(s.ghostFirst));

  // a cancelled touch leaves the spike disarmed until some later touch ends
  s.w.TouchCancel();
  s.w.Frames(2);
  // This touch is ignored because the cancel did not rearm the spike. Its lift does, so the touch
  // after it toggles.
  s.Down(p);
  EXPECT_FALSE(SpikeWorld::Solid(s.ghostFirst));
  s.Up(p);
  s.Down(p);
  EXPECT_TRUE(SpikeWorld::Solid(s.ghostFirst));
}

TEST(SpikeTest, GoalOrPauseHoldsTogglesButALiftStillRearms) {
  for (bool goal : {true, false}) {
    SCOPED_TRACE(goal ? "goal" : "pause");
    SpikeWorld s;
    const eng::Vec2 p{100, 100};
    (goal ? s.w.gm->isGoalShow : s.w.gm->isPauseShow) = true;
    s.Down(p);
    EXPECT_FALSE(SpikeWorld::Solid(s.ghostFirst));
    // The lift comes while the flag is still up, and the first touch after the flag is cleared
    // must toggle at once.
    s.Up(p);
    (goal ? s.w.gm->isGoalShow : s.w.gm->isPauseShow) = false;
    s.Down(p);
    EXPECT_TRUE(SpikeWorld::Solid(s.ghostFirst));
  }
}

TEST(SpikeTest, ASolidSpikeKillsAGhostDoesNot) {
  for (bool solid : {true, false}) {
    SCOPED_TRACE(solid);
    CharacterWorld w;
    w.Load([&](eng::Runtime& rt) {
      eng::Object* o = MakeBox(rt, "Spike", {5, 0.3f}, {0.5f, 0.5f}, true, "Spike");
      o->SetActive(false);
      o->AddComponent<eng::SpriteRenderer>();
      // Negated because a spike starts opposite to its flag: false gives a solid one.
      o->AddComponent<Spike>()->alphaEqualsOne = !solid;
      o->SetActive(true);
    });
    // The result is not asserted, as a character killed at 5 may never pass 7; the limit then ends
    // the wait.
    w.RunUntil([&] { return w.pos().x > 7; }, 120);
    EXPECT_EQ(w.player->isDead, solid);
  }
}

}  // namespace
}  // namespace dichroma::test
