// Animation clips drive the colour of UI graphics: a menu background fading in, a label
// turning red, through the "alpha" and "color.*" properties the UI registers.
#include <nlohmann/json.hpp>

#include "engine/anim/animator.hpp"
#include "engine/anim/animator_controller.hpp"
#include "engine/anim/module.hpp"
#include "engine/ui/text.hpp"
#include "ui_fixture.hpp"

namespace {

class NoAssets : public eng::LoadContext {
 public:
  eng::Object* ResolveObject(const std::string&) override { return nullptr; }
  std::shared_ptr<eng::Asset> ResolveAsset(const std::string&, std::string& err) override {
    err = "none";
    return nullptr;
  }
};

}  // namespace

TEST_F(UiTest, ClipsFadeImagesAndTintTexts) {
  eng::anim::RegisterTypes(eng::TypeRegistry::Get());
  eng::anim::Install(rt);
  eng::Image* menu = ImageElement("Menu", {0, 0, 400, 300});
  auto* label = Element("Label", {0, 0, 400, 50}, &menu->object())->AddComponent<eng::Text>();
  label->SetText("暂停");

  NoAssets ctx;
  ctx.file = "menu.controller.json";
  std::string err;
  auto controller = eng::AnimatorController::FromJson(eng::json::parse(R"({"layers": [{"states": [
      {"name": "Show", "clip": {"loop": false, "length": 1, "curves": [
        {"property": "alpha", "keys": [[0, 0], [1, 1]]},
        {"path": "Label", "property": "color.g", "keys": [[0, 1], [1, 0]]},
        {"path": "Label", "property": "color.b", "keys": [[0, 1], [1, 0]]}]}}]}]})"),
                                                      ctx, err);
  ASSERT_NE(controller, nullptr) << err;
  auto* animator = menu->object().AddComponent<eng::Animator>();
  animator->SetController(controller);

  rt.RunFrames(2, 0.25);
  const float t = animator->normalizedTime();  // the clip lasts 1 s: its time is the curves' input
  ASSERT_GT(t, 0);
  ASSERT_LT(t, 1);
  EXPECT_NEAR(menu->color.a, t, 1e-4f);
  EXPECT_NEAR(label->color.g, 1 - t, 1e-4f);
  EXPECT_FLOAT_EQ(label->color.r, 1);  // channels without a curve keep their value
  rt.RunFrames(8, 0.25);
  EXPECT_FLOAT_EQ(menu->color.a, 1);
  EXPECT_FLOAT_EQ(label->color.b, 0);
  EXPECT_FLOAT_EQ(label->color.a, 1);
  EXPECT_FLOAT_EQ(menu->color.r, 1);
}
