/*
 * Runs the spawning, counting and settling of collectibles on small levels built from JSON
 * content. Points are registered with the collect manager, whose SpownCollections resets the count
 * and starts a routine that puts items on points at the end of frames. The character touching an
 * item raises the count, which handlers and the display follow, and Settle adds the surplus to the
 * collected total. Tests therefore load first, register next and spawn last. The routine's
 * generator is seeded from the run's generator, so tests search for a run seed that gives the
 * draws they need.
 */
#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/object_template.hpp"
#include "engine/core/random.hpp"
#include "engine/physics/box_collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/ui/text.hpp"
#include "game/collect/coll_cube.hpp"
#include "game/collect/collect_manager.hpp"
#include "game/collect/collection_config.hpp"
#include "game/collect/collection_display.hpp"
#include "game/collect/collection_point.hpp"
#include "game/collect/spawn_factor.hpp"
#include "game/flow/game_manager.hpp"
#include "game/flow/player_data.hpp"
#include "game/flow/speed_controller.hpp"
#include "game/player/player_movement.hpp"
#include "game/ui/ui_manager.hpp"
#include "tests/game/support/game_fixture.hpp"

namespace {

using namespace dichroma;
using nlohmann::json;

// A seed of the run's generator whose next draw seeds the spawn routine's generator so
// that its first draws give the wanted residues (mod 100) in order.
int SeedFor(const std::function<bool(int i, int residue)>& want, int draws) {
  // Tries seeds in rising order and drops one at its first unwanted residue. Five draws of 50 or
  // above fit about one seed in 32, and one exact residue about one in 100, so the search normally
  // ends early.
  for (int m = 0; m < 100000; ++m) {
    eng::Random run(static_cast<uint32_t>(m));
    // Must mirror the spawn: seed the run's generator, take one draw over the same range, and seed
    // the second generator with it. A change on either side makes the seeds found here useless.
    eng::SeededRandom r(run.Range(0, std::numeric_limits<int>::max()));
    bool ok = true;
    for (int i = 0; i < draws && ok; ++i) ok = want(i, r.Next() % 100);
    if (ok) return m;
  }
  return -1;
}

// The scene builder captures `this`, so a Level must stay at the address where it was constructed.
struct Level {
  test::GameRuntime g;
  // Refilled in creation order by each load of the level. The pointers belong to objects of that
  // load, so fetch them again after a reload.
  std::vector<CollectionPoint*> pts;

  // "L_1" asks for `count` items; `points` spawn points in a row at the character's height.
  Level(int points, int count, bool withPlayer = false, const std::string& scene = "L_1") {
    json manifest = json::array();
    // The scene has no floor, so gravity is 0 and the character can run level along the row of
    // points.
    g.Write(
        "GameConfig.json",
        R"({"type": "Config", "fields": {"Configs": [{"Speed": 10, "Gravity": 0, "SpringForce": [5, 10], "Bump": 5, "BumpTime": 1}]}})");
    manifest.push_back({{"address", "GameConfig"}, {"file", "GameConfig.json"}, {"type", "data:Config"}});
    // The first entry with the scene's name decides. L_2 in front shows that names are compared,
    // and the second L_1 entry with 100 would upset the results if a later match won.
    g.Write("Counts.json", json{{"type", "CollectionConfig"},
                                {"fields",
                                 {{"config",
                                   {{{"LevelName", "L_2"}, {"CollectionCount", 9}},
                                    {{"LevelName", "L_1"}, {"CollectionCount", count}},
                                    {{"LevelName", "L_1"}, {"CollectionCount", 100}}}}}}}
                               .dump());
    manifest.push_back({{"address", "Counts"}, {"file", "Counts.json"}, {"type", "data:CollectionConfig"}});
    // The collider is a trigger, so the character passes through the item instead of being stopped
    // by it.
    g.Write("Cube.prefab.json", json{{"name", "Cube"},
                                     {"components",
                                      {{{"type", "BoxCollider2D"}, {"fields", {{"isTrigger", true}, {"size", {1, 1}}}}},
                                       {{"type", "CollCube"}}}}}
                                    .dump());
    manifest.push_back({{"address", "Cube"}, {"file", "Cube.prefab.json"}, {"type", "template"}});
    if (withPlayer) {
      g.Write("Player.prefab.json", json{{"name", "Player"},
                                         {"tag", "Player"},
                                         {"components",
                                          {{{"type", "Rigidbody2D"}, {"fields", {{"fixedRotation", true}}}},
                                           {{"type", "BoxCollider2D"}, {"fields", {{"size", {0.8, 1.6}}}}},
                                           {{"type", "PlayerMovement"}}}}}
                                        .dump());
      manifest.push_back({{"address", "Player"}, {"file", "Player.prefab.json"}, {"type", "template"}});
    }
    g.SetManifest(manifest);
    // Static values outlive a Level and would carry over from an earlier test, so they are set
    // before the scene loads.
    PlayerMovement::stableSpeed = 0;
    GameManager::_index = 0;
    SpeedController::Instance()->SetSpeed(10);

    // Runs at each load, after the constructor has returned, hence the copies of points and
    // withPlayer.
    g.AddScene(scene, [this, points, withPlayer](eng::Runtime& rt, eng::Scene&) {
      if (withPlayer) rt.CreateObject("GameManager")->AddComponent<GameManager>();
      rt.CreateObject("zero");
      eng::Object* ui = rt.CreateObject("UIManager");
      ui->AddComponent<UIManager>();
      eng::Object* panel = rt.CreateObject("Collections", ui);
      panel->AddComponent<CollectionDisplay>();
      rt.CreateObject("Value", panel)->AddComponent<eng::Text>();
      auto* cm = rt.CreateObject("Collect")->AddComponent<CollectManager>();
      std::string err;
      cm->collection = g.catalogue().LoadNow<eng::Prefab>("Cube", err);
      cm->collectionConfig = g.catalogue().LoadNow<CollectionConfig>("Counts", err);
      // Without this a reload would append to the pointers of the previous load.
      pts.clear();
      for (int i = 0; i < points; ++i) {
        eng::Object* p = rt.CreateObject("P" + std::to_string(i));
        // Points stand at x = 6, 10, 14 and so on; items are 1 wide, so neighbours do not overlap.
        p->transform().SetPosition({6.0f + 4 * i, 2.5f, 0});
        pts.push_back(p->AddComponent<CollectionPoint>());
      }
    });
    g.AddScene("Other", [](eng::Runtime& rt, eng::Scene&) { rt.CreateObject("zero"); });
  }
  void Load(const std::string& scene = "L_1") { g.rt.scenes().LoadSceneNow(scene); }
  // Spawns with the run's generator at seed m: its next draw seeds the spawn routine.
  void SpownWithRunSeed(int m) {
    // Seed right before the spawn: a draw in between would hand the routine a different seed from
    // the one SeedFor tested.
    g.rt.random().InitState(static_cast<uint32_t>(m));
    cm().SpownCollections();
  }
  CollectManager& cm() { return *CollectManager::Instance(); }
  // Loading the level registers no points, so a test must call this before spawning. The order of
  // registration is the order in which points are tried.
  void RegisterAll() {
    for (auto* p : pts) cm().Regest(p);
  }
  // An item becomes a child of its point, and points start without children, so a child means the
  // point was filled.
  std::vector<bool> Filled() {
    std::vector<bool> out;
    for (auto* p : pts) out.push_back(p->object().childCount() > 0);
    return out;
  }
  // Finds the panel while it is inactive too, which the check after Clear relies on.
  eng::Object* panel() { return g.rt.Find("UIManager/Collections"); }
};

TEST(SpawnFactor, PassRuleIsResidueFiftyAndAbove) {
  // 49 and 50 lie on either side of the limit; 0 and 99 are the ends of the residue range.
  struct Case {
    int residue;
    bool passes;
  } cases[] = {{0, false}, {49, false}, {50, true}, {99, true}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.residue);
    const int seed = SeedFor([&](int, int r) { return r == c.residue; }, 1);
    ASSERT_GE(seed, 0);
    Level lv(1, 1);
    lv.Load();
    lv.RegisterAll();
    lv.SpownWithRunSeed(seed);
    lv.g.rt.Frame(1.0 / 60);  // one pass, at the end of the frame
    EXPECT_EQ(lv.Filled(), std::vector<bool>{c.passes});
    EXPECT_EQ(lv.g.rt.log().Count("生成收集品"), c.passes ? 1u : 0u);
  }
}

TEST(SpawnFactor, PointsAreTriedInRegistrationOrder) {
  // every draw of the first pass passes: the first three registered points get the items
  const int seed = SeedFor([](int, int r) { return r >= 50; }, 5);
  ASSERT_GE(seed, 0);
  Level lv(5, 3);
  lv.Load();
  EXPECT_EQ(lv.g.rt.log().Count("清除收集物生成点"), 0u);
  lv.RegisterAll();
  EXPECT_EQ(lv.g.rt.log().Count("注册收集物生成点"), 5u);
  lv.SpownWithRunSeed(seed);
  EXPECT_EQ(lv.Filled(), (std::vector<bool>{false, false, false, false, false}));  // no item before the frame ends
  lv.g.rt.RunFrames(10);
  EXPECT_EQ(lv.Filled(), (std::vector<bool>{true, true, true, false, false}));
  // the item sits at the template's offset from its point
  EXPECT_EQ(lv.pts[0]->object().GetChild(0)->transform().position(), (eng::Vec3{6, 2.5f, 0}));
  EXPECT_EQ(lv.pts[0]->object().GetChild(0)->name(), "Cube");
}

TEST(SpawnFactor, EndsWhenThePointsRunOut) {
  // Five items are asked of three points, so the routine has to stop for lack of points, not
  // because the count is reached.
  Level lv(3, 5);
  lv.Load();
  lv.RegisterAll();
  lv.SpownWithRunSeed(123);
  // A point refused in one pass gets another try in a later one. At even odds per try, 300 frames
  // are ample for three points.
  lv.g.rt.RunFrames(300);
  EXPECT_EQ(lv.Filled(), (std::vector<bool>{true, true, true}));
  for (auto* p : lv.pts) EXPECT_EQ(p->object().childCount(), 1u);  // one item per point
  EXPECT_EQ(lv.g.rt.log().Count("生成收集品"), 3u);
}

TEST(CollectManager, SpawnStartResetsTheCountAndShowsThePanel) {
  struct Case {
    const char* scene;
    int count;
  } cases[] = {{"L_1", 0}, {"L_3", 4}};  // nothing asked; level missing from the counts
  for (auto& c : cases) {
    SCOPED_TRACE(c.scene);
    Level lv(2, c.count, false, c.scene);
    lv.Load(c.scene);
    lv.RegisterAll();
    lv.cm().Clear();
    EXPECT_TRUE(lv.cm().points.empty());
    ASSERT_TRUE(lv.panel());
    EXPECT_FALSE(lv.panel()->activeSelf());
    EXPECT_EQ(lv.g.rt.log().Count("清除收集物生成点"), 1u);
    // Clear emptied the list. Without points no item could appear anyway, and the final check
    // would say nothing about the level's count.
    lv.RegisterAll();
    lv.cm().curCount = 7;
    int raised = 0;
    lv.cm().AddUpdateValue([&] { ++raised; });
    // Subscribing has already called the handler once; start again from 0 so that only the spawn
    // is counted.
    raised = 0;
    lv.cm().SpownCollections();
    EXPECT_EQ(lv.cm().CurCount(), 0);
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(lv.panel()->activeSelf());
    lv.g.rt.RunFrames(30);
    EXPECT_EQ(lv.g.rt.log().Count("生成收集品"), 0u);
  }
}

TEST(CollectManager, SettleAddsOnlyWhatExceedsTheLevelsCount) {
  struct Case {
    const char* scene;
    int cur;
    // The surplus is the current count less the level's count, but at least 0: 4 - 3 gives 1, and
    // 0 - 3 gives 0. L_3 has no entry and counts as 0, so its 2 are added in full.
    int added;
  } cases[] = {{"L_1", 4, 1}, {"L_1", 3, 0}, {"L_1", 0, 0}, {"L_3", 2, 2}};
  for (auto& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + " " + std::to_string(c.cur));
    Level lv(0, 3, false, c.scene);
    lv.Load(c.scene);
    // The total starts from saved data, so the test compares with the value before and not with 0.
    const int before = lv.cm().CollectedCount();
    lv.cm().curCount = c.cur;
    lv.cm().Settle();
    EXPECT_EQ(lv.cm().CollectedCount(), before + c.added);
  }
}

TEST(CollectManager, UpdateValueCallsEveryHandlerOnSubscribeAndAfterSceneLoads) {
  Level lv(0, 0);
  lv.Load();
  std::vector<std::string> calls;
  const int a = lv.cm().AddUpdateValue([&] { calls.push_back("a"); });
  EXPECT_EQ(calls, std::vector<std::string>{"a"});
  calls.clear();
  // A new subscription raises the event for the earlier handlers as well, in order of
  // subscription.
  const int b = lv.cm().AddUpdateValue([&] { calls.push_back("b"); });
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
  calls.clear();
  // This scene has no collect manager, so the calls show that the first one lives on and raises
  // the event after the load.
  lv.g.rt.scenes().LoadSceneNow("Other");
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
  calls.clear();
  lv.cm().Collect();
  EXPECT_EQ(lv.cm().CurCount(), 1);
  EXPECT_EQ(calls.size(), 2u);
  calls.clear();
  // Removing a handler also raises the event, but only for those left: b is called here, and
  // nobody once b goes too.
  lv.cm().RemoveUpdateValue(a);
  EXPECT_EQ(calls, std::vector<std::string>{"b"});
  calls.clear();
  lv.cm().RemoveUpdateValue(b);
  EXPECT_TRUE(calls.empty());
}

TEST(CollectManager, StartsFromTheSavedTotalAndSurvivesSceneLoads) {
  Level lv(0, 0);
  PlayerData::TempData().TotalCollections = 6;
  lv.Load();
  CollectManager* first = &lv.cm();
  EXPECT_EQ(first->CollectedCount(), 6);
  lv.g.rt.scenes().LoadSceneNow("L_1");  // holds another copy, which removes itself
  // The copy's removal takes effect during a frame, so run one before counting managers.
  lv.g.rt.RunFrames(1);
  EXPECT_EQ(&lv.cm(), first);
  EXPECT_EQ(lv.g.rt.FindObjectsOfType<CollectManager>(true).size(), 1u);
}

TEST(CollCube, TouchingTwiceCountsTwiceAndTheDisplayFollowsTheJumps) {
  const int seed = SeedFor([](int, int r) { return r >= 50; }, 1);
  Level lv(1, 1, true);
  lv.Load();
  GameManager* gm = GameManager::Instance();
  PlayerMovement* p = gm->Player();
  ASSERT_TRUE(p);
  lv.RegisterAll();
  lv.SpownWithRunSeed(seed);
  lv.g.rt.RunFrames(2);
  ASSERT_EQ(lv.Filled(), std::vector<bool>{true});
  auto* value = lv.g.rt.Find("UIManager/Collections/Value")->GetComponent<eng::Text>();

  // an untagged body in the trigger is ignored
  eng::Object* rock = lv.g.rt.CreateObject("Rock");
  rock->transform().SetPosition({6, 2.5f, 0});
  // Without gravity the rock stays inside the trigger, so the missing tag alone explains the count
  // of 0.
  rock->AddComponent<eng::Rigidbody2D>()->gravityScale = 0;
  rock->AddComponent<eng::BoxCollider2D>();
  lv.g.rt.RunFrames(5);
  EXPECT_EQ(lv.cm().CurCount(), 0);
  // The rock's collider is solid and would stand in the character's way.
  lv.g.rt.Destroy(rock);

  gm->InitMap();  // release the character: it runs right through the item at 10 units/s
  lv.g.rt.RunFrames(60);
  EXPECT_GT(p->transform().position().x, 7);
  // The overlap lasts 1.8 units, the item's width of 1 plus the character's 0.8, yet counts once:
  // entering matters, not staying.
  EXPECT_EQ(lv.cm().CurCount(), 1);
  EXPECT_EQ(p->DoubleJumpTimes(), 1);
  EXPECT_EQ(value->text(), "1");

  // back before the item (still there: no collect animation removes it) and through again
  p->transform().SetPosition({0.5f, 2.5f, 0});
  // At x = 0.5 the character's right edge is at 0.9, clear of the item's left edge at 5.5, so the
  // trigger is entered anew.
  lv.g.rt.RunFrames(60);
  EXPECT_EQ(lv.cm().CurCount(), 2);
  EXPECT_EQ(p->DoubleJumpTimes(), 2);
  EXPECT_EQ(value->text(), "2");
  EXPECT_EQ(lv.g.rt.log().Count("get one point"), 2u);

  // the end of the collect animation removes the item
  eng::Object* item = lv.pts[0]->object().GetChild(0);
  // The handle turns false once the item is destroyed; the raw pointer could not show that.
  eng::Handle<eng::Object> h(item);
  item->GetComponent<CollCube>()->Finish();
  lv.g.rt.RunFrames(1);
  EXPECT_FALSE(h);
}

}  // namespace
