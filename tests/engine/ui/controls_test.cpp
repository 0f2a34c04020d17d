#include <vector>

#include "engine/ui/slider.hpp"
#include "engine/ui/toggle.hpp"
#include "ui_fixture.hpp"

using eng::Input;

TEST_F(UiTest, ToggleNotifiesOnlyOnChange) {
  auto* img = ImageElement("BGM", {0, 0, 100, 100});
  auto* check = ImageElement("Checkmark", {10, 10, 80, 80}, eng::Color::White(), &img->object());
  auto* t = img->object().AddComponent<eng::Toggle>();
  t->graphic = check;
  std::vector<bool> seen;
  t->onValueChanged.Add([&](bool on) { seen.push_back(on); });

  t->SetIsOn(true);
  t->SetIsOn(true);  // unchanged: silent
  t->SetIsOnWithoutNotify(false);
  EXPECT_FALSE(t->isOn());
  EXPECT_FALSE(check->enabled());  // the check mark follows the state
  t->SetIsOn(false);               // already off: silent
  Tap({50, 50});                   // a click flips it
  EXPECT_EQ(seen, (std::vector<bool>{true, true}));
  EXPECT_TRUE(t->isOn());
  EXPECT_TRUE(check->enabled());

  t->SetInteractable(false);
  Tap({50, 50});
  EXPECT_TRUE(t->isOn());
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(UiTest, SliderNotifiesOnlyOnChangeAndClamps) {
  auto* s = Element("BGMVolume", {0, 0, 400, 40})->AddComponent<eng::Slider>();
  s->minValue = -80;
  s->maxValue = 20;
  std::vector<float> seen;
  s->onValueChanged.Add([&](float v) { seen.push_back(v); });

  s->SetValue(-10);
  s->SetValue(-10);  // unchanged
  s->SetValue(500);  // clamps to 20
  s->SetValue(20);   // unchanged after clamping
  s->SetValueWithoutNotify(0);
  EXPECT_EQ(s->value(), 0);
  s->wholeNumbers = true;
  s->SetValue(3.4f);  // rounds to 3
  s->SetValue(2.6f);  // rounds to 3 again: unchanged
  EXPECT_EQ(seen, (std::vector<float>{-10, 20, 3}));
  EXPECT_NEAR(s->normalizedValue(), 0.83f, 1e-6f);
}

// Pressing sets the value under the finger; dragging follows it, also past the ends, and
// the fill and handle rects follow the value.
TEST_F(UiTest, SliderFollowsThePointer) {
  auto* root = Element("Slider", {100, 100, 400, 40});
  auto* fill = Element("Fill", {0, 0, 0, 0}, root)->GetComponent<eng::UIRect>();
  fill->sizeDelta = {0, 0};
  auto* handle = Element("Handle", {0, 0, 20, 0}, root)->GetComponent<eng::UIRect>();
  handle->pivot = {0.5f, 0.5f};
  auto* s = root->AddComponent<eng::Slider>();
  s->fillRect = fill;
  s->handleRect = handle;
  s->minValue = 0;
  s->maxValue = 10;
  std::vector<float> seen;
  s->onValueChanged.Add([&](float v) { seen.push_back(v); });

  Frame([](Input& in) { in.TouchDown(1, {200, 120}); });  // a quarter along
  EXPECT_NEAR(s->value(), 2.5f, 1e-4f);
  Frame([](Input& in) { in.TouchMove(1, {400, 300}); });  // vertical offset does not matter
  EXPECT_NEAR(s->value(), 7.5f, 1e-4f);
  EXPECT_NEAR(fill->rect().w, 300, 0.01f);
  EXPECT_NEAR(handle->rect().x + handle->rect().w / 2, 400, 0.01f);
  Frame([](Input& in) { in.TouchMove(1, {2000, 120}); });
  Frame([](Input& in) { in.TouchUp(1, {2000, 120}); });
  EXPECT_EQ(s->value(), 10);
  ASSERT_EQ(seen.size(), 3u);  // 2.5, 7.5, 10: holding still adds nothing

  // After the finger lifted, moving elsewhere changes nothing; a non-interactable
  // slider ignores pointers.
  Frame([](Input& in) { in.TouchDown(2, {1000, 1000}); });
  Frame([](Input& in) { in.TouchMove(2, {150, 120}); });
  EXPECT_EQ(s->value(), 10);
  s->SetInteractable(false);
  Tap({150, 120}, 3);
  EXPECT_EQ(s->value(), 10);
}

TEST_F(UiTest, SliderVerticalAndReversed) {
  auto* s = Element("v", {0, 0, 40, 400})->AddComponent<eng::Slider>();
  s->direction = eng::Slider::Direction::BottomToTop;
  Tap({20, 100});
  EXPECT_NEAR(s->value(), 0.25f, 1e-4f);
  s->direction = eng::Slider::Direction::TopToBottom;
  Tap({20, 100});
  EXPECT_NEAR(s->value(), 0.75f, 1e-4f);
}
