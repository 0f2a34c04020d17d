#pragma once
// One animation: sprite frames at a frame rate and/or keyframed curves on transform
// values and named properties (of the animator's object or of a child by relative path),
// plus events that call operations of the object's components at clip times.
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/asset.hpp"
#include "engine/core/registry.hpp"
#include "engine/render/sprite.hpp"

namespace eng {

class Object;

struct AnimationEvent {
  float time = 0;  // seconds into the clip
  std::string function;
  // Handed to operations that take an argument; the registered signature picks one.
  int intParameter = 0;
  float floatParameter = 0;
  std::string stringParameter;
};

struct Keyframe {
  float time = 0;  // seconds
  float value = 0;
};

enum class CurveTarget { PositionX, PositionY, PositionZ, ScaleX, ScaleY, ScaleZ, Rotation, Named };

struct AnimationCurve {
  std::string path;      // child path from the animator's object ("Panel/Title"); "" for itself
  std::string property;  // "position.x", "scale.y", "rotation", "alpha", ...
  CurveTarget target = CurveTarget::Named;
  std::vector<Keyframe> keys;  // ascending times
  // Handlers of a named property (see AnimationProperties), resolved at load.
  const std::vector<std::function<bool(Object&, float)>>* setters = nullptr;
  // Linear between keys, held flat before the first and after the last.
  float Evaluate(float t) const;
};

class AnimationClip : public Asset {
 public:
  std::string name;
  bool loop = true;
  float frameRate = 12;  // sprite frames per second
  float length = 0;      // seconds, > 0
  std::vector<std::shared_ptr<Sprite>> frames;
  std::vector<AnimationCurve> curves;
  std::vector<AnimationEvent> events;  // ascending times

  // Frame shown at clip-local time t (seconds); -1 without frames.
  int FrameAt(float t) const;
  // Clip-local time t seconds into a state: fmod(t, length) for a loop, bit for bit, else
  // t held at length once reached.
  double LocalTime(double t) const;
  // Run times [from, last] around t (local = LocalTime(t)) in which the shown frame is
  // certainly still f: f's stretch of clip time in t's pass, shrunk by a margin far above
  // the float rounding FrameAt's argument goes through. Empty (from > last) near an edge.
  void SteadySpan(int f, double t, double local, double& from, double& last) const;

  // nullptr and err ("file: /json/pointer: reason") on bad content. `pointer` prefixes
  // the JSON pointers of messages when the clip sits inside a bigger document.
  static std::shared_ptr<AnimationClip> FromJson(const json& j, LoadContext& ctx, std::string& err,
                                                 const std::string& pointer = "");
  static std::shared_ptr<AnimationClip> FromFile(const std::string& path, std::string& err);
};

}  // namespace eng
