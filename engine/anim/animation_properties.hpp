#pragma once
// Named float properties that clips may animate besides the transform, and the targets
// of sprite frames. "alpha" (SpriteRenderer::color.a) is built in; other modules add
// theirs (a UI image's alpha, a canvas group) by registering a handler for the name.
// Every handler of a name is called; each one looks for its own component.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Object;
class Sprite;

class AnimationProperties {
 public:
  // Returns true when the object had something to write to.
  using Setter = std::function<bool(Object&, float)>;
  using SpriteSetter = std::function<bool(Object&, const std::shared_ptr<Sprite>&)>;

  static void Register(const std::string& property, Setter s);
  // Handlers of a property, nullptr when nobody registered it. Stable across registrations.
  static const std::vector<Setter>* Find(const std::string& property);
  // Calls every handler; true when one of them found a target.
  static bool Apply(const std::vector<Setter>& setters, Object& o, float value);

  // Sprite frames go to the object's SpriteRenderer, else to these (UI images).
  static void RegisterSpriteTarget(SpriteSetter s);
  static bool ApplySprite(Object& o, const std::shared_ptr<Sprite>& sprite);
};

}  // namespace eng
