#pragma once
// A state machine asset: parameters with defaults, and layers of states (each playing a
// clip at a speed) joined by transitions on parameter conditions and exit times.
// Shared by every Animator that runs it; the values of parameters live in the Animator.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.hpp"
#include "engine/core/asset.hpp"
#include "engine/core/registry.hpp"

namespace eng {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  int hash = 0;  // Animator::StringToHash(name)
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;  // bools and triggers
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
  int parameter = 0;  // index into the controller's parameters
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0;
};

struct AnimatorTransition {
  int to = 0;  // state index in the layer
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  // Normalised time of the source state; below 1 it is met again on every loop.
  float exitTime = 1;
  // Seconds of cross-fade as authored; the switch itself is instant.
  float duration = 0;
  // Any-state transitions only: whether one may re-enter the current state.
  bool canTransitionToSelf = false;
};

struct AnimatorState {
  std::string name;
  int hash = 0;
  std::shared_ptr<AnimationClip> clip;  // none: an empty state lasting 1 s
  float speed = 1;
  std::vector<AnimatorTransition> transitions;  // checked in order
};

struct AnimatorLayer {
  std::string name;
  float weight = 1;  // 0: not applied; otherwise it overrides the layers below
  int defaultState = 0;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> anyState;  // checked before the current state's
  int FindState(int hash) const;
};

class AnimatorController : public Asset {
 public:
  std::string name;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorLayer> layers;                            // at least one
  std::map<std::string, std::shared_ptr<AnimationClip>> clips;  // clips defined in the file

  int FindParameter(int hash) const;
  int FindParameter(std::string_view name) const;

  // nullptr and err ("file: /json/pointer: reason") on bad content.
  static std::shared_ptr<AnimatorController> FromJson(const json& j, LoadContext& ctx, std::string& err);
  static std::shared_ptr<AnimatorController> FromFile(const std::string& path, std::string& err);
};

}  // namespace eng
