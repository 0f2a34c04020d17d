// Each world template placed in the character's path (on a Tiles/Ground floor, surface
// at y = -1; the character starts red at x = 0.5 and runs right at 10) does what it is for.
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/world/metabolic_spike_manager.hpp"
#include "tests/content/shared/shared_fixture.hpp"

namespace dichroma::test {
namespace {

// A row of red tiles from x = left, width wide, its top at the floor's surface (-1).
nlohmann::json RedTiles(float left, int width) {
  // The origin at y = -2 plus one row of unit cells puts the top at -1, level with Floor, whose
  // two rows start at -3. At another height the join would be a step instead of a seam.
  return {{"name", "RedTiles"},
          {"transform", {{"position", {left, -2, 0}}}},
          {"components",
           {{{"type", "Tilemap"},
             {"fields",
              {{"tilesets", {"Tiles/Red"}},
               {"width", width},
               {"height", 1},
               {"tiles", std::vector<int>(static_cast<size_t>(width), 11)},
               {"cellSize", {1, 1}}}}},
            {{"type", "TilemapCollider2D"}, {"fields", nlohmann::json::object()}},
            {{"type", "RedForTileMap"}, {"fields", nlohmann::json::object()}}}}};
}

// Gathered over the whole run, because a check may need something that has passed by the last
// frame, such as a lowered speed or the top of a launch.
struct Trace {
  bool everDead = false, everSpring = false, everGoal = false;
  // Far-off start values, so that the first frame's min and max replace them.
  float lowestRunSpeed = 1e9f, topY = -1e9f;
};

struct Case {
  const char* name;
  std::vector<nlohmann::json> objects;  // placed besides the floor
  // Columns 15, 16 and 17 leave x = 10 to 13 open, so a platform placed at 11.5 sits in the middle
  // of the pit.
  std::vector<int> holes;               // floor columns left open (x = column - 5)
  int frames;
  std::function<void(const Trace&, PlayerMovement&)> check;
  // Last and with a default, so that a case can leave it out. The seam case sets 20, because it
  // adds its own floors from x = 15 on.
  int floorWidth = 60;  // of the floor from x = -5
};

// Built on the first call, so the table is ready when test registration asks for its size and
// names.
const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"Spike",
       {At("World/Spike", 6, -0.75f)},
       {},
       60,
       [](const Trace& r, PlayerMovement&) { EXPECT_TRUE(r.everDead); }},
      {"RedSpike kills a red character",
       {At("World/RedSpike", 6, -0.75f)},
       {},
       60,
       [](const Trace& r, PlayerMovement&) { EXPECT_TRUE(r.everDead); }},
      {"BlueSpike is a ghost to a red character",
       {At("World/BlueSpike", 6, -0.75f)},
       {},
       60,
       [](const Trace& r, PlayerMovement& p) {
         // Staying alive would also hold for a character stopped in front of the spike; being past
         // x = 8 shows that it ran through. Unhindered, 60 frames at 10 a second take it from 0.5
         // to about 10.5.
         EXPECT_FALSE(r.everDead);
         EXPECT_GT(p.transform().position().x, 8);
       }},
      {"TouchSpike starts live",
       {At("World/TouchSpike", 6, -0.75f)},
       {},
       60,
       [](const Trace& r, PlayerMovement&) { EXPECT_TRUE(r.everDead); }},
      {"SpeedBump slows to Bump, then back",
       {At("World/SpeedBump", 6, -0.75f)},
       {},
       150,
       [](const Trace& r, PlayerMovement&) {
         EXPECT_FLOAT_EQ(r.lowestRunSpeed, 6);
         EXPECT_FLOAT_EQ(PlayerMovement::stableSpeed, 10);
       }},
      {"OnOff switches the colour",
       {At("World/OnOff", 6, -0.5f)},
       {},
       60,
       [](const Trace& r, PlayerMovement&) {
         EXPECT_FALSE(r.everDead);
         EXPECT_FALSE(PlayerMovement::IsRed());
       }},
      {"Spring launches above a jump",
       {At("World/Spring", 6, -0.5f)},
       {},
       90,
       [](const Trace& r, PlayerMovement&) {
         EXPECT_TRUE(r.everSpring);
         EXPECT_GT(r.topY, 3.0f);  // 20 up with gravity 4: 5 units above the floor
         EXPECT_FALSE(r.everDead);
       }},
      {"Collectable gives a mid-air jump",
       {At("World/Collectable", 6, -0.5f)},
       {},
       60,
       [](const Trace&, PlayerMovement& p) { EXPECT_EQ(p.DoubleJumpTimes(), 1); }},
      {"Goal ends the run",
       {At("World/Goal", 10, 0)},
       {},
       90,
       [](const Trace& r, PlayerMovement&) {
         // The goal at x = 10 is about 57 frames away at speed 10, so 90 frames leave time for the
         // ending to take effect.
         EXPECT_TRUE(r.everGoal);
         EXPECT_FLOAT_EQ(PlayerMovement::stableSpeed, 0.1f);
       }},
      {"Mover rises into a two-unit pit",
       {At("World/Mover", 12, -1.25f)},
       {16, 17},
       150,
       [](const Trace& r, PlayerMovement& p) {
         EXPECT_FALSE(r.everDead);
         EXPECT_GT(p.transform().position().x, 20);
       }},
      {"RedPlatform carries a red character over a pit",
       {At("World/RedPlatform", 11.5f, -1.5f)},
       {15, 16, 17},
       120,
       [](const Trace& r, PlayerMovement& p) {
         EXPECT_FALSE(r.everDead);
         EXPECT_GT(p.transform().position().x, 16);
       }},
      {"BluePlatform is a ghost to a red character",
       {At("World/BluePlatform", 11.5f, -1.5f)},
       {15, 16, 17},
       160,
       [](const Trace& r, PlayerMovement&) { EXPECT_TRUE(r.everDead); }},
      {"Seams between floors and red tiles do not catch the character",
       {Floor(20, {}, 15), Floor(10, {}, 35), RedTiles(45, 10)},
       {},
       280,
       [](const Trace& r, PlayerMovement& p) {
         EXPECT_FALSE(r.everDead);
         // The floors meet at x = 15 and 35 and the red tiles start at 45. In 280 frames at 10 a
         // second the character covers 46.7 units and ends near 47.2, past the last seam. The
         // allowance of 0.7 is worth about four frames.
         EXPECT_GT(p.transform().position().x, 0.5f + 10 * 280 / 60.0f - 0.7f) << "slowed at a seam";
         EXPECT_FLOAT_EQ(p.Rb()->velocity().x, 10);
       },
       20},
      {"RedBlock is a wall to a red character",
       {At("World/RedBlock", 6, -0.5f)},
       {},
       60,
       [](const Trace&, PlayerMovement& p) { EXPECT_LT(p.transform().position().x, 6); }},
  };
  return cases;
}

// The parameter is an index into Cases(): it picks the row, keeps the scene names distinct and
// ends the test's name.
class WorldTemplates : public SharedContent, public ::testing::WithParamInterface<size_t> {};

TEST_P(WorldTemplates, ActsOnTheRunningCharacter) {
  const size_t i = GetParam();
  const Case& c = Cases()[i];
  SCOPED_TRACE(c.name);
  // A copy, because the shared table is const and the floor is added for this run alone.
  std::vector<nlohmann::json> objects = c.objects;
  objects.push_back(Floor(c.floorWidth, c.holes));
  LoadScene("Tutorial_World" + std::to_string(i), objects);
  PlayerMovement* p = Player();
  ASSERT_NE(p, nullptr);
  Trace r;
  // One frame at a time, since a single RunFrames(c.frames) would show the final state and miss
  // what happened on the way.
  for (int f = 0; f < c.frames; ++f) {
    rt.RunFrames(1);
    r.everDead |= p->isDead;
    r.everSpring |= p->isSpring;
    r.everGoal |= Manager()->isGoalShow;
    r.lowestRunSpeed = std::min(r.lowestRunSpeed, PlayerMovement::stableSpeed);
    r.topY = std::max(r.topY, p->transform().position().y);
  }
  c.check(r, *p);
  // Comparing with an empty list, not a count, makes a failure print the logged texts.
  EXPECT_EQ(Faults(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Cases, WorldTemplates, ::testing::Range<size_t>(0, Cases().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                           std::string n;
                           // Test names may hold only letters, digits and underscores. The third
                           // case is cut to "BlueSpike is a ghost to " and becomes
                           // BlueSpikeisaghostto_2; the index keeps names unique after the cut.
                           for (char ch : std::string(Cases()[info.param].name).substr(0, 24))
                             if (std::isalnum(static_cast<unsigned char>(ch))) n += ch;
                           return n + "_" + std::to_string(info.param);
                         });

TEST_F(SharedContent, MetabolicSpikeJoinsTheSceneClockAndShowsItsColour) {
  LoadScene("Tutorial_Metabolic", {Floor(60), At("World/MetabolicSpike", 6, 3)});
  // Three frames move the character about half a unit, so it is still far from the spike at x = 6.
  rt.RunFrames(3);
  ASSERT_TRUE(MetabolicSpikeManager::HasInstance());
  EXPECT_EQ(MetabolicSpikeManager::Instance()->SpikeCount(), 1u);
  auto* sprite = rt.Find("MetabolicSpike")->GetComponent<eng::SpriteRenderer>();
  ASSERT_TRUE(sprite->sprite);
  EXPECT_TRUE(sprite->sprite->name == "spike_metabolic_red" || sprite->sprite->name == "spike_metabolic_blue")
      << sprite->sprite->name;
  EXPECT_EQ(Faults(), std::vector<std::string>{});
}

}  // namespace
}  // namespace dichroma::test
