// Authored data assets and template files through the catalogue.
#include "test_support.hpp"

namespace {

// TEST_F builds identifiers from the fixture's name, so it can't take the qualified
// test::ContentTest. This class adds nothing of its own.
class ContentTest : public test::ContentTest {};
using test::Mover;
using test::Settings;

TEST_F(ContentTest, DataAssetIsFilledLikeComponentFieldsAndCachedByAddress) {
  Write("GameConfig.json", R"({"type": "Settings", "fields": {"lives": 3, "speeds": [10, 8.5], "title": "x"}})");
  // The part after "data:" is the name under which the class is registered.
  Manifest({{{"address", "GameConfig"}, {"file", "GameConfig.json"}, {"type", "data:Settings"}}});

  std::shared_ptr<Settings> stored;
  auto h = catalogue->LoadAssetAsync<Settings>("GameConfig");
  // Subscribed before the wait, so the callback is in place when the load completes. The copy it
  // keeps must outlive the handle.
  h.Completed += [&stored](const auto& op) { stored = op.Result(); };
  h.WaitForCompletion();
  // Gives the handle up while "stored" still holds the asset; the checks below show that the
  // object stays usable and the handle doesn't.
  h.Release();
  ASSERT_TRUE(stored) << LogText();
  EXPECT_EQ(stored->lives, 3);
  EXPECT_EQ(stored->speeds, (std::vector<float>{10, 8.5f}));
  // No such field is in the file. The AfterLoad hook computes 3 * 2 = 6, so it must run after
  // "lives" has been filled.
  EXPECT_EQ(stored->doubled, 6);
  // The address comes from the manifest row; the file doesn't contain it.
  EXPECT_EQ(stored->address, "GameConfig");
  EXPECT_FALSE(h.IsValid());

  auto again = catalogue->LoadAssetAsync<Settings>("GameConfig");
  again.WaitForCompletion();
  // The pointers are compared, so an equal second copy would fail.
  EXPECT_EQ(again.Result(), stored) << "loaded twice is one object";
}

// The file has no "type" of its own, and the load still gets as far as the misspelled field, so
// the manifest's type is enough to choose the class.
TEST_F(ContentTest, BadDataFileFailsWithPointer) {
  const std::string path = Write("bad.json", R"({"fields": {"lives": 3, "speedz": [1]}})");
  Manifest({{{"address", "Bad"}, {"file", "bad.json"}, {"type", "data:Settings"}}});
  auto h = catalogue->LoadAssetAsync<Settings>("Bad");
  h.WaitForCompletion();
  EXPECT_EQ(h.Status(), eng::AsyncStatus::Failed);
  EXPECT_NE(h.Error().find(path + ": /fields/speedz: unknown field"), std::string::npos) << h.Error();
  EXPECT_FALSE(h.Result());
}

TEST_F(ContentTest, TemplateRefsResolveWithinEachInstance) {
  // "Sprite" is a path below the template's root; "self" an id inside it.
  Write("Player.prefab.json", R"({
    "id": "self", "tag": "Player",
    "components": [{"type": "Mover", "fields": {"target": {"ref": "Sprite"}, "buddy": {"ref": "self"}}}],
    "children": [{"name": "Sprite"}]})");
  Manifest({{{"address", "Player"}, {"file", "Player.prefab.json"}, {"type", "template"}}});

  auto a = catalogue->InstantiateAsync("Player");
  // Both copies are requested before either is waited for, so the two instantiations may share one
  // load of the template.
  auto b = catalogue->InstantiateAsync("Player");
  a.WaitForCompletion();
  b.WaitForCompletion();
  ASSERT_EQ(a.Status(), eng::AsyncStatus::Succeeded) << a.Error();
  ASSERT_TRUE(a.Result() && b.Result());
  EXPECT_EQ(a.Result()->name(), "Player") << "named after the file";
  EXPECT_EQ(a.Result()->parent(), nullptr) << "made at the scene root";
  for (auto* o : {a.Result().Get(), b.Result().Get()}) {
    auto* m = o->GetComponent<Mover>();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->target.Get(), o->FindChild("Sprite"));
    // "self" names the template's root, and the handle wants a Mover, so it must end at the Mover
    // of the same copy.
    EXPECT_EQ(m->buddy.Get(), m);
  }
  // Exactly the two copies are at the root; the load leaves no helper object behind.
  EXPECT_EQ(rt->roots().size(), 2u);
}

// "spawn" holds a template asset, so A needs B loaded and B needs A. Without a cycle check each
// load would wait for the other.
TEST_F(ContentTest, CircularTemplateReferencesFailInsteadOfHanging) {
  Write("a.prefab.json", R"({"components": [{"type": "Mover", "fields": {"spawn": "B"}}]})");
  Write("b.prefab.json", R"({"components": [{"type": "Mover", "fields": {"spawn": "A"}}]})");
  Manifest({{{"address", "A"}, {"file", "a.prefab.json"}, {"type", "template"}},
            {{"address", "B"}, {"file", "b.prefab.json"}, {"type", "template"}}});
  auto h = catalogue->InstantiateAsync("A");
  h.WaitForCompletion();
  EXPECT_EQ(h.Status(), eng::AsyncStatus::Failed);
  EXPECT_NE(h.Error().find("circular reference"), std::string::npos) << h.Error();
  // Failure comes before anything is instantiated.
  EXPECT_TRUE(rt->roots().empty());
}

}  // namespace
