#include <gtest/gtest.h>

#include <algorithm>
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
struct Early : Probe {};
struct Late : Probe {};

template <class T>
T* AddProbe(eng::Object* o, const std::string& id) {
  // component creation runs inside AddComponent, so the id must be known first: use a batch
  auto& rt = o->runtime();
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
  parent->SetActive(false);
  auto* child = rt.CreateObject("child", parent);
  AddProbe<Probe>(child, "c");
  EXPECT_TRUE(g_calls.empty());
  rt.RunFrames(3);
  EXPECT_TRUE(g_calls.empty());
  parent->SetActive(true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
  parent->SetActive(false);
  parent->SetActive(true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"c.Awake", "c.OnEnable", "c.OnDisable", "c.OnEnable"}));
}

TEST_F(Lifecycle, DisabledComponentGetsNoFrameCalls) {
  auto* p = AddProbe<Probe>(rt.CreateObject("a"), "a");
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
  EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "p.OnDestroy"), g_calls.end());
  EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "c.OnDestroy"), g_calls.end());
}

// A parent and its child both destroyed in one frame, in either order: the child goes with
// its parent, once (the sanitizer build sees a freed child read again).
TEST_F(Lifecycle, ParentAndChildDestroyedInOneFrameInEitherOrder) {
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
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "g.OnDestroy"), 1);
  }
}

TEST_F(Lifecycle, HandleLivenessAfterDestruction) {
  auto* o = rt.CreateObject("x");
  auto* c = AddProbe<Probe>(o, "x");
  eng::Handle<eng::Object> ho(o);
  eng::Handle<Probe> hc(c);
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
  EXPECT_EQ(rt.Find("x"), o);
}

TEST_F(Lifecycle, ComponentAddedDuringUpdateStartsBeforeItsFirstCall) {
  struct Spawner : eng::Component {
    bool done = false;
    void Update() override {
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

}  // namespace
