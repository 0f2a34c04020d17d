// Scene and template files: a full round trip, and bad files that must be reported with
// the file and the JSON pointer while nothing of them reaches the scene.
#include <thread>

#include "engine/assets/scene_file_loader.hpp"
#include "test_support.hpp"

namespace {

using test::ContentTest;
using test::Marker;
using test::Mover;

// The refs come in two forms: a path from the scene root ("World/Goal") and an id ("other", "p").
// Player stands before both objects it points to, so refs can't be resolved while objects are read
// in order. The scene also uses the short forms, a single number for scale and two numbers for a
// position.
const char* kScene = R"({
  "settings": {"_note": "comments start with an underscore"},
  "objects": [
    {"name": "Player", "id": "p", "tag": "Player", "layer": 3,
     "transform": {"position": [1, 2, 3], "rotation": 90, "scale": 2},
     "components": [{"type": "Mover", "fields": {
        "speed": 4.5, "target": {"ref": "World/Goal"}, "buddy": {"ref": "other"},
        "config": "Cfg", "steps": [1, 2, 3]}}],
     "children": [{"name": "Feet", "active": false,
                   "components": [{"type": "Marker", "enabled": false, "fields": {"label": "feet"}}]}]},
    {"name": "World", "children": [
      {"name": "Goal", "transform": {"position": [10, 0]}},
      {"name": "Other", "id": "other", "components": [{"type": "Mover", "fields": {"target": {"ref": "p"}}}]}]}
  ]})";

// Adds one JSON asset at address "Cfg" to the shared fixture, because the Mover in kScene names it
// in its "config" field and would otherwise fail to load.
class SceneFiles : public ContentTest {
 protected:
  void SetUp() override {
    // The base must run first: it creates the runtime and the catalogue that Write and Manifest
    // use.
    ContentTest::SetUp();
    Write("cfg.json", R"({"gravity": -9.8})");
    Manifest({{{"address", "Cfg"}, {"file", "cfg.json"}, {"type", "json"}}});
  }
};

// Loads kScene from disk and compares the live objects with the text: hierarchy, transforms,
// component fields, refs in both directions and the shared asset.
TEST_F(SceneFiles, RoundTripBuildsNestedObjectsWithRefsAndAssets) {
  const std::string path = Write("scenes/L_1.scene", kScene);
  rt->scenes().SetBuildList({{"L_1", path}});
  // LoadSceneNow takes the build list name, not the path, so the list has to be set before it.
  ASSERT_TRUE(rt->scenes().LoadSceneNow("L_1")) << LogText();

  eng::Object* player = rt->Find("Player");
  eng::Object* goal = rt->Find("World/Goal");
  eng::Object* other = rt->Find("World/Other");
  // The lines below dereference these three pointers, so the test has to stop here if one is null.
  ASSERT_TRUE(player && goal && other);
  EXPECT_EQ(player->tag(), "Player");
  EXPECT_EQ(player->layer(), 3);
  EXPECT_EQ(player->transform().localPosition(), eng::Vec3(1, 2, 3));
  EXPECT_FLOAT_EQ(player->transform().localRotation(), 90);
  // A single number scales all three axes: 2 becomes (2, 2, 2).
  EXPECT_EQ(player->transform().localScale(), eng::Vec3(2, 2, 2));
  // A position of two numbers leaves z at 0.
  EXPECT_EQ(goal->transform().localPosition(), eng::Vec3(10, 0, 0));

  auto* mover = player->GetComponent<Mover>();
  ASSERT_TRUE(mover);
  EXPECT_FLOAT_EQ(mover->speed, 4.5f);
  EXPECT_EQ(mover->target.Get(), goal);
  // "buddy" is a handle to a Mover, so a ref that names an object yields the Mover on that object.
  // "target" is a handle to an object, and the same kind of ref yields the object itself.
  EXPECT_EQ(mover->buddy.Get(), other->GetComponent<Mover>());
  EXPECT_EQ(other->GetComponent<Mover>()->target.Get(), player);
  EXPECT_EQ(mover->steps, (std::vector<int>{1, 2, 3}));
  ASSERT_TRUE(mover->config);
  EXPECT_EQ(mover->config->value["gravity"], -9.8);
  std::string err;
  // This compares the two pointers, not the JSON in them, so a second copy with equal content
  // would fail.
  EXPECT_EQ(mover->config, catalogue->LoadNow("Cfg", err)) << "the scene and the catalogue share one cached asset";

  eng::Object* feet = player->FindChild("Feet");
  ASSERT_TRUE(feet);
  EXPECT_FALSE(feet->activeSelf());
  ASSERT_TRUE(feet->GetComponent<Marker>());
  EXPECT_FALSE(feet->GetComponent<Marker>()->enabled());
  EXPECT_EQ(feet->GetComponent<Marker>()->label, "feet");
  // Two Movers exist, on Player and on Other. The Marker on Feet doesn't touch this counter, and
  // SetUp set it to 0 before the load.
  EXPECT_EQ(Mover::awakes, 2);
}

// One row of the table below. For a fault in the content, "expected" starts with the JSON pointer;
// for text that can't be parsed or read there is no pointer, and it starts with the message.
struct BadFile {
  const char* what;
  const char* text;      // nullptr: the file does not exist
  const char* expected;  // fragment after "<file>: "
};

class BadSceneFiles : public SceneFiles, public ::testing::WithParamInterface<BadFile> {};

// Every case has a valid Mover before the fault, so a half-loaded file would show.
const char* kValidFirst = R"({"name": "First", "components": [{"type": "Mover", "fields": {"speed": 1}}]})";

// Puts the given object after kValidFirst, at index 1, which is why the pointers expected for
// these cases start with /objects/1.
std::string WithSecond(const std::string& second) {
  return std::string(R"({"objects": [)") + kValidFirst + ", " + second + "]}";
}

TEST_P(BadSceneFiles, AreReportedWithFileAndPointerAndLeaveTheSceneAlone) {
  const BadFile& c = GetParam();
  // Made before the load, so that a loader which cleared the running scene before it had checked
  // the new file would be caught.
  rt->CreateObject("Keep");
  const std::string path = eng::files::Join(rt->dataDir(), "bad.scene");
  // For the missing file case nothing is written, yet the path still goes into the build list.
  if (c.text) Write("bad.scene", c.text);
  rt->scenes().SetBuildList({{"Bad", path}});

  EXPECT_FALSE(rt->scenes().LoadSceneNow("Bad"));
  EXPECT_TRUE(LogHas(path + ": " + c.expected)) << c.what << "\nlog:\n" << LogText();
  EXPECT_TRUE(rt->Find("Keep")) << "the running scene stays";
  EXPECT_FALSE(rt->Find("First")) << "nothing of a bad file is made";
  // Find would miss an object that was made and then removed again. This counter is not lowered
  // when a component goes away, so it would still show an Awake that had run.
  EXPECT_EQ(Mover::awakes, 0);
}

// The rows below keep only c_str() pointers, so these strings need static storage; temporaries
// would be gone before the tests run. Here the first component is valid, so the fault is at
// /components/1.
const std::string kUnknownComponent =
    WithSecond(R"({"name": "B", "components": [{"type": "Mover"}, {"type": "Mystery"}]})");
const std::string kUnknownField =
    WithSecond(R"({"name": "B", "components": [{"type": "Mover", "fields": {"sped": 1}}]})");
const std::string kWrongType =
    WithSecond(R"({"name": "B", "components": [{"type": "Mover", "fields": {"speed": "fast"}}]})");
// The first element is a valid integer, so the pointer has to go down to index 1 of the list and
// not stop at the field.
const std::string kWrongInList =
    WithSecond(R"({"name": "B", "components": [{"type": "Mover", "fields": {"steps": [1, "two"]}}]})");
const std::string kDangling =
    WithSecond(R"({"name": "B", "components": [{"type": "Mover", "fields": {"target": {"ref": "Nowhere/Else"}}}]})");
// "C" exists, so the ref itself resolves, but it has no Mover for the handle to take. The error
// belongs to the field in B that asked for it, not to C.
const std::string kMissingComponent =
    WithSecond(R"({"name": "B", "components": [{"type": "Mover", "fields": {"buddy": {"ref": "C"}}}]}, {"name": "C"})");
// The parent takes "x" first, so the second use, on the child, is the one reported. The two
// objects sit at different depths, which shows that ids share one space across the hierarchy.
const std::string kDuplicateId = WithSecond(R"({"name": "B", "id": "x", "children": [{"name": "C", "id": "x"}]})");
const std::string kMissingAsset =
    WithSecond(R"({"name": "B", "components": [{"type": "Mover", "fields": {"config": "NoSuchAsset"}}]})");
const std::string kBadTransform = WithSecond(R"({"name": "B", "transform": {"position": "here"}})");
// 1e39 is a JSON number but infinity as a float
const std::string kInfinitePosition = WithSecond(R"({"name": "B", "transform": {"position": [1e39, 0]}})");
// The same limit as for positions, here for a component field declared as float.
const std::string kHugeField =
    WithSecond(R"({"name": "B", "components": [{"type": "Mover", "fields": {"speed": 1e39}}]})");
// Tests the negative side of the range, and a single number where the position case has a list.
const std::string kHugeRotation = WithSecond(R"({"name": "B", "transform": {"rotation": -1e300}})");

INSTANTIATE_TEST_SUITE_P(
    Cases, BadSceneFiles,
    ::testing::Values(
        BadFile{"unknown component", kUnknownComponent.c_str(),
                "/objects/1/components/1/type: unknown component class \"Mystery\""},
        BadFile{"unknown field", kUnknownField.c_str(), "/objects/1/components/0/fields/sped: unknown field"},
        BadFile{"wrong type", kWrongType.c_str(),
                "/objects/1/components/0/fields/speed: expected a number, got string"},
        BadFile{"wrong type in a list", kWrongInList.c_str(),
                "/objects/1/components/0/fields/steps/1: expected an integer"},
        BadFile{"dangling reference", kDangling.c_str(), "/objects/1/components/0/fields/target: dangling reference"},
        BadFile{"ref without the wanted component", kMissingComponent.c_str(),
                "/objects/1/components/0/fields/buddy: object \"C\" has no component"},
        BadFile{"duplicate id", kDuplicateId.c_str(), "/objects/1/children/0/id: id \"x\" is already used"},
        BadFile{"missing asset", kMissingAsset.c_str(),
                "/objects/1/components/0/fields/config: no asset at address \"NoSuchAsset\""},
        BadFile{"bad transform", kBadTransform.c_str(), "/objects/1/transform/position: expected [x, y]"},
        BadFile{"infinite position", kInfinitePosition.c_str(), "/objects/1/transform/position: /0: 1e+39 is outside"},
        BadFile{"huge field", kHugeField.c_str(), "/objects/1/components/0/fields/speed: 1e+39 is outside"},
        BadFile{"huge rotation", kHugeRotation.c_str(), "/objects/1/transform/rotation: -1e+300 is outside"},
        BadFile{"bad JSON", R"({"objects": [{"name": }]})", "bad JSON at line 1, column 23"},
        BadFile{"truncated file", "{\"objects\": [\n  {\"name\": \"First\"", "bad JSON at line 2"},
        BadFile{"missing file", nullptr, "cannot read the file"}));

// A setting with no handler must not stop a scene from loading, but it must leave a warning that
// points to it. A setting with a handler must get there with the scene and its value.
TEST_F(SceneFiles, UnknownSettingIsOnlyAWarningAndKnownOnesReachTheirHandler) {
  std::string seen;
  // The handler writes to a local of this test, so it has to be registered before the load that
  // calls it.
  eng::SceneFileLoader::OnSetting("background", [&seen](eng::Runtime&, eng::Scene& s, const nlohmann::json& v) {
    seen = s.name() + "=" + v.get<std::string>();
    return std::string();
  });
  const std::string path = Write("s.scene", R"({"settings": {"background": "#203040", "fog": 1}, "objects": []})");
  rt->scenes().SetBuildList({{"S", path}});
  ASSERT_TRUE(rt->scenes().LoadSceneNow("S"));
  // The name is "S" from the build list, not the file's "s", and the value arrives unchanged.
  EXPECT_EQ(seen, "S=#203040");
  EXPECT_TRUE(LogHas(path + ": /settings/fog: no module handles this setting"));
}

}  // namespace

namespace {

// A scene places copies of a template: each copy keeps refs to its own objects, takes the
// instance's name, transform and overrides, and may add components and children.
TEST_F(SceneFiles, TemplateInstancesAreCopiesWithTheirOwnRefsAndOverrides) {
  // The template's Mover refers to a child by path and to its own root by id. Both instances carry
  // the id "coin" inside them, and the scene still loads, so ids in a template don't count as
  // duplicates between copies.
  Write("coin.prefab.json", R"({"name": "Coin", "id": "coin",
    "components": [{"type": "Mover", "fields": {"speed": 1, "target": {"ref": "Shine"}, "buddy": {"ref": "coin"}}}],
    "children": [{"name": "Shine", "components": [{"type": "Marker", "fields": {"label": "shine"}}]}]})");
  // The list given here holds both addresses, "Cfg" and the new template.
  Manifest({{{"address", "Cfg"}, {"file", "cfg.json"}, {"type", "json"}},
            {{"address", "Coin"}, {"file", "coin.prefab.json"}, {"type", "template"}}});
  // An override key is a component name for the root, or a child path, a colon and a component
  // name for a child, as in "Shine:Marker". The Marker added to CoinB belongs to the scene, so its
  // ref to CoinA is looked up there and not inside the template.
  const std::string path = Write("scenes/L_2.scene", R"({"objects": [
    {"prefab": "Coin", "name": "CoinA", "transform": {"position": [5, 1]}},
    {"prefab": "Coin", "name": "CoinB", "id": "b", "overrides": {"Mover": {"speed": 7}, "Shine:Marker": {"count": 3}},
     "components": [{"type": "Marker", "fields": {"label": "extra", "other": {"ref": "CoinA"}}}],
     "children": [{"name": "Tail"}]}]})");
  rt->scenes().SetBuildList({{"L_2", path}});
  ASSERT_TRUE(rt->scenes().LoadSceneNow("L_2")) << LogText();
  eng::Object* a = rt->Find("CoinA");
  eng::Object* b = rt->Find("CoinB");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->transform().localPosition(), eng::Vec3(5, 1, 0));
  auto* ma = a->GetComponent<Mover>();
  auto* mb = b->GetComponent<Mover>();
  ASSERT_TRUE(ma && mb);
  // CoinA still has the template's speed although CoinB overrides it with 7, so overrides go to
  // the copy and not to the shared template.
  EXPECT_FLOAT_EQ(ma->speed, 1);
  EXPECT_FLOAT_EQ(mb->speed, 7);
  EXPECT_EQ(ma->target.Get(), a->FindChild("Shine"));
  EXPECT_EQ(mb->target.Get(), b->FindChild("Shine"));
  // The id "coin" leads each copy to its own Mover, not to the one in the copy made first.
  EXPECT_EQ(ma->buddy.Get(), ma);
  EXPECT_EQ(mb->buddy.Get(), mb);
  EXPECT_EQ(b->FindChild("Shine")->GetComponent<Marker>()->count, 3);
  // The same check one level down: CoinB sets the count on its Shine to 3, and the Shine of CoinA
  // keeps the default 0.
  EXPECT_EQ(a->FindChild("Shine")->GetComponent<Marker>()->count, 0);
  // The template's root has no Marker, so the one found here is the one the instance added.
  auto* extra = b->GetComponent<Marker>();
  ASSERT_TRUE(extra);
  EXPECT_EQ(extra->other.Get(), a);
  EXPECT_NE(b->FindChild("Tail"), nullptr);
}

TEST_F(SceneFiles, BadTemplateInstancesNameThePointer) {
  Write("coin.prefab.json", R"({"name": "Coin", "components": [{"type": "Mover", "fields": {}}]})");
  Manifest({{{"address", "Coin"}, {"file", "coin.prefab.json"}, {"type", "template"}}});
  // "object" becomes the sole entry of the scene's object list, hence the pointers at /objects/0.
  struct Case {
    const char* object;
    const char* expected;
  };
  // The rows cover an unknown address, an address that isn't a string, an override for a component
  // the root lacks, one for a missing child, and a value of the wrong type. For the last one just
  // the field name is required, not the wording around it.
  for (auto c : {Case{R"({"prefab": "Nope"})", "/objects/0/prefab: no template \"Nope\""},
                 Case{R"({"prefab": 3})", "/objects/0/prefab: expected a template address"},
                 Case{R"({"prefab": "Coin", "overrides": {"Marker": {"count": 1}}})",
                      "/objects/0/overrides/Marker: no component Marker there to override"},
                 Case{R"({"prefab": "Coin", "overrides": {"Gone:Mover": {"speed": 1}}})",
                      "/objects/0/overrides/Gone:Mover: the template has no child \"Gone\""},
                 Case{R"({"prefab": "Coin", "overrides": {"Mover": {"speed": "fast"}}})", "speed"}}) {
    const std::string path = Write("scenes/bad.scene", std::string(R"({"objects": [)") + c.object + "]}");
    rt->scenes().SetBuildList({{"bad", path}});
    // One log serves all passes of the loop. Without this, a message left by an earlier case could
    // satisfy a later one.
    rt->log().ClearRecent();
    EXPECT_FALSE(rt->scenes().LoadSceneNow("bad")) << c.object;
    EXPECT_NE(LogText().find(c.expected), std::string::npos) << c.object << "\n" << LogText();
  }
}

}  // namespace
