// The vertical layout group: children stacked top to bottom inside the padding, placed by
// the child alignment, and laid out again whenever the tree changes.
#include <string>
#include <vector>

#include "engine/core/registry_fields.hpp"
#include "engine/ui/vertical_layout_group.hpp"
#include "ui_fixture.hpp"

using eng::Rect;
using eng::UIRect;
using eng::VerticalLayoutGroup;

namespace {

// Compares each component within 0.01 canvas units, so float rounding in the anchor and pivot
// arithmetic does not fail a case; `what` names the case and child in the failure text.
void ExpectRect(const Rect& got, const Rect& want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 0.01f) << what;
  EXPECT_NEAR(got.y, want.y, 0.01f) << what;
  EXPECT_NEAR(got.w, want.w, 0.01f) << what;
  EXPECT_NEAR(got.h, want.h, 0.01f) << what;
}

// The field setters demand a load context even for plain values. This one resolves nothing, so a
// field that needed an object or asset would get null.
class NoRefs : public eng::LoadContext {
 public:
  eng::Object* ResolveObject(const std::string&) override { return nullptr; }
  std::shared_ptr<eng::Asset> ResolveAsset(const std::string&, std::string& err) override {
    err = "no assets here";
    return nullptr;
  }
};

// Writes a field by name through its registered setter and returns the setter's error text, empty
// on success. The type lookup is dereferenced unchecked, so the UI types must be registered first,
// which the UiTest constructor does.
std::string Set(VerticalLayoutGroup& g, const char* field, const eng::json& v) {
  const eng::FieldInfo* f = eng::TypeRegistry::Get().Find("VerticalLayoutGroup")->FindField(field);
  if (!f) return "no field";
  NoRefs ctx;
  return f->set(&g, v, ctx);
}

}  // namespace

TEST_F(UiTest, VerticalLayoutStacksInsideThePaddingByAlignment) {
  // a 400x600 group at (100, 100): inner area x 110..480, y 140..670
  eng::Object* groupObj = Element("List", {100, 100, 400, 600});
  auto* group = groupObj->AddComponent<VerticalLayoutGroup>();
  // The order is left, right, top, bottom.
  group->padding = {10, 20, 30, 40};
  group->spacing = 5;
  // sizes 100x50, 200x100, 50x20, authored anywhere with different pivots
  UIRect* a = Element("A", {300, 0, 100, 50}, groupObj)->GetComponent<UIRect>();
  UIRect* b = Element("B", {0, 0, 200, 100}, groupObj)->GetComponent<UIRect>();
  // Differing pivots make the layout convert from pivot to rect; placing every pivot alike would
  // shift B and C.
  b->pivot = {0.5f, 0.5f};
  UIRect* c = Element("C", {-50, 900, 50, 20}, groupObj)->GetComponent<UIRect>();
  c->pivot = {1, 1};
  // stack height 50 + 100 + 20 + 2 * 5 = 180
  struct Case {
    eng::TextAnchor alignment;
    Rect a, b, c;
  };
  // UpperLeft starts at the inner top: A's y is 670 - 50 = 620, B's 620 - 5 - 100 = 515, C's 515 -
  // 5 - 20 = 490. MiddleCenter splits the spare 530 - 180 = 350, so the stack's top is 670 - 175 =
  // 495 and A's y is 445. LowerRight ends with C on the inner bottom, 140.
  const Case cases[] = {
      {eng::TextAnchor::UpperLeft, {110, 620, 100, 50}, {110, 515, 200, 100}, {110, 490, 50, 20}},
      {eng::TextAnchor::MiddleCenter, {245, 445, 100, 50}, {195, 340, 200, 100}, {270, 315, 50, 20}},
      {eng::TextAnchor::LowerRight, {380, 270, 100, 50}, {280, 165, 200, 100}, {430, 140, 50, 20}},
  };
  for (const Case& k : cases) {
    // Indexed by the enumerator's value, so the names must keep the enum's order.
    const std::string name = eng::FieldTraits<eng::TextAnchor>::kNames[static_cast<int>(k.alignment)];
    group->childAlignment = k.alignment;
    group->Layout();
    ExpectRect(a->rect(), k.a, name + " A");
    ExpectRect(b->rect(), k.b, name + " B");
    ExpectRect(c->rect(), k.c, name + " C");
  }
  // Includes the top and bottom padding but not the group's spare height: 250, not 600.
  EXPECT_FLOAT_EQ(group->contentHeight(), 180 + 30 + 40);
  // the pivots the children were authored with stay theirs
  EXPECT_EQ(b->pivot, (eng::Vec2{0.5f, 0.5f}));
  EXPECT_EQ(c->pivot, (eng::Vec2{1, 1}));
}

TEST_F(UiTest, VerticalLayoutFollowsChildrenAddedToggledAndResized) {
  eng::Object* groupObj = Element("List", {0, 0, 300, 1000});
  groupObj->AddComponent<VerticalLayoutGroup>()->spacing = 10;
  std::vector<UIRect*> rows;
  // All three start at the same rect, so distinct tops can only come from the layout.
  for (const char* n : {"A", "B", "C"}) rows.push_back(Element(n, {0, 0, 300, 100}, groupObj)->GetComponent<UIRect>());
  // a child without a rect is passed over
  rt.CreateObject("Marker", groupObj);
  // Rect y is the bottom edge, hence y + h for the top. Hidden rows are left out, as their rects
  // are not expected to be maintained.
  auto tops = [&] {
    std::vector<float> out;
    for (UIRect* r : rows)
      if (r->object().activeSelf()) out.push_back(r->rect().y + r->rect().h);
    return out;
  };
  Frame();  // the UI system lays the group out on its own
  EXPECT_EQ(tops(), (std::vector<float>{1000, 890, 780}));

  // A hidden child gives up its height and its spacing, so C rises from 780 to 890.
  rows[1]->object().SetActive(false);
  Frame();
  EXPECT_EQ(tops(), (std::vector<float>{1000, 890}));

  rows.push_back(Element("D", {500, 500, 300, 40}, groupObj)->GetComponent<UIRect>());
  rows[0]->sizeDelta.y = 50;
  Frame();
  // With B still hidden, A is 50 high: C's top is 1000 - 50 - 10 = 940 and D's 940 - 100 - 10 =
  // 830.
  EXPECT_EQ(tops(), (std::vector<float>{1000, 940, 830}));

  rows[1]->object().SetActive(true);
  Frame();
  // B returns to its place between A and C rather than to the end, pushing C and D down by 110.
  EXPECT_EQ(tops(), (std::vector<float>{1000, 940, 830, 720}));
}

TEST_F(UiTest, VerticalLayoutAuthoredFields) {
  auto* group = Element("List", {0, 0, 100, 100})->AddComponent<VerticalLayoutGroup>();
  EXPECT_EQ(Set(*group, "padding", eng::json::parse(R"({"left": 4, "top": 8})")), "");
  // The edges left out of the object form, right and bottom, read as 0.
  EXPECT_EQ(group->padding, (eng::RectOffset{4, 0, 8, 0}));
  EXPECT_EQ(Set(*group, "padding", eng::json::parse("[1, 2, 3, 4]")), "");
  EXPECT_EQ(group->padding, (eng::RectOffset{1, 2, 3, 4}));
  EXPECT_EQ(Set(*group, "spacing", 6), "");
  EXPECT_EQ(Set(*group, "childAlignment", "LowerCenter"), "");
  EXPECT_FLOAT_EQ(group->spacing, 6);
  EXPECT_EQ(group->childAlignment, eng::TextAnchor::LowerCenter);

  // An unknown edge name must be refused with an error that quotes it.
  const std::string edge = Set(*group, "padding", eng::json::parse(R"({"middle": 4})"));
  EXPECT_NE(edge.find("middle"), std::string::npos) << edge;
  EXPECT_NE(Set(*group, "padding", eng::json::parse("[1, 2, 3]")), "");
  EXPECT_EQ(group->padding, (eng::RectOffset{1, 2, 3, 4}));  // unchanged by bad values
}
