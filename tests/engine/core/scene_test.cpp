/*
 * Small scenes are built in code, loaded through the scene manager and then checked for load
 * timing, object survival, lookups, transform composition and template instantiation. The fixture
 * registers three scenes whose builders create the same tree under a root named after the scene,
 * including one inactive branch for the lookup tests. LoadSceneNow switches at once, while
 * LoadScene takes effect at the end of a frame, so tests run a frame before looking at its result.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/object_template.hpp"
#include "engine/core/registry_fields.hpp"
#include "engine/core/runtime.hpp"

namespace {

struct Marker : eng::Component {
  int value = 0;
};

class Scenes : public ::testing::Test {
 protected:
  void SetUp() override {
    // The position in this list is the build index: Menu is 0, L_1 is 1 and L_2 is 2.
    rt.scenes().SetBuildList({{"Menu", ""}, {"L_1", ""}, {"L_2", ""}});
    // The builder copies the pointer n, which stays valid after the loop because it points to a
    // string literal.
    for (const char* n : {"Menu", "L_1", "L_2"})
      rt.scenes().RegisterBuilder(n, [n](eng::Runtime& r, eng::Scene&) {
        auto* root = r.CreateObject(std::string("root-") + n);
        auto* hidden = r.CreateObject("hidden", root);
        hidden->AddComponent<Marker>()->value = 7;
        hidden->SetActive(false);
        // Nested calls read from the inside out and give root/DialogBox/Name/Text.
        r.CreateObject("Text", r.CreateObject("Name", r.CreateObject("DialogBox", root)));
      });
    rt.log().SetQuiet(true);
  }
  eng::Runtime rt;
};

TEST_F(Scenes, LoadByIndexAndNameIsDeferredToEndOfFrame) {
  ASSERT_TRUE(rt.scenes().LoadSceneNow(0));
  EXPECT_EQ(rt.scenes().activeScene().name(), "Menu");
  EXPECT_EQ(rt.scenes().activeScene().buildIndex(), 0);
  rt.scenes().LoadScene(2);
  EXPECT_EQ(rt.scenes().activeScene().name(), "Menu");
  rt.Frame();
  EXPECT_EQ(rt.scenes().activeScene().name(), "L_2");
  EXPECT_EQ(rt.scenes().activeScene().buildIndex(), 2);
  // Objects of the previous scene are gone once the new one is active.
  EXPECT_EQ(rt.Find("root-Menu"), nullptr);
  rt.scenes().LoadScene("L_1");
  rt.Frame();
  EXPECT_EQ(rt.scenes().activeScene().buildIndex(), 1);
  EXPECT_EQ(rt.scenes().sceneCountInBuildSettings(), 3);
}

TEST_F(Scenes, UnknownSceneIsAnErrorAndChangesNothing) {
  ASSERT_TRUE(rt.scenes().LoadSceneNow("L_1"));
  // Valid indexes are 0 to 2. Both bad requests go to the log and leave the active scene as it
  // was.
  rt.scenes().LoadScene(9);
  rt.scenes().LoadScene("Nope");
  rt.Frame();
  EXPECT_EQ(rt.scenes().activeScene().name(), "L_1");
  EXPECT_TRUE(rt.log().Contains("build index 9"));
  EXPECT_TRUE(rt.log().Contains("'Nope'"));
}

TEST_F(Scenes, SurvivorStaysAcrossLoadsAndHooksRun) {
  rt.scenes().LoadSceneNow("Menu");
  auto* keep = rt.CreateObject("keep");
  auto* child = rt.CreateObject("kid", keep);
  rt.DontDestroyOnLoad(child);  // marks the whole root
  int hooks = 0;
  std::string lastLoaded;
  // Added after Menu was loaded, so the count of 1 covers the L_1 load alone.
  rt.scenes().AddSceneLoaded([&](eng::Scene& s) {
    ++hooks;
    lastLoaded = s.name();
  });
  rt.scenes().LoadScene("L_1");
  rt.Frame();
  EXPECT_EQ(rt.Find("keep"), keep);
  EXPECT_EQ(rt.Find("keep/kid"), child);
  EXPECT_EQ(hooks, 1);
  EXPECT_EQ(lastLoaded, "L_1");
}

TEST_F(Scenes, LookupsIncludingInactive) {
  rt.scenes().LoadSceneNow("L_1");
  // A bare name finds an object below the root, even an inactive one, because Find includes
  // inactive objects unless told otherwise.
  auto* hidden = rt.Find("hidden");
  ASSERT_NE(hidden, nullptr);
  EXPECT_FALSE(hidden->activeInHierarchy());
  EXPECT_EQ(rt.Find("hidden", /*includeInactive=*/false), nullptr);
  EXPECT_EQ(rt.Find("root-L_1/hidden"), hidden);
  auto* root = rt.Find("root-L_1");
  EXPECT_EQ(root->FindChild("hidden"), hidden);
  EXPECT_EQ(root->FindChild("Text"), nullptr);  // direct children only
  auto* text = root->Find("DialogBox/Name/Text");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->name(), "Text");
  // A missing segment in the middle gives null, not the deepest object that matched.
  EXPECT_EQ(root->Find("DialogBox/Nope/Text"), nullptr);
  // component lookups
  EXPECT_EQ(root->GetComponentInChildren<Marker>(), nullptr);  // only on an inactive child
  ASSERT_NE(root->GetComponentInChildren<Marker>(true), nullptr);
  EXPECT_EQ(rt.FindObjectOfType<Marker>(), nullptr);
  auto* m = rt.FindObjectOfType<Marker>(true);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->value, 7);
  EXPECT_EQ(root->GetComponentsInChildren<Marker>(true).size(), 1u);
}

TEST_F(Scenes, TransformsComposeThroughParents) {
  rt.scenes().LoadSceneNow("Menu");
  auto* p = rt.CreateObject("p");
  // The child's local (1, 0) is scaled to (2, 0), turned by 90 degrees to (0, 2) and moved by 10
  // to (10, 2). Its up vector (0, 1) turns to (-1, 0).
  p->transform().SetLocalPosition({10, 0, 0});
  p->transform().SetLocalRotation(90);
  p->transform().SetLocalScale(2);
  auto* c = rt.CreateObject("c", p);
  c->transform().SetLocalPosition({1, 0, 0});
  auto w = c->transform().position();
  EXPECT_NEAR(w.x, 10, 1e-5);
  EXPECT_NEAR(w.y, 2, 1e-5);
  EXPECT_NEAR(c->transform().up().x, -1, 1e-5);
  // reparent keeping the world position
  c->SetParent(nullptr, true);
  EXPECT_NEAR(c->transform().position().y, 2, 1e-5);
  // Without a parent the local position equals the world position. Going back under p undoes move,
  // turn and scale, so (10, 2) becomes (1, 0) again.
  EXPECT_NEAR(c->transform().localPosition().x, 10, 1e-5);
  c->SetParent(p, true);
  EXPECT_NEAR(c->transform().localPosition().x, 1, 1e-5);
}

TEST_F(Scenes, InstantiateTemplateUnderParentAtPosition) {
  struct Holder : eng::Component {
    eng::Handle<eng::Object> target;
    float speed = 0;
  };
  // The registration must come before the Find below, and its field names must match the keys in
  // the template's JSON.
  eng::TypeRegistry::Get()
      .Component<Holder>("TestHolder")
      .Field("target", &Holder::target)
      .Field("speed", &Holder::speed);
  eng::ObjectTemplate t;
  t.name = "Spring";
  t.tag = "Spring";
  auto* info = eng::TypeRegistry::Get().Find("TestHolder");
  // The "ref" value names another template object by its id. The handle is expected to point at
  // the instance made from that child, not at the template.
  t.components.push_back({info, {{"target", {{"ref", "tip"}}}, {"speed", 2.5}}, true, "/components/0"});
  eng::ObjectTemplate tip;
  tip.name = "Tip";
  tip.id = "tip";
  tip.position = {0, 1, 0};
  // push_back stores a copy, so the tip's fields have to be set before this line.
  t.children.push_back(tip);

  rt.scenes().LoadSceneNow("Menu");
  auto* parent = rt.CreateObject("map");
  parent->transform().SetPosition({100, 0, 0});
  // The position is given in world space: with the parent at x = 100, the local x becomes 105 -
  // 100 = 5. The tip sits 1 above the new object, so its world y is 3 + 1 = 4.
  auto* o = rt.Instantiate(t, {105, 3, 0}, 0, parent);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->parent(), parent);
  EXPECT_EQ(o->tag(), "Spring");
  EXPECT_NEAR(o->transform().localPosition().x, 5, 1e-5);
  auto* h = o->GetComponent<Holder>();
  ASSERT_NE(h, nullptr);
  EXPECT_FLOAT_EQ(h->speed, 2.5f);
  ASSERT_TRUE(h->target);
  EXPECT_EQ(h->target->name(), "Tip");
  EXPECT_NEAR(h->target->transform().position().y, 4, 1e-5);
}

}  // namespace
