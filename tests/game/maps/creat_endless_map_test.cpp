/*
 * Runs a CreatEndlessMap in a small scene and checks the row it lays ahead of the character, the
 * batches it destroys, the revival point, the score and the stored best distance. The Endless
 * fixture writes the templates, resets the process-wide state and loads the scene, so the first
 * batch already stands when a test begins. A test that needs the catalogue's link room and modules
 * calls WaitForLoads first; it then places the character by hand and runs frames.
 */
#include "game/maps/creat_endless_map.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/assets/asset_catalogue.hpp"
#include "engine/core/object_template.hpp"
#include "engine/ui/text.hpp"
#include "game/flow/player_data.hpp"
#include "tests/game/maps/level_world.hpp"

namespace {

using namespace dichroma;
using maps_test::Content;

// One loaded endless scene. The constructor's order matters: content is applied and static state
// reset before the load, since the scene's components read both.
struct Endless {
  test::GameRuntime g;
  // Initialised from g, so it must stay declared after it.
  Content content{g};
  CreatEndlessMap* map = nullptr;
  GameManager* gm = nullptr;

  // Editor values: link room "elink-0-0" and module "E0"; catalogue: "link-10-40" and the
  // given "Maps" modules.
  explicit Endless(std::vector<std::string> maps = {"A", "B"}, int best = -1) {
    // A static body is not moved by physics, so the character stays where PutPlayerAt sets it.
    content.Player("Static");
    content.Template(maps_test::LinkTemplate("elink-0-0"), {});
    content.Template(maps_test::ModuleTemplate("E0"), {});
    content.Template(maps_test::LinkTemplate("link-8-10"), {"link"});
    content.Template(maps_test::LinkTemplate("link-10-40"), {"link"});
    for (auto& m : maps) content.Template(maps_test::ModuleTemplate(m), {"L_1", "Maps"});
    content.Apply();
    // Base speed 10 is what makes "link-10-40" the right catalogue room and "link-8-10" the wrong
    // one.
    maps_test::ResetProcessState(10);
    // Stored before the load because the best-distance text is checked straight after it. A
    // negative best leaves the key unset, which differs from storing 0.
    if (best >= 0) g.rt.prefs().SetInt(PlayerData::kFarthestDistance, best);
    g.AddScene("endless1", [](eng::Runtime& rt, eng::Scene&) {
      rt.CreateObject("GameManager")->AddComponent<GameManager>()->mapReady = true;
      eng::Object* zero = rt.CreateObject("zero");
      auto* dist = rt.CreateObject("Distance")->AddComponent<eng::Text>();
      auto* best = rt.CreateObject("Best")->AddComponent<eng::Text>();
      auto* m = rt.CreateObject("Endless")->AddComponent<CreatEndlessMap>();
      auto& cat = *rt.Get<eng::AssetCatalogue>();
      std::string err;
      m->zero = zero;
      m->grids = {cat.LoadNow<eng::Prefab>("E0", err)};
      m->linkRoom = cat.LoadNow<eng::Prefab>("elink-0-0", err);
      m->distance = dist;
      m->showFarthestDistance = best;
    });
    g.rt.scenes().LoadSceneNow("endless1");
    map = g.rt.FindObjectOfType<CreatEndlessMap>();
    gm = GameManager::Instance();
  }
  // Waits for both the link room and the module load. Sleeping between frames gives the loads real
  // time, and the limit of 3000 frames turns a load that never ends into a false result instead of
  // a hang.
  bool WaitForLoads() {
    for (int i = 0; i < 3000 && !(map->linkReady && map->mapReady); ++i) {
      g.rt.Frame(1.0 / 60);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return map->linkReady && map->mapReady;
  }
  void PutPlayerAt(float x) { gm->Player()->transform().SetPosition({x, 0, 0}); }
  eng::Object& row() { return map->object(); }
  // Runs frames until the run's timer reaches t seconds.
  void RunUntilTimer(float t) {
    // The timer is a sum of 0.01 steps in float and may stop a hair below t. Without the 1e-3
    // margin one more frame would run and could change the score.
    for (int i = 0; i < 100000 && map->timer < t - 1e-3f; ++i) g.rt.Frame(0.01);
  }
};

TEST(CreatEndlessMap, FirstBatchFromEditorValuesThenCatalogueReplacements) {
  Endless e({"A", "B"}, 37);
  ASSERT_EQ(e.row().childCount(), 6u);
  const std::vector<std::string> names{"elink-0-0", "E0", "elink-0-0", "E0", "elink-0-0", "E0"};
  EXPECT_EQ(maps_test::ChildNames(e.row()), names);
  // In the first batch a link room takes 30 and a module 50: 0, 30, 80, 110, 160, 190. Three such
  // pairs put the cursor at 3 * 80 = 240.
  const float xs[] = {0, 30, 80, 110, 160, 190};
  for (size_t i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(e.row().GetChild(i)->transform().position().x, xs[i]);
  EXPECT_FLOAT_EQ(e.map->nowPosition.x, 240);
  EXPECT_EQ(e.map->showFarthestDistance->text(), "最远距离: 37m");

  // Stopped on purpose, so that the last check can tell that finishing the loads sets the scale
  // back to 1.
  e.g.rt.time().SetTimeScale(0);
  ASSERT_TRUE(e.WaitForLoads());
  EXPECT_EQ(e.map->linkRoom->root.name, "link-10-40");
  EXPECT_FLOAT_EQ(e.map->linklen, 40);
  ASSERT_EQ(e.map->grids.size(), 2u);
  EXPECT_FLOAT_EQ(e.g.rt.time().timeScale(), 1);
}

TEST(CreatEndlessMap, BestTextWithNothingStored) {
  Endless e;
  EXPECT_EQ(e.map->showFarthestDistance->text(), "最远距离: 0m");
}

TEST(CreatEndlessMap, BatchesAreLaidAheadAndTheOneBeforeIsDestroyed) {
  Endless e({"A", "B"});
  ASSERT_TRUE(e.WaitForLoads());
  // Handles turn false once their object is destroyed, so they can be tested later where raw
  // pointers would dangle.
  std::vector<eng::Handle<eng::Object>> batch1(e.row().children().begin(), e.row().children().end());

  e.PutPlayerAt(140);  // exactly 100 before the cursor: nothing
  e.g.rt.RunFrames(5);
  EXPECT_EQ(e.row().childCount(), 6u);

  // 141 + 100 = 241 passes the cursor at 240, while 140 only reached it. The new batch uses the
  // catalogue room of length 40, so the cursor moves by 3 * 90 to 510.
  e.PutPlayerAt(141);  // first firing: batch 2, nothing destroyed
  e.g.rt.RunFrames(2);
  EXPECT_EQ(e.row().childCount(), 12u);
  for (auto& h : batch1) EXPECT_TRUE(h);
  EXPECT_FLOAT_EQ(e.map->nowPosition.x, 240 + 3 * (40 + 50));
  std::vector<eng::Handle<eng::Object>> batch2;
  for (size_t i = 6; i < 12; ++i) batch2.emplace_back(e.row().GetChild(i));

  // 510 - 99 = 411 is again one unit inside the limit. Six objects come and six go, which keeps
  // the count at 12.
  e.PutPlayerAt(e.map->nowPosition.x - 99);  // second firing: exactly batch 1 goes
  e.g.rt.RunFrames(2);
  for (auto& h : batch1) EXPECT_FALSE(h);
  for (auto& h : batch2) EXPECT_TRUE(h);
  EXPECT_EQ(e.row().childCount(), 12u);

  // two catalogue modules: the upper bound length - 1 always picks the first
  for (auto* c : e.row().children())
    if (c->name().rfind("link", 0) != 0) {
      EXPECT_EQ(c->name(), "A");
    }
}

TEST(CreatEndlessMap, RevivalAtTheStartOfTheCharactersBatch) {
  Endless e;
  ASSERT_TRUE(e.WaitForLoads());
  e.PutPlayerAt(141);
  e.g.rt.RunFrames(2);
  e.PutPlayerAt(300);  // inside batch 2, which starts at 240
  // standing on the batch's first link room, as at "zero" (0, 0) when the scene starts
  EXPECT_EQ(MapGenerator::GetRebornPoint(), (eng::Vec3{240.5f, 2.5f, 0}));
  // Going back into the first batch gives that batch's start again, so the point follows the
  // character's position and not the newest batch.
  e.PutPlayerAt(100);
  EXPECT_EQ(MapGenerator::GetRebornPoint(), (eng::Vec3{0.5f, 2.5f, 0}));
  EXPECT_TRUE(e.g.rt.log().Contains("revival point: start of the endless batch"));
}

TEST(CreatEndlessMap, EmptyMapsLoadKeepsTheTemplatesInUse) {
  Endless e(std::vector<std::string>{});
  ASSERT_TRUE(e.WaitForLoads());
  EXPECT_TRUE(e.g.rt.log().Contains("no template carries \"Maps\""));
  ASSERT_EQ(e.map->grids.size(), 1u);
  e.PutPlayerAt(141);
  e.g.rt.RunFrames(2);
  ASSERT_EQ(e.row().childCount(), 12u);
  // Children 6 to 11 are the second batch, and link rooms and modules alternate, so child 7 is its
  // first module.
  EXPECT_EQ(e.row().GetChild(7)->name(), "E0");
}

TEST(CreatEndlessMap, ScoreFromGameTimeAndTheBestDistanceRule) {
  struct Case {
    // Ten seconds give 52, not ten times the 5 of one second, so a score added up from whole
    // points per second would fail here.
    float seconds;
    int score;
  } cases[] = {{1, 5}, {10, 52}};
  for (auto& c : cases) {
    Endless e;
    e.RunUntilTimer(c.seconds);
    EXPECT_EQ(e.map->score, c.score) << c.seconds << " s";
    EXPECT_EQ(e.map->distance->text(), std::to_string(c.score) + "m");
  }

  // stored best before the death animation ends -> after
  struct Best {
    int stored;
    int after;
  } bests[] = {{52, 52}, {51, 52}, {53, 53}};
  // The run scores 52: an equal best stays, 51 is replaced and 53 is kept, so the stored value
  // ends as the larger of the two.
  for (auto& b : bests) {
    Endless e({"A", "B"}, b.stored);
    e.RunUntilTimer(10);
    ASSERT_EQ(e.map->score, 52);
    EXPECT_EQ(e.g.rt.prefs().GetInt(PlayerData::kFarthestDistance), b.stored);  // still alive: no write
    e.gm->Player()->AnimDone();
    // Read after AnimDone, so the following 20 frames show whether the timer still moves.
    const float t = e.map->timer;
    e.g.rt.RunFrames(20);
    EXPECT_FLOAT_EQ(e.map->timer, t);  // the score stops with the death animation
    EXPECT_EQ(e.g.rt.prefs().GetInt(PlayerData::kFarthestDistance), b.after) << "stored " << b.stored;
  }
}

}  // namespace
