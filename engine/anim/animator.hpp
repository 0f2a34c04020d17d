#pragma once
// Runs an AnimatorController on its object: holds the parameter values, the current state
// of each layer and its time; writes sprite frames to the object's SpriteRenderer and
// curve values to transforms and named properties; fires clip events. Advanced once per
// frame by the AnimationSystem, after the per-frame calls and before the routines.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.hpp"
#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"

namespace eng {

class Sprite;
class SpriteRenderer;

enum class AnimatorUpdateMode {
  Normal,        // game time: stops while the time scale is 0
  UnscaledTime,  // real time: menus that animate while the game is paused
};

struct AnimatorStateInfo {
  int shortNameHash = 0;
  float normalizedTime = 0;  // 1 per pass through the clip; grows past 1
  float length = 0;          // seconds of one pass at speed 1
  float speed = 1;
  bool loop = false;
  bool IsName(std::string_view name) const;
};

class Animator final : public Component {
 public:
  // Authored. Assigning the field directly works like SetController at the next use.
  std::shared_ptr<AnimatorController> controller;
  float speed = 1;  // multiplies every state's speed; 0 holds the pose
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

  // FNV-1a, 32 bits: the same for a name in every run and on every platform.
  static constexpr int StringToHash(std::string_view s) {
    uint32_t h = 2166136261u;
    for (char c : s) {
      h ^= static_cast<uint8_t>(c);
      h *= 16777619u;
    }
    return static_cast<int>(h);
  }

  // Swap the state machine. Parameters that exist in the new one (same name and type)
  // keep their values; each layer stays in the state of the same name with its time
  // when there is one, else starts its default state. The same controller is a no-op.
  void SetController(const std::shared_ptr<AnimatorController>& c);
  AnimatorController* runtimeAnimatorController() const;

  // Unknown names and wrong types are logged once per name and otherwise ignored.
  void SetBool(std::string_view name, bool v) { SetBoolImpl(StringToHash(name), name, v); }
  void SetBool(int id, bool v) { SetBoolImpl(id, {}, v); }
  void SetFloat(std::string_view name, float v) { SetFloatImpl(StringToHash(name), name, v); }
  void SetFloat(int id, float v) { SetFloatImpl(id, {}, v); }
  void SetInteger(std::string_view name, int v) { SetIntImpl(StringToHash(name), name, v); }
  void SetInteger(int id, int v) { SetIntImpl(id, {}, v); }
  // Stays set until a transition that tests it is taken, or ResetTrigger.
  void SetTrigger(std::string_view name) { SetTriggerImpl(StringToHash(name), name, true); }
  void SetTrigger(int id) { SetTriggerImpl(id, {}, true); }
  void ResetTrigger(std::string_view name) { SetTriggerImpl(StringToHash(name), name, false); }
  void ResetTrigger(int id) { SetTriggerImpl(id, {}, false); }
  bool GetBool(std::string_view name) const { return GetBoolImpl(StringToHash(name), name); }
  bool GetBool(int id) const { return GetBoolImpl(id, {}); }
  float GetFloat(std::string_view name) const { return GetFloatImpl(StringToHash(name), name); }
  float GetFloat(int id) const { return GetFloatImpl(id, {}); }
  int GetInteger(std::string_view name) const { return GetIntImpl(StringToHash(name), name); }
  int GetInteger(int id) const { return GetIntImpl(id, {}); }
  bool HasParameter(std::string_view name) const;

  // Enter a state from normalizedTime (0: its start), even when it is the current one.
  void Play(std::string_view stateName, int layer = 0, float normalizedTime = 0);
  void Play(int stateHash, int layer = 0, float normalizedTime = 0);

  int layerCount() const;
  // "" without a controller.
  const std::string& currentStateName(int layer = 0) const;
  bool IsInState(std::string_view stateName, int layer = 0) const;
  float normalizedTime(int layer = 0) const;
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;

  // Advance by dt seconds (the system passes scaled or unscaled frame time): play the
  // states, fire the events passed over, take at most one transition per layer, write
  // the pose. Does nothing while disabled or inactive.
  void Advance(float dt);

  void OnEnable() override;

 private:
  struct Value {
    float f = 0;
    int i = 0;
    bool b = false;
  };
  struct Binding {
    const AnimationCurve* curve = nullptr;
    Handle<Object> target;
  };
  struct LayerRun {
    int state = -1;
    double time = 0;       // seconds into the state, scaled by the speeds
    double eventFrom = 0;  // events after this time (exclusive) are still to fire
    std::vector<Binding> bindings;
    // The state in which no transition passed with the values as of idleVersion (-1:
    // none), when none of its transitions waits for an exit time.
    int idleState = -1;
    uint64_t idleVersion = 0;
    // The sprite frame last shown and the run times it stays the frame for (see
    // AnimationClip::SteadySpan): a layer without curves is idle in between.
    const AnimationClip* poseClip = nullptr;
    const Sprite* poseSprite = nullptr;
    double poseFrom = 1, poseLast = 0;
  };

  void SetBoolImpl(int id, std::string_view name, bool v);
  void SetFloatImpl(int id, std::string_view name, float v);
  void SetIntImpl(int id, std::string_view name, int v);
  void SetTriggerImpl(int id, std::string_view name, bool v);
  bool GetBoolImpl(int id, std::string_view name) const;
  float GetFloatImpl(int id, std::string_view name) const;
  int GetIntImpl(int id, std::string_view name) const;
  // Slot of a parameter of the wanted type, nullptr (logged once) otherwise.
  Value* Slot(int id, std::string_view name, AnimatorParameterType want) const;

  void EnsureBound() const;
  void Rebind() const;
  void Enter(size_t layer, int state, double time) const;
  void BindCurves(size_t layer) const;
  // False when an event changed the animator (state, controller, enabled) mid-pass.
  bool StepLayer(size_t layer, double dt);
  bool FireEvents(const AnimationClip& clip, double from, double to, uint64_t stamp);
  void ApplyPose(size_t layer);
  void ShowFrame(const std::shared_ptr<Sprite>& sprite);
  // True when the renderer frames go to still shows `sprite` (and is still that renderer).
  bool StillShows(const Sprite* sprite);
  bool Passes(const AnimatorTransition& t, double prevN, double curN) const;
  double StateLength(const AnimatorState& s) const;
  // True the first time a key is seen: callers log once per name, not once per frame.
  bool FirstWarning(int key) const;
  void Warn(const std::string& text) const;

  mutable std::shared_ptr<AnimatorController> bound_;
  mutable std::vector<Value> values_;
  mutable std::vector<LayerRun> layers_;
  mutable std::vector<int> warned_;
  mutable uint64_t stamp_ = 0;  // bumped on every state entry and rebind
  // bumped on every change of a parameter's value (and rebind)
  mutable uint64_t valuesVersion_ = 0;
  bool registered_ = false;
  SpriteRenderer* frameTarget_ = nullptr;  // as of frameTargetVersion_ (componentsVersion)
  unsigned frameTargetVersion_ = ~0u;
};

// "Normal" / "UnscaledTime" in content (0 / 1 accepted too).
template <>
struct FieldTraits<AnimatorUpdateMode> {
  static const char* Name() { return "AnimatorUpdateMode"; }
  static bool Read(const json& v, AnimatorUpdateMode& o, LoadContext&, std::string& err);
  static json Write(const AnimatorUpdateMode& m);
};

}  // namespace eng
