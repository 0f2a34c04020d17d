// Click actions bound in content: a button's onClickCalls reach the registered operation
// of the components on their target, plain or as a routine.
#include "engine/core/registry_fields.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/ui_calls.hpp"
#include "ui_fixture.hpp"

namespace {

// Counts what reaches it: starts goes up once per plain call, while routineSteps goes up on both
// sides of the NextFrame wait, so 1 means the routine has begun and 2 that it was resumed.
struct Menu : eng::Component {
  int starts = 0, routineSteps = 0;
  void StartGame() { ++starts; }
  eng::Routine Slide() {
    ++routineSteps;
    co_await eng::NextFrame();
    ++routineSteps;
  }
};

class OneRef : public eng::LoadContext {
 public:
  explicit OneRef(eng::Object* o) : o_(o) {}
  // Any name but "Menu" gives null, which is how the "Gone" case below gets a target that cannot
  // be found.
  eng::Object* ResolveObject(const std::string& ref) override { return ref == "Menu" ? o_ : nullptr; }
  std::shared_ptr<eng::Asset> ResolveAsset(const std::string&, std::string& err) override {
    err = "none";
    return nullptr;
  }

 private:
  eng::Object* o_;
};

TEST_F(UiTest, ClickCallsRunTheBoundOperations) {
  // Both names must be registered before the calls are set, because the setter refuses a method it
  // cannot find, as the "Nope" case shows.
  eng::UiCalls::Register<Menu>("StartGame", &Menu::StartGame);
  eng::UiCalls::Register<Menu>("Slide", &Menu::Slide);
  eng::Object* menuObj = rt.CreateObject("Menu");
  auto* menu = menuObj->AddComponent<Menu>();
  auto* button = Element("Start", {100, 100, 200, 100})->AddComponent<eng::Button>();
  const eng::FieldInfo* f = eng::TypeRegistry::Get().Find("Button")->FindField("onClickCalls");
  ASSERT_NE(f, nullptr);
  OneRef ctx(menuObj);
  const eng::json calls = eng::json::parse(R"([{"target": {"ref": "Menu"}, "method": "StartGame"},
                                                {"target": {"ref": "Menu"}, "method": "Slide"}])");
  ASSERT_EQ(f->set(button, calls, ctx), "");
  // The centre of the button, which spans x 100 to 300 and y 100 to 200; one tap runs both entries
  // of the list.
  Tap({200, 150});
  EXPECT_EQ(menu->starts, 1);
  EXPECT_EQ(menu->routineSteps, 1);  // the routine's first step ran in the click
  Frame();
  EXPECT_EQ(menu->routineSteps, 2);
  // The calls stay bound, so only the interactable flag keeps the second tap from raising starts
  // to 2.
  button->SetInteractable(false);
  Tap({200, 150});
  EXPECT_EQ(menu->starts, 1);

  // faults are named when the content is read, not when the button is pressed
  const std::string unknown =
      f->set(button, eng::json::parse(R"([{"target": {"ref": "Menu"}, "method": "Nope"}])"), ctx);
  EXPECT_NE(unknown.find("no operation \"Nope\""), std::string::npos) << unknown;
  const std::string dangling =
      f->set(button, eng::json::parse(R"([{"target": {"ref": "Gone"}, "method": "StartGame"}])"), ctx);
  EXPECT_NE(dangling.find("target"), std::string::npos) << dangling;
  // a target without a taker only warns
  EXPECT_EQ(eng::UiCalls::Invoke({eng::Handle<eng::Object>(button->object().parent()), "StartGame"}), 0);
  EXPECT_TRUE(rt.log().Contains("control call \"StartGame\""));
}

// "SetActive" belongs to the target object: a button opens one panel and closes another.
TEST_F(UiTest, SetActiveCallsShowAndHideTheirTargets) {
  eng::Object* panel = rt.CreateObject("Panel", canvasObj);
  // Starts hidden, so that the call with true has a state to change.
  panel->SetActive(false);
  eng::Object* other = rt.CreateObject("Other", canvasObj);
  auto* button = Element("Open", {100, 100, 200, 100})->AddComponent<eng::Button>();
  const eng::FieldInfo* f = eng::TypeRegistry::Get().Find("Button")->FindField("onClickCalls");
  // The two pointers have no initial value, so both must be assigned before the setter resolves a
  // name.
  struct Refs : eng::LoadContext {
    eng::Object *panel, *other;
    eng::Object* ResolveObject(const std::string& ref) override {
      return ref == "Panel" ? panel : ref == "Other" ? other : nullptr;
    }
    std::shared_ptr<eng::Asset> ResolveAsset(const std::string&, std::string& err) override {
      err = "none";
      return nullptr;
    }
  } ctx;
  ctx.panel = panel;
  ctx.other = other;
  ASSERT_EQ(f->set(button, eng::json::parse(R"([{"target": {"ref": "Panel"}, "method": "SetActive", "bool": true},
                                                {"target": {"ref": "Other"}, "method": "SetActive", "bool": false}])"),
                   ctx),
            "");
  Tap({200, 150});
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_FALSE(other->activeSelf());
  // An unclaimed call logs this text, as the test above checks, so its absence shows that both
  // calls found a taker.
  EXPECT_FALSE(rt.log().Contains("control call"));

  // SetActive needs a real JSON boolean: leaving "bool" out and giving the number 1 are both
  // refused, with the key quoted in the error.
  for (const char* bad : {R"([{"target": {"ref": "Panel"}, "method": "SetActive"}])",
                          R"([{"target": {"ref": "Panel"}, "method": "SetActive", "bool": 1}])"}) {
    const std::string err = f->set(button, eng::json::parse(bad), ctx);
    EXPECT_NE(err.find("\"bool\""), std::string::npos) << bad << ": " << err;
  }
}

}  // namespace
