#pragma once
// Shared set-up for the animator tests: a fresh headless runtime with the anim module,
// controllers parsed from JSON text, and a component that records animation events.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/anim/animation_events.hpp"
#include "engine/anim/animation_system.hpp"
#include "engine/anim/animator.hpp"
#include "engine/anim/module.hpp"
#include "engine/core/runtime.hpp"

namespace animtest {

// Resolves addresses from a table filled by the test.
class TableContext : public eng::LoadContext {
 public:
  std::map<std::string, std::shared_ptr<eng::Asset>> assets;
  eng::Object* ResolveObject(const std::string&) override { return nullptr; }
  std::shared_ptr<eng::Asset> ResolveAsset(const std::string& address, std::string& err) override {
    auto it = assets.find(address);
    if (it != assets.end()) return it->second;
    err = "no asset \"" + address + "\"";
    return nullptr;
  }
};

struct Receiver : eng::Component {
  std::vector<double> dustAt;  // game time of each SetDustFX call
  std::vector<int> ints;
  std::vector<float> floats;
  std::vector<std::string> strings;
  void SetDustFX() { dustAt.push_back(runtime().time().time()); }
  void TakeInt(int v) { ints.push_back(v); }
  void TakeFloat(float v) { floats.push_back(v); }
  void TakeString(const std::string& v) { strings.push_back(v); }
  void Finish() { runtime().Destroy(&object()); }
};

// Same operation name on an unrelated class: both get the call.
struct OtherReceiver : eng::Component {
  int dust = 0;
  void SetDustFX() { ++dust; }
};

// Not registered for any event.
struct Bystander : eng::Component {
  int dust = 0;
  void SetDustFX() { ++dust; }
};

inline void RegisterTestEvents() {
  static bool done = false;
  if (done) return;
  done = true;
  using eng::AnimationEvents;
  AnimationEvents::Register<Receiver>("SetDustFX", &Receiver::SetDustFX);
  AnimationEvents::Register<Receiver>("TakeInt", &Receiver::TakeInt);
  AnimationEvents::Register<Receiver>("TakeFloat", &Receiver::TakeFloat);
  AnimationEvents::Register<Receiver>("TakeString", &Receiver::TakeString);
  AnimationEvents::Register<Receiver>("Finish", &Receiver::Finish);
  AnimationEvents::Register<OtherReceiver>("SetDustFX", &OtherReceiver::SetDustFX);
}

class AnimFixture : public ::testing::Test {
 protected:
  // 1/8 s frames: exact in binary, so clip boundaries fall on frames without rounding.
  static constexpr double kDt = 0.125;

  AnimFixture() : rt(eng::RuntimeOptions{}) {
    eng::anim::RegisterTypes(eng::TypeRegistry::Get());
    eng::anim::Install(rt);
    RegisterTestEvents();
    rt.log().SetQuiet(true);
  }

  std::shared_ptr<eng::AnimatorController> Load(const std::string& text) {
    std::string err;
    ctx.file = "test.controller.json";
    auto c = eng::AnimatorController::FromJson(eng::json::parse(text), ctx, err);
    EXPECT_TRUE(c) << err;
    return c;
  }

  eng::Animator* MakeAnimator(const std::string& text, const std::string& name = "Hero") {
    obj = rt.CreateObject(name);
    auto* a = obj->AddComponent<eng::Animator>();
    a->SetController(Load(text));
    return a;
  }

  void Frames(int n) { rt.RunFrames(n, kDt); }

  eng::Runtime rt;
  TableContext ctx;
  eng::Object* obj = nullptr;
};

}  // namespace animtest
