#include <vector>

#include "engine/ui/button.hpp"
#include "engine/ui/pointer_down_trigger.hpp"
#include "ui_fixture.hpp"

using eng::Input;
using eng::Vec2;

namespace {
// Counts the pointer calls that reach its element.
class Recorder : public eng::Component,
                 public eng::IPointerDownHandler,
                 public eng::IPointerUpHandler,
                 public eng::IPointerClickHandler,
                 public eng::IDragHandler {
 public:
  int downs = 0, ups = 0, clicks = 0, drags = 0;
  Vec2 lastPos;
  int lastFinger = -1;
  void OnPointerDown(eng::PointerEventData& e) override {
    ++downs;
    lastPos = e.position;
    lastFinger = e.fingerId;
  }
  void OnPointerUp(eng::PointerEventData& e) override {
    ++ups;
    lastPos = e.position;
  }
  void OnPointerClick(eng::PointerEventData&) override { ++clicks; }
  void OnDrag(eng::PointerEventData& e) override {
    ++drags;
    lastPos = e.position;
  }
};
}  // namespace

class PointerTest : public UiTest {
 protected:
  eng::Button* MakeButton(const char* name, eng::Rect r) {
    auto* img = ImageElement(name, r);
    return img->object().AddComponent<eng::Button>();
  }
};

TEST_F(PointerTest, ButtonClicksOnDownAndUpOverIt) {
  auto* b = MakeButton("b", {100, 100, 200, 100});
  int clicks = 0;
  b->onClick.Add([&] { ++clicks; });

  Tap({150, 150});
  EXPECT_EQ(clicks, 1);
  Tap({50, 50});  // outside
  EXPECT_EQ(clicks, 1);

  // Down and up within one frame counts too, and so does the mouse.
  Frame([](Input& in) {
    in.TouchDown(2, {150, 150});
    in.TouchUp(2, {150, 150});
  });
  Frame([](Input& in) { in.MouseDown(0, {160, 160}); });
  Frame([](Input& in) { in.MouseUp(0, {160, 160}); });
  EXPECT_EQ(clicks, 3);

  // Down on it, lifted elsewhere: no click; down elsewhere, lifted on it: no click.
  Frame([](Input& in) { in.TouchDown(1, {150, 150}); });
  Frame([](Input& in) { in.TouchMove(1, {500, 500}); });
  Frame([](Input& in) { in.TouchUp(1, {500, 500}); });
  Frame([](Input& in) { in.TouchDown(1, {500, 500}); });
  Frame([](Input& in) { in.TouchUp(1, {150, 150}); });
  EXPECT_EQ(clicks, 3);
}

TEST_F(PointerTest, HandlersChangedDuringAClick) {
  auto* b = MakeButton("b", {0, 0, 100, 100});
  std::vector<const char*> calls;
  int removed = 0;
  b->onClick.Add([&] {
    calls.push_back("first");
    b->onClick.Remove(removed);
    b->onClick.Add([&] { calls.push_back("added"); });
  });
  removed = b->onClick.Add([&] { calls.push_back("removed"); });

  Tap({50, 50});
  EXPECT_EQ(calls, (std::vector<const char*>{"first"}));
  calls.clear();
  Tap({50, 50});
  EXPECT_EQ(calls, (std::vector<const char*>{"first", "added"}));
}

TEST_F(PointerTest, NonInteractableOrDisabledButtonsDoNotClick) {
  auto* b = MakeButton("b", {0, 0, 100, 100});
  int clicks = 0;
  b->onClick.Add([&] { ++clicks; });

  b->SetInteractable(false);
  Tap({50, 50});
  b->Press();
  EXPECT_EQ(clicks, 0);

  b->SetInteractable(true);
  b->SetEnabled(false);
  Tap({50, 50});
  EXPECT_EQ(clicks, 0);

  // Made non-interactable between down and up: the click is dropped.
  b->SetEnabled(true);
  Frame([](Input& in) { in.TouchDown(1, {50, 50}); });
  b->SetInteractable(false);
  Frame([](Input& in) { in.TouchUp(1, {50, 50}); });
  EXPECT_EQ(clicks, 0);

  b->SetInteractable(true);
  Tap({50, 50});
  EXPECT_EQ(clicks, 1);
}

// Two overlapping elements: the one drawn later (on top) takes the pointer, and a
// finger that went down on one element stays with it when it slides onto the other.
TEST_F(PointerTest, TopmostElementTakesThePointerAndKeepsTheFinger) {
  auto* under = Element("under", {0, 0, 400, 400})->AddComponent<Recorder>();
  auto* over = Element("over", {200, 0, 400, 400})->AddComponent<Recorder>();

  Tap({300, 100});  // both contain it
  EXPECT_EQ(over->downs, 1);
  EXPECT_EQ(over->clicks, 1);
  EXPECT_EQ(under->downs, 0);

  Tap({100, 100});  // only the lower one
  EXPECT_EQ(under->downs, 1);

  Frame([](Input& in) { in.TouchDown(3, {100, 100}); });
  Frame([](Input& in) { in.TouchMove(3, {500, 100}); });
  Frame([](Input& in) { in.TouchUp(3, {500, 100}); });
  EXPECT_EQ(under->downs, 2);
  EXPECT_EQ(under->drags, 1);
  EXPECT_EQ(under->ups, 2);
  EXPECT_EQ(under->clicks, 1);  // lifted over the other element: no click
  EXPECT_EQ(under->lastPos, (Vec2{500, 100}));
  EXPECT_EQ(over->downs, 1);
  EXPECT_EQ(over->ups, 1);

  // An inactive element takes nothing: the one below gets it.
  over->object().SetActive(false);
  Tap({300, 100});
  EXPECT_EQ(under->downs, 3);
}

// A plain image drawn on top blocks; a child without handlers passes the event up to the
// nearest parent that has them (a button's label).
TEST_F(PointerTest, EventsBubbleToTheNearestHandler) {
  auto* b = MakeButton("b", {0, 0, 300, 300});
  int clicks = 0;
  b->onClick.Add([&] { ++clicks; });
  ImageElement("label", {10, 10, 100, 100}, eng::Color::White(), &b->object());
  Tap({50, 50});
  EXPECT_EQ(clicks, 1);

  auto* blocker = ImageElement("blocker", {200, 200, 300, 300});
  Tap({250, 250});
  EXPECT_EQ(clicks, 1);
  blocker->raycastTarget = false;
  Tap({250, 250});
  EXPECT_EQ(clicks, 2);
}

TEST_F(PointerTest, PointerDownTriggerAndMultiTouch) {
  // The screen's two halves, as the game lays out its switch and jump areas.
  auto* left = Element("switch", {0, 0, 960, 1080})->AddComponent<eng::PointerDownTrigger>();
  auto* right = Element("jump", {960, 0, 960, 1080})->AddComponent<eng::PointerDownTrigger>();
  std::vector<int> leftFingers, rightFingers;
  left->onPointerDown.Add([&](eng::PointerEventData& e) { leftFingers.push_back(e.fingerId); });
  right->onPointerDown.Add([&](eng::PointerEventData& e) { rightFingers.push_back(e.fingerId); });

  // Two fingers in one frame, one per half; holding them fires nothing more.
  Frame([](Input& in) {
    in.TouchDown(1, {100, 500});
    in.TouchDown(2, {1800, 500});
  });
  Frame();
  Frame([](Input& in) {
    in.TouchUp(1, {100, 500});
    in.TouchUp(2, {1800, 500});
  });
  EXPECT_EQ(leftFingers, (std::vector<int>{1}));
  EXPECT_EQ(rightFingers, (std::vector<int>{2}));

  Frame([](Input& in) { in.MouseDown(0, {1500, 10}); });
  EXPECT_EQ(rightFingers, (std::vector<int>{2, Input::kMouseFinger}));
  EXPECT_TRUE(ui().IsPointerOverElement(Input::kMouseFinger));
  Frame([](Input& in) { in.MouseUp(0, {1500, 10}); });
}

TEST_F(PointerTest, IsPointerOverElementPerFinger) {
  Element("target", {0, 0, 100, 100})->AddComponent<Recorder>();
  Frame([](Input& in) {
    in.TouchDown(4, {50, 50});
    in.TouchDown(5, {500, 500});
  });
  EXPECT_TRUE(ui().IsPointerOverElement(4));
  EXPECT_FALSE(ui().IsPointerOverElement(5));
  EXPECT_FALSE(ui().IsPointerOverElement(6));  // never seen
  Frame([](Input& in) { in.TouchMove(4, {500, 500}); });
  EXPECT_FALSE(ui().IsPointerOverElement(4));
}

// Pointer positions are screen pixels; on a screen of another size they map to canvas units.
TEST_F(PointerTest, HitTestingFollowsTheCanvasScale) {
  auto* r = Element("r", {960, 0, 960, 1080})->AddComponent<Recorder>();
  // Hit testing uses the screen size of the current input frame.
  rt.onInput = [](eng::Runtime& run) {
    run.input().BeginFrame(run.time().frameCount(), {960, 540});
    run.input().TouchDown(1, {600, 100});
  };
  rt.Frame(1.0 / 60);
  rt.onInput = nullptr;
  EXPECT_EQ(r->downs, 1);
  EXPECT_EQ(ui().HitTest({400, 100}), nullptr);
  EXPECT_EQ(ui().HitTest({500, 100}), &r->object());
}
