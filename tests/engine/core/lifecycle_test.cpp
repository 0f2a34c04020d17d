/*
 * Components append their lifecycle callbacks to one shared list, and the tests drive a Runtime by
 * hand and compare that list with an expected sequence. The fixture empties the list and sets
 * class execution orders before a test creates its objects. Tests clear the list again after
 * preparatory steps, so the final comparison covers just the step under study. The frame length
 * selects the phases: a frame of 0.02 brings one physics step, while the 0.001 frames used here
 * bring none. Handles, not raw pointers, show whether something still exists after a destroy.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/registry_fields.hpp"
#include "engine/core/runtime.hpp"

namespace {

std::vector<std::string> g_calls;

struct Probe : eng::Component {
  std::string id;
  void Awake() override { g_calls.push_back(id + ".Awake"); }
  void OnEnable() override { g_calls.push_back(id + ".OnEnable"); }
  void Start() override { g_calls.push_back(id + ".Start"); }
  void Update() override { g_calls.push_back(id + ".Update"); }
  void LateUpdate() override { g_calls.push_back(id + ".LateUpdate"); }
  void FixedUpdate() override { g_calls.push_back(id + ".FixedUpdate"); }
  void OnDisable() override { g_calls.push_back(id + ".OnDisable"); }
  void OnDestroy() override { g_calls.push_back(id + ".OnDestroy"); }
};
// Execution order is set per type, so two empty subclasses are enough to give the same logging
// different places in the order.
struct Early : Probe {};
struct Late : Probe {};

template <class T>
T* AddProbe(eng::Object* o, const std::string& id) {
  // component creation runs inside AddComponent, so the id must be known first: use a batch
  auto& rt = o->runtime();
  // Awake and OnEnable run at EndBatch, not inside AddComponent. Without the batch both would be
  // logged with an empty id, since the id is assigned one line after creation.
  rt.BeginBatch();
  T* p = o->AddComponent<T>();
  p->id = id;
  rt.EndBatch();
  return p;
}

class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    // The registry is shared by the whole process, so these orders outlast the test; setting the
    // same values again is harmless. Probe gets no order here and is expected to fall between -100
    // and 100.
    eng::TypeRegistry::Get().SetOrder<Early>(-100);
    eng::TypeRegistry::Get().SetOrder<Late>(100);
  }
  eng::Runtime rt;
};

TEST_F(Lifecycle, CallsInPhaseOrderWithStartBeforeFirstStep) {
  AddProbe<Probe>(rt.CreateObject("a"), "a");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  g_calls.clear();
  rt.Frame(0.02);  // exactly one physics step
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, ExecutionOrderBetweenClasses) {
  auto* o = rt.CreateObject("o");
  // The components are added in the reverse of the expected order, so a pass that simply followed
  // insertion would fail. Awake and OnEnable stay paired per component: early gets both before mid
  // gets its first.
  rt.BeginBatch();
  o->AddComponent<Late>()->id = "late";
  o->AddComponent<Probe>()->id = "mid";
  o->AddComponent<Early>()->id = "early";
  rt.EndBatch();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"early.Awake", "early.OnEnable", "mid.Awake", "mid.OnEnable",
                                               "late.Awake", "late.OnEnable"}));
  g_calls.clear();
  rt.Frame(0.001);  // no physics step
  EXPECT_EQ(g_calls,
            (std::vector<std::string>{"early.Start", "mid.Start", "late.Start", "early.Update", "mid.Update",
                                      "late.Update", "early.LateUpdate", "mid.LateUpdate", "late.LateUpdate"}));
}

TEST_F(Lifecycle, CreationWaitsForFirstActivation) {
  auto* parent = rt.CreateObject("parent");
  // The parent is inactive before the child exists, so the child is not active in the hierarchy
  // when its component is added, and EndBatch has nothing to wake.
  parent->SetActive(false);
  auto* child = rt.CreateObject("child", parent);
  AddProbe<Probe>(child, "c");
  EXPECT_TRUE(g_calls.empty());
  rt.RunFrames(3);
  EXPECT_TRUE(g_calls.empty());
  parent->SetActive(true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
  // A second activation repeats OnEnable but not Awake. Start is missing from the list because no
  // frame runs after the activation.
  parent->SetActive(false);
  parent->SetActive(true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"c.Awake", "c.OnEnable", "c.OnDisable", "c.OnEnable"}));
}

TEST_F(Lifecycle, DisabledComponentGetsNoFrameCalls) {
  auto* p = AddProbe<Probe>(rt.CreateObject("a"), "a");
  // Disabling before the first frame leaves Start still owed. It is paid in the first frame after
  // the component is enabled again, whereas OnEnable runs inside SetEnabled itself.
  p->SetEnabled(false);
  g_calls.clear();
  rt.RunFrames(2, 0.02);
  EXPECT_TRUE(g_calls.empty());
  p->SetEnabled(true);
  rt.Frame(0.001);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, DestroyIsDeferredToEndOfFrameAndTakesChildren) {
  auto* parent = rt.CreateObject("parent");
  auto* child = rt.CreateObject("child", parent);
  AddProbe<Probe>(parent, "p");
  AddProbe<Probe>(child, "c");
  eng::Handle<eng::Object> hp(parent), hc(child);
  rt.Frame(0.001);
  g_calls.clear();

  struct Killer : eng::Component {
    eng::Object* victim = nullptr;
    void Update() override {
      if (victim) runtime().Destroy(victim);
      // Cleared so that the destroy is requested once; the pointer would dangle from the next
      // frame on.
      victim = nullptr;
    }
  };
  auto* k = rt.CreateObject("killer")->AddComponent<Killer>();
  k->victim = parent;
  rt.Frame(0.001);
  // the victims were still alive within the frame of the call; gone after it
  EXPECT_FALSE(hp);
  EXPECT_FALSE(hc);
  EXPECT_EQ(rt.Find("parent"), nullptr);
  EXPECT_EQ(rt.Find("child"), nullptr);
  // Searching for the entries, not comparing the whole list, leaves the order between parent and
  // child open.
  EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "p.OnDestroy"), g_calls.end());
  EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "c.OnDestroy"), g_calls.end());
}

// A parent and its child both destroyed in one frame, in either order: the child goes with
// its parent, once (the sanitizer build sees a freed child read again).
TEST_F(Lifecycle, ParentAndChildDestroyedInOneFrameInEitherOrder) {
  // The middle object is not passed to Destroy in either round, so it can go only through its
  // parent. The grandchild is reached twice, by its own request and with the tree above it.
  for (bool parentFirst : {true, false}) {
    SCOPED_TRACE(parentFirst ? "parent first" : "child first");
    auto* parent = rt.CreateObject("parent");
    auto* child = rt.CreateObject("child", parent);
    auto* grandchild = rt.CreateObject("grandchild", child);
    AddProbe<Probe>(grandchild, "g");
    eng::Handle<eng::Object> hp(parent), hc(child), hg(grandchild);
    rt.Frame(0.001);
    g_calls.clear();
    if (parentFirst) {
      rt.Destroy(parent);
      rt.Destroy(grandchild);
    } else {
      rt.Destroy(grandchild);
      rt.Destroy(parent);
    }
    rt.Frame(0.001);
    EXPECT_FALSE(hp);
    EXPECT_FALSE(hc);
    EXPECT_FALSE(hg);
    EXPECT_EQ(rt.Find("parent"), nullptr);
    // Two routes to the same object must still give one OnDestroy. The list was cleared in this
    // round, so a count of 1 belongs to this round alone.
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "g.OnDestroy"), 1);
  }
}

TEST_F(Lifecycle, HandleLivenessAfterDestruction) {
  auto* o = rt.CreateObject("x");
  auto* c = AddProbe<Probe>(o, "x");
  eng::Handle<eng::Object> ho(o);
  eng::Handle<Probe> hc(c);
  // Empty tells a handle that was not set from one whose target has died: this one is empty, while
  // hc below turns false yet stays non-empty.
  eng::Handle<Probe> never;
  EXPECT_TRUE(ho);
  EXPECT_TRUE(hc);
  EXPECT_TRUE(never.Empty());
  rt.Destroy(o);
  EXPECT_TRUE(ho);  // deferred
  rt.Frame(0.001);
  EXPECT_FALSE(ho);
  EXPECT_FALSE(hc);
  EXPECT_EQ(hc.Get(), nullptr);
  EXPECT_FALSE(hc.Empty());
}

TEST_F(Lifecycle, DestroyComponentOnly) {
  auto* o = rt.CreateObject("x");
  auto* c = AddProbe<Probe>(o, "x");
  eng::Handle<Probe> hc(c);
  rt.Destroy(c);
  rt.Frame(0.001);
  EXPECT_FALSE(hc);
  EXPECT_EQ(o->GetComponent<Probe>(), nullptr);
  // Destroying a component leaves its object in place, still found under the same name and at the
  // same address.
  EXPECT_EQ(rt.Find("x"), o);
}

TEST_F(Lifecycle, ComponentAddedDuringUpdateStartsBeforeItsFirstCall) {
  struct Spawner : eng::Component {
    bool done = false;
    void Update() override {
      // Without this guard another component would be added in each later frame.
      if (done) return;
      done = true;
      runtime().BeginBatch();
      object().AddComponent<Probe>()->id = "late";
      runtime().EndBatch();
    }
  };
  rt.CreateObject("s")->AddComponent<Spawner>();
  rt.Frame(0.001);
  // created during Update: Start runs before the next phase; no Update this frame
  EXPECT_EQ(g_calls, (std::vector<std::string>{"late.Awake", "late.OnEnable", "late.Start", "late.LateUpdate"}));
}

// Classes with only some of the frame calls: each sits on the call lists of its own calls.
struct UpdateOnly : eng::Component {
  std::string id;
  void Start() override { g_calls.push_back(id + ".Start"); }
  void Update() override { g_calls.push_back(id + ".Update"); }
};
struct LateOnly : eng::Component {
  std::string id;
  void Start() override { g_calls.push_back(id + ".Start"); }

 private:
  // declared private: the class still counts as having the call
  void LateUpdate() override { g_calls.push_back(id + ".LateUpdate"); }
};
// Update is inherited and FixedUpdate is added here, so the class must be counted for both,
// including the one it does not declare itself.
struct FixedFromBase : UpdateOnly {
  void FixedUpdate() override { g_calls.push_back(id + ".FixedUpdate"); }
};
struct Quiet : eng::Component {};

TEST_F(Lifecycle, EachClassIsCalledForTheFrameCallsItHas) {
  using namespace eng::frame_calls;
  // UpdateOnly also overrides Start, yet its mask is just kUpdate: Start is not one of the frame
  // calls counted here.
  EXPECT_EQ(Of<Quiet>(), 0);
  EXPECT_EQ(Of<UpdateOnly>(), kUpdate);
  EXPECT_EQ(Of<LateOnly>(), kLateUpdate);
  EXPECT_EQ(Of<FixedFromBase>(), kUpdate | kFixedUpdate);
  EXPECT_EQ(Of<Probe>(), kAll);

  auto* o = rt.CreateObject("o");
  o->AddComponent<Quiet>();
  o->AddComponent<UpdateOnly>()->id = "u";
  o->AddComponent<LateOnly>()->id = "l";
  o->AddComponent<FixedFromBase>()->id = "f";
  rt.Frame(0.02);  // one physics step
  EXPECT_EQ(g_calls, (std::vector<std::string>{"u.Start", "l.Start", "f.Start", "f.FixedUpdate", "u.Update", "f.Update",
                                               "l.LateUpdate"}));
}

// Changes made by an earlier component during a frame call reach later ones in the same
// pass: disabled or destroyed ones are skipped at once, one enabled for the first time
// starts at the next start point, one added joins after the pass.
TEST_F(Lifecycle, ChangesDuringAPassReachTheRestOfIt) {
  struct Changer : eng::Component {
    std::function<void()> act;
    // The action runs once and is then dropped, so the second measured frame makes no further
    // changes.
    void Update() override {
      if (act) act();
      act = nullptr;
    }
  };
  // The changer is created first so that its Update comes ahead of the others in the pass, which
  // lets its changes affect components not yet reached.
  auto* o = rt.CreateObject("o");
  auto* changer = o->AddComponent<Changer>();
  auto* disabled = AddProbe<Probe>(rt.CreateObject("b"), "disabled");
  auto* destroyed = AddProbe<Probe>(rt.CreateObject("c"), "destroyed");
  auto* enabled = AddProbe<LateOnly>(rt.CreateObject("d"), "enabled");
  // Disabled before any frame, so it still owes its Start; "again" below gets its Start in the
  // next frame and is disabled after it. That difference decides who can join the running pass.
  enabled->SetEnabled(false);
  auto* again = AddProbe<UpdateOnly>(rt.CreateObject("e"), "again");
  rt.Frame(0.001);
  again->SetEnabled(false);
  g_calls.clear();

  changer->act = [&] {
    disabled->SetEnabled(false);
    rt.Destroy(destroyed);
    enabled->SetEnabled(true);
    again->SetEnabled(true);
    o->AddComponent<UpdateOnly>()->id = "added";
  };
  rt.Frame(0.001);
  // "again" has already started and updates in this same pass. "enabled" and "added" first need
  // Start, which comes before LateUpdate. "destroyed" gets no Update, but its OnDisable and
  // OnDestroy wait for the end of the frame.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"disabled.OnDisable", "again.Update", "enabled.Start", "added.Start",
                                               "enabled.LateUpdate", "destroyed.OnDisable", "destroyed.OnDestroy"}));
  g_calls.clear();
  rt.Frame(0.001);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"again.Update", "added.Update", "enabled.LateUpdate"}));
}

}  // namespace
