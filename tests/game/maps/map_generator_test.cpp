/*
 * Lays out levels with MapGenerator and checks the row of link rooms and modules, the seeded
 * order, the revival point, the registered collection points and the choice of a link room by its
 * name. Level writes the templates and registers the scenes; Start loads "L_1", sets the seed and
 * runs frames until the map is ready. Tests then read the children of the map object and the
 * generator's static lists. Those statics outlive a scene and a runtime, which is why Level resets
 * them before anything is loaded.
 */
#include "game/maps/map_generator.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <numeric>
#include <thread>

#include "engine/core/object_template.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "game/collect/collect_manager.hpp"
#include "game/collect/collection_point.hpp"
#include "game/flow/player_data.hpp"
#include "game/maps/link_room_name.hpp"
#include "game/maps/map_moduel.hpp"
#include "tests/game/maps/level_world.hpp"

namespace dichroma {
// Forwards to the generator's own Shuffle. It lives in namespace dichroma and not in the unnamed
// one below, so that the class can name it as a friend.
struct MapGeneratorTestAccess {
  template <class T>
  static void Shuffle(MapGenerator& g, std::vector<T>& v) {
    g.Shuffle(v);
  }
};
}  // namespace dichroma

namespace {

using namespace dichroma;
using maps_test::Content;

// Not 0, so a layout that ignored the position of "zero" would miss the expected places.
constexpr float kX0 = 7;  // x of "zero"
constexpr float kL = 20;  // link length, from the name "link-10-20"
constexpr float kR = 50;  // module length

// A runtime with content for one generated level. gen and gm are null until Start has run, so the
// helpers below that use them must come after it.
struct Level {
  test::GameRuntime g;
  Content content{g};
  MapGenerator* gen = nullptr;
  GameManager* gm = nullptr;

  // n modules M0..M(n-1) for "L_1" (delivered in that order), link rooms for 8 and 10.
  explicit Level(int n, int points = 0, float speed = 10) {
    content.Player();
    // Two rooms on offer make the choice visible: at speed 10 the row must use "link-10-20" and
    // its length 20, not 25.
    content.Template(maps_test::LinkTemplate("link-8-25"), {"link"});
    content.Template(maps_test::LinkTemplate("link-10-20"), {"link"});
    for (int i = 0; i < n; ++i)
      content.Template(maps_test::ModuleTemplate("M" + std::to_string(i), points), {"L_1", "Maps"});
    // Carries "Maps" but belongs to "L_2". If modules were picked by "Maps" alone, it would turn
    // up in the row and break the child counts.
    content.Template(maps_test::ModuleTemplate("Other"), {"L_2", "Maps"});
    content.Apply();
    maps_test::ResetProcessState(speed);
    g.AddScene("L_1", [](eng::Runtime& rt, eng::Scene&) {
      rt.CreateObject("GameManager")->AddComponent<GameManager>();
      rt.CreateObject("zero")->transform().SetPosition({kX0, 3, 0});
      rt.CreateObject("Map")->AddComponent<MapGenerator>();
    });
    // Has a "zero" but no generator, for the revival point in a scene that was not generated.
    g.AddScene("Plain", [](eng::Runtime& rt, eng::Scene&) {
      rt.CreateObject("zero")->transform().SetPosition({3, 1, 0});
    });
  }
  // Loads L_1 with the seed and runs frames until the map is laid out.
  bool Start(int seed = 0) {
    g.rt.scenes().LoadSceneNow("L_1");
    gen = g.rt.FindObjectOfType<MapGenerator>();
    gm = GameManager::Instance();
    // Set after the load, which creates this GameManager, and before the first frame, because the
    // layout made during those frames takes its order from the seed.
    gm->CurrentSeed = seed;
    // Gives up after 3000 frames, so a map that never gets ready makes Start return false and
    // fails the caller's assertion.
    for (int i = 0; i < 3000 && !gm->mapReady; ++i) {
      g.rt.Frame(1.0 / 60);
      if (!gm->mapReady) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return gm->mapReady;
  }
  eng::Object& map() { return gen->object(); }
  float X(size_t i) { return map().GetChild(i)->transform().position().x; }
  // Freezes the character and puts it at x.
  void PutPlayerAt(float x) {
    PlayerMovement* p = gm->Player();
    // The body is dynamic and runs by itself once the map is ready. Made static, it stays at x
    // through the frames that follow.
    p->Rb()->SetBodyType(eng::RigidbodyType2D::Static);
    p->transform().SetPosition({x, 0, 0});
  }
};

// Expected row for n modules: names and x of each placed template, and the stretch starts.
struct Row {
  std::vector<float> xs;
  std::vector<float> starts;
};
// Computes the row independently of the generator. A link room stands before modules 0, 2, 4 and
// so on, and one more closes the row. For n = 3: link 7, modules 27 and 77, link 127, module 147,
// closing link 197, with stretch starts 7 and 127. For n = 0 only the closing room at 7 remains
// and there are no starts.
Row ExpectedRow(int n) {
  Row r;
  float x = kX0;
  for (int i = 0; i < n; ++i) {
    if (i % 2 == 0) {
      r.xs.push_back(x);
      r.starts.push_back(x);
      x += kL;
    }
    r.xs.push_back(x);
    x += kR;
  }
  r.xs.push_back(x);
  return r;
}

TEST(MapGenerator, LayoutRowAndStretchStartsForZeroOneThreeFourModules) {
  // Covers the empty map, a single module, and an odd and an even count, since an odd count leaves
  // the last stretch with one module.
  for (int n : {0, 1, 3, 4}) {
    SCOPED_TRACE("n = " + std::to_string(n));
    Level lv(n);
    ASSERT_TRUE(lv.Start(123));
    const Row want = ExpectedRow(n);
    ASSERT_EQ(lv.map().childCount(), want.xs.size());
    for (size_t i = 0; i < want.xs.size(); ++i) {
      EXPECT_FLOAT_EQ(lv.X(i), want.xs[i]) << "child " << i;
      // cursor y and z never change
      EXPECT_FLOAT_EQ(lv.map().GetChild(i)->transform().position().y, 3);
    }
    // link rooms at every even pair start and at the end; only the last one's goal is on
    size_t links = 0;
    for (size_t i = 0; i < want.xs.size(); ++i) {
      eng::Object* c = lv.map().GetChild(i);
      if (c->name() != "link-10-20") continue;
      ++links;
      const bool last = i + 1 == want.xs.size();
      EXPECT_EQ(c->FindChild("Goal")->activeSelf(), last) << "link " << i;
    }
    // One room per started pair plus the closing one: n = 3 gives 2 + 1 = 3, n = 4 also 3, and n =
    // 0 gives 1.
    EXPECT_EQ(links, static_cast<size_t>((n + 1) / 2 + 1));
    EXPECT_EQ(MapGenerator::ModulePositions(), want.starts);
    EXPECT_FLOAT_EQ(lv.gen->linkLength, kL);
    // the closing room starts at x0 + ceil(n/2) L + n R
    EXPECT_FLOAT_EQ(want.xs.back(), kX0 + ((n + 1) / 2) * kL + n * kR);
    // the character is released once the map is ready
    EXPECT_EQ(lv.gm->Player()->Rb()->bodyType, eng::RigidbodyType2D::Dynamic);
  }
}

// Reads the order from the placed objects themselves: module names start with "M", link room names
// do not. This makes it a check on the list that MapGenerator::ModuleOrder returns.
std::vector<std::string> ModuleOrder(Level& lv) {
  std::vector<std::string> out;
  for (auto& n : maps_test::ChildNames(lv.map()))
    if (n[0] == 'M') out.push_back(n);
  return out;
}

TEST(MapGenerator, SeededOrderKeepsLastDeliveredModuleLastAndRepeats) {
  std::vector<std::string> first;
  bool anyReordered = false;
  for (int seed : {0, 1, 77, 500, 999}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::vector<std::string> a, b;
    {
      // The scopes end one Level before the next begins, so the two runs share no runtime and both
      // start from reset state.
      Level lv(5);
      ASSERT_TRUE(lv.Start(seed));
      a = ModuleOrder(lv);
    }
    {
      Level lv(5);
      ASSERT_TRUE(lv.Start(seed));
      b = ModuleOrder(lv);
    }
    ASSERT_EQ(a.size(), 5u);
    EXPECT_EQ(a, b);  // same seed, same delivered order: same layout
    EXPECT_EQ(a.back(), "M4");
    std::vector<std::string> sorted = a;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"M0", "M1", "M2", "M3", "M4"}));
    // Four movable modules have 24 orders, and one of them is the delivered order, so a single
    // seed may rightly change nothing. Only a shuffle that leaves the order alone for all five
    // seeds fails.
    if (a != sorted) anyReordered = true;
  }
  EXPECT_TRUE(anyReordered) << "no seed changed the order";
}

TEST(MapGenerator, ShuffleLeavesShortArraysAndTheLastElementInPlace) {
  // No modules are needed; the level only supplies a live generator and the GameManager whose seed
  // Shuffle uses.
  Level lv(0);
  ASSERT_TRUE(lv.Start());
  for (int seed : {0, 5, 321, 998}) {
    lv.gm->CurrentSeed = seed;
    std::vector<int> empty, one{42}, two{1, 2};
    MapGeneratorTestAccess::Shuffle(*lv.gen, empty);
    MapGeneratorTestAccess::Shuffle(*lv.gen, one);
    MapGeneratorTestAccess::Shuffle(*lv.gen, two);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(one, std::vector<int>{42});
    EXPECT_EQ(two, (std::vector<int>{1, 2}));  // only the first may move, and it has no partner
    std::vector<int> six{0, 1, 2, 3, 4, 5};
    MapGeneratorTestAccess::Shuffle(*lv.gen, six);
    EXPECT_EQ(six.back(), 5);
  }
}

// Laid out with n modules, the first n - 1 take each of their (n - 1)! orders about
// equally often over many seeds, and the last delivered module stays last.
TEST(MapGenerator, LayoutOrderIsUniformOverTheOrdersOfAllButTheLast) {
  for (int n : {3, 4, 5}) {
    SCOPED_TRACE("n = " + std::to_string(n));
    Level lv(n);
    ASSERT_TRUE(lv.Start(0));
    // Start has already shuffled grids, so sorting by name restores the delivered order. Plain
    // text order is enough while the numbers have one digit.
    auto delivered = lv.gen->grids;  // back to the catalogue's order M0 .. M(n-1)
    std::sort(delivered.begin(), delivered.end(), [](auto& x, auto& y) { return x->root.name < y->root.name; });
    // (n - 1)! orders, as the last module never moves: 2, 6 and 24 for n = 3, 4 and 5, hence 200,
    // 600 and 2400 seeds.
    int orders = 1;
    for (int k = 2; k < n; ++k) orders *= k;
    const int seeds = 100 * orders;
    std::map<std::vector<std::string>, int> seen;
    // The seeds are fixed and a seed repeats its order, so the counts come out the same on each
    // run and the tolerance below cannot fail by chance.
    for (int seed = 0; seed < seeds; ++seed) {
      // Restored each round; otherwise a shuffle would start from the previous round's order and
      // the counts would no longer belong to single seeds.
      lv.gen->grids = delivered;
      lv.gm->CurrentSeed = seed * 7919;  // spread like drawn seeds
      lv.gen->RoomRandomGenerate();
      const std::vector<std::string> order = MapGenerator::ModuleOrder();
      ASSERT_EQ(order.size(), static_cast<size_t>(n));
      ASSERT_EQ(order.back(), "M" + std::to_string(n - 1));
      ++seen[order];
      // Walks a copy of the child list while the objects are destroyed. Without this clearing, up
      // to 2400 rows would pile up under the map object.
      const std::vector<eng::Object*> laid = lv.map().children();
      for (eng::Object* c : laid) lv.g.rt.Destroy(c);
      lv.g.rt.Frame(1.0 / 60);
    }
    ASSERT_EQ(static_cast<int>(seen.size()), orders) << "an order never appears";
    for (auto& [order, count] : seen)  // 100 expected; five standard deviations either side
      EXPECT_NEAR(count, 100, 50) << order[0] << " " << order[1];
  }
}

TEST(MapGenerator, RunSummaryNamesTheLaidModulesInRowOrder) {
  {
    Level lv(4);
    ASSERT_TRUE(lv.Start(4242));
    ASSERT_EQ(ModuleOrder(lv).size(), 4u);
    // The static list must agree with what really stands under the map object.
    EXPECT_EQ(MapGenerator::ModuleOrder(), ModuleOrder(lv));
  }
  // a new layout starts a new list
  Level other(1);
  ASSERT_TRUE(other.Start(1));
  EXPECT_EQ(MapGenerator::ModuleOrder(), std::vector<std::string>{"M0"});
}

// The final level's goal and the boy stand on "mapEnd": whatever the count of modules,
// it ends up at the start of the closing link room, its own y kept.
TEST(MapGenerator, MapEndMovesToTheClosingLinkRoomForAnyModuleCount) {
  for (int n : {1, 3, 4, 7}) {
    SCOPED_TRACE("n = " + std::to_string(n));
    Level lv(n);
    // Registers "L_1" again after the constructor did, so that Start loads this variant with a
    // "MapEnd" object.
    lv.g.AddScene("L_1", [](eng::Runtime& rt, eng::Scene&) {
      rt.CreateObject("GameManager")->AddComponent<GameManager>();
      rt.CreateObject("zero")->transform().SetPosition({kX0, 3, 0});
      eng::Object* end = rt.CreateObject("MapEnd");
      // The closing rooms for 1, 3, 4 and 7 modules start at 77, 197, 247 and 437. None is 210, so
      // an object that was not moved fails for each count.
      end->transform().SetPosition({210, -1, 0});
      rt.CreateObject("Map")->AddComponent<MapGenerator>()->mapEnd = eng::Handle<eng::Object>(end);
    });
    ASSERT_TRUE(lv.Start(n));
    eng::Object* end = lv.g.rt.Find("MapEnd");
    ASSERT_NE(end, nullptr);
    const float closing = kX0 + ((n + 1) / 2) * kL + n * kR;
    EXPECT_FLOAT_EQ(end->transform().position().x, closing);
    EXPECT_FLOAT_EQ(end->transform().position().y, -1);
    EXPECT_FLOAT_EQ(lv.X(lv.map().childCount() - 1), closing);
  }
}

TEST(MapGenerator, AModuleWithoutMapModuelIsAContentFaultNamingIt) {
  Level lv(2);
  nlohmann::json bare = maps_test::ModuleTemplate("Bare", 1);
  // Without its components the template has no MapModuel, though its collection points are still
  // there.
  bare.erase("components");
  lv.content.Template(bare, {"L_1", "Maps"});
  // The constructor has already applied the manifest, so it must be applied again for "Bare" to be
  // delivered.
  lv.content.Apply();
  ASSERT_TRUE(lv.Start(3));
  EXPECT_EQ(lv.g.rt.contentFaults(), 1);
  EXPECT_NE(lv.g.rt.firstContentFault().find("map module \"Bare\""), std::string::npos) << lv.g.rt.firstContentFault();
  EXPECT_NE(lv.g.rt.firstContentFault().find("components = MapModuel"), std::string::npos);
  EXPECT_EQ(MapGenerator::ModuleOrder().size(), 3u) << "the module is still laid";
}

TEST(MapGenerator, StretchIndexAdvancesOnlyStrictlyPastTheBoundary) {
  Level lv(4);
  ASSERT_TRUE(lv.Start());
  // Start of the second stretch: 7 + 20 + 2 * 50 = 127.
  const float boundary = MapGenerator::ModulePositions().at(1);
  ASSERT_FLOAT_EQ(boundary, kX0 + kL + 2 * kR);
  // standing on the floor of the stretch's link room: "zero" + (0.5, 2.5)
  EXPECT_EQ(MapGenerator::GetRebornPoint(), (eng::Vec3{kX0 + 0.5f, 5.5f, 0}));

  lv.PutPlayerAt(boundary);
  lv.g.rt.RunFrames(3);
  EXPECT_EQ(MapGenerator::currentModuleIndex, 0);

  // The smallest float above 127. Together with the check at 127 itself it pins the comparison to
  // "greater than", with no margin.
  lv.PutPlayerAt(std::nextafter(boundary, INFINITY));
  lv.g.rt.RunFrames(1);
  EXPECT_EQ(MapGenerator::currentModuleIndex, 1);
  EXPECT_EQ(PlayerData::TempData().currentModuel, 1);
  EXPECT_EQ(MapGenerator::GetRebornPoint(), (eng::Vec3{boundary + 0.5f, 5.5f, 0}));

  // never falls back, never passes the last entry
  lv.PutPlayerAt(kX0);
  lv.g.rt.RunFrames(2);
  EXPECT_EQ(MapGenerator::currentModuleIndex, 1);
}

TEST(MapGenerator, RebornPointWithoutStretchesUsesZero) {
  Level lv(0);
  // With no modules the list of stretch starts is empty, so the current index 0 has no entry and
  // the point must come from "zero": 7 + 0.5 and 3 + 2.5.
  ASSERT_TRUE(lv.Start());
  EXPECT_TRUE(MapGenerator::ModulePositions().empty());
  EXPECT_EQ(MapGenerator::GetRebornPoint(), (eng::Vec3{kX0 + 0.5f, 5.5f, 0}));
}

TEST(MapGenerator, RebornPointInASceneWithoutGeneratorUsesZero) {
  Level lv(3);
  ASSERT_TRUE(lv.Start());
  // Makes sure there are old entries left to be misled by. Using them would give x = 7.5, while
  // "zero" of the plain scene gives 3.5.
  ASSERT_EQ(MapGenerator::ModulePositions().size(), 2u);
  lv.g.rt.scenes().LoadSceneNow("Plain");
  // Cleared so that the message looked for below can only come from this call.
  lv.g.rt.log().ClearRecent();
  // the last level's stretch positions are stale here
  EXPECT_EQ(MapGenerator::GetRebornPoint(), (eng::Vec3{3.5f, 3.5f, 0}));
  EXPECT_TRUE(lv.g.rt.log().Contains("revival point: \"zero\""));
}

TEST(MapGenerator, RegistersActiveCollectionPointsInLayoutOrder) {
  Level lv(2, 2);
  ASSERT_TRUE(lv.Start());
  auto& pts = CollectManager::Instance()->points;
  ASSERT_EQ(pts.size(), 4u);  // two per module; the inactive one is skipped
  const auto order = ModuleOrder(lv);
  // Points come module by module in row order, two each: index 3 is i / 2 = 1, the second module,
  // and i % 2 = 1, its "P1".
  for (size_t i = 0; i < pts.size(); ++i) {
    ASSERT_TRUE(pts[i]);
    EXPECT_EQ(pts[i]->object().parent()->name(), order[i / 2]);
    EXPECT_EQ(pts[i]->object().name(), "P" + std::to_string(i % 2));
  }
  EXPECT_EQ(lv.g.rt.log().Count("注册收集物生成点"), 4u);
  auto* mm = lv.map().FindChild(order[0])->GetComponent<MapModuel>();
  EXPECT_EQ(mm->collectables.size(), 2u);
}

TEST(MapGenerator, FractionalSpeedStillLaysOutWithTheNearestRoom) {
  Level lv(1, 0, 9.5f);
  // No room is named for 9.5. The distance to 10 is 0.5 and to 8 it is 1.5, so "link-10-20" is
  // used and the level still gets ready, with a logged message. The three children are link room,
  // module and closing room.
  ASSERT_TRUE(lv.Start());
  EXPECT_EQ(lv.gen->linkRoom->root.name, "link-10-20");
  EXPECT_TRUE(lv.g.rt.log().Contains("no link room for speed 9.5"));
  EXPECT_EQ(lv.map().childCount(), 3u);
}

TEST(LinkRoomName, HyphenNumbersAndSpeedText) {
  struct Case {
    std::string name;
    std::vector<std::string> nums;
  } cases[] = {
      {"link-10-30", {"10", "30"}}, {"a--7", {"", "7"}},          {"room", {}}, {"-", {""}},
      {"L-8x-2", {"8", "2"}},       {"link-7.5-30", {"7", "30"}},
  };
  // Each hyphen opens one entry that takes the digits right after it and may be empty: "a--7"
  // gives "" and "7". Anything else ends the number, so "7.5" is read as "7", and a name without
  // hyphens gives no entries.
  for (auto& c : cases) EXPECT_EQ(HyphenNumbers(c.name), c.nums) << c.name;
  EXPECT_EQ(FormatSpeed(10), "10");
  EXPECT_EQ(FormatSpeed(7.5f), "7.5");
  // 0.1f is not exactly 0.1, so this checks that the text shows no stray digits of the float.
  EXPECT_EQ(FormatSpeed(0.1f), "0.1");
  EXPECT_EQ(FormatSpeed(12.25f), "12.25");
}

// A prefab with nothing but a name, which is enough here because speed and length are both read
// from it.
std::shared_ptr<eng::Prefab> Room(const std::string& name) {
  auto p = std::make_shared<eng::Prefab>();
  p->root.name = name;
  return p;
}

TEST(LinkRoomName, ChoiceByWholeFractionalAndMissingSpeed) {
  // ChooseLinkRoom is not handed a runtime, yet its message ends up in this one's log, so rt has
  // to exist before the calls.
  eng::Runtime rt;
  rt.log().SetQuiet(true);
  // The order counts: "link-10-30" stands before "link-10-99", and the first of two equal matches
  // is expected.
  const std::vector<std::shared_ptr<eng::Prefab>> rooms{Room("link-10-30"), Room("link-1-5"), Room("link-8-25"),
                                                        Room("link-10-99")};
  struct Case {
    float speed;
    const char* room;
    float length;
    bool exact;
  } cases[] = {
      {10, "link-10-30", 30, true},                                     // the first of two matches
      {1, "link-1-5", 5, true},                                         // text match: "1" is not "10"
      {8, "link-8-25", 25, true},     {9.5f, "link-10-30", 30, false},  // never exact; nearest
      {8.6f, "link-8-25", 25, false}, {100, "link-10-30", 30, false},
  };
  // For the inexact cases the nearest number wins: 8.6 is 0.6 from 8 and 1.4 from 10, and 100
  // falls back to 10, the largest on offer.
  for (auto& c : cases) {
    SCOPED_TRACE(c.speed);
    LinkRoomChoice ch = ChooseLinkRoom(rooms, c.speed);
    ASSERT_TRUE(ch.room);
    EXPECT_EQ(ch.room->root.name, c.room);
    EXPECT_FLOAT_EQ(ch.length, c.length);
    EXPECT_EQ(ch.exact, c.exact);
  }
  rt.log().ClearRecent();
  // "link--" holds two empty numbers and "plain" none, so neither has a speed to compare and the
  // returned room is null.
  EXPECT_FALSE(ChooseLinkRoom({Room("link--"), Room("plain")}, 10).room);
  EXPECT_TRUE(rt.log().Contains("no link room for speed 10"));
  // The speed matches but the name has no second number. The room is still returned, so a caller
  // must look at hasLength before using length.
  LinkRoomChoice noLength = ChooseLinkRoom({Room("link-10")}, 10);
  EXPECT_TRUE(noLength.room);
  EXPECT_FALSE(noLength.hasLength);
}

}  // namespace
