/*
 * Feeds JSON values through the registered field setters of text, toggle and slider components and
 * reads them back through the components themselves. Set finds the type by name, then the field,
 * and hands the value to the field's setter. An empty string means the value was taken; anything
 * else is the reason it was not, and a refused alignment must leave the earlier one in place.
 */
#include "engine/core/registry_fields.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"
#include "ui_fixture.hpp"

namespace {
class NoRefs : public eng::LoadContext {
 public:
  eng::Object* ResolveObject(const std::string&) override { return nullptr; }
  std::shared_ptr<eng::Asset> ResolveAsset(const std::string&, std::string& err) override {
    err = "no assets here";
    return nullptr;
  }
};

// Applies one authored value the way the content loader does; "" or the reason.
std::string Set(eng::Component& c, const char* type, const char* field, const eng::json& v) {
  // A failed lookup also returns text, so a misspelt type or field breaks the checks that expect
  // "".
  const eng::TypeInfo* ti = eng::TypeRegistry::Get().Find(type);
  if (!ti) return "no type";
  const eng::FieldInfo* f = ti->FindField(field);
  if (!f) return "no field";
  NoRefs ctx;
  return f->set(&c, v, ctx);
}
}  // namespace

TEST_F(UiTest, AuthoredFieldsReachTheComponents) {
  eng::Object* o = Element("o", {0, 0, 100, 100});
  auto* text = o->AddComponent<eng::Text>();
  EXPECT_EQ(Set(*text, "Text", "text", "继续"), "");
  EXPECT_EQ(Set(*text, "Text", "alignment", "MiddleCenter"), "");
  EXPECT_EQ(Set(*text, "Text", "color", eng::json::array({1, 0, 0, 1})), "");
  EXPECT_EQ(text->text(), "继续");
  EXPECT_EQ(text->alignment(), eng::TextAnchor::MiddleCenter);
  EXPECT_EQ(text->color, (eng::Color{1, 0, 0, 1}));
  // Alignment also takes a number: 8 is LowerRight and still accepted, while 9 below is refused.
  EXPECT_EQ(Set(*text, "Text", "alignment", 8), "");
  EXPECT_EQ(text->alignment(), eng::TextAnchor::LowerRight);

  const std::string bad = Set(*text, "Text", "alignment", "Middle");
  EXPECT_NE(bad.find("Middle"), std::string::npos) << bad;
  EXPECT_NE(Set(*text, "Text", "alignment", 9), "");
  EXPECT_EQ(text->alignment(), eng::TextAnchor::LowerRight);  // unchanged by bad values

  auto* toggle = rt.CreateObject("t", canvasObj)->AddComponent<eng::Toggle>();
  EXPECT_EQ(Set(*toggle, "Toggle", "isOn", true), "");
  EXPECT_EQ(Set(*toggle, "Toggle", "interactable", false), "");
  EXPECT_TRUE(toggle->isOn());
  EXPECT_FALSE(toggle->interactable());

  auto* slider = rt.CreateObject("s", canvasObj)->AddComponent<eng::Slider>();
  // The range is widened first so that 5 lies inside it, since a slider's SetValue clamps to
  // maxValue.
  EXPECT_EQ(Set(*slider, "Slider", "maxValue", 20), "");
  EXPECT_EQ(Set(*slider, "Slider", "value", 5), "");
  EXPECT_EQ(slider->value(), 5);
  EXPECT_NE(Set(*slider, "Slider", "value", "loud"), "");
}
