/*
 * Keeps process-wide tables of handlers through which clips write values and sprites to components
 * this module does not know. Registration fills them, ReadCurves looks a property up once at load,
 * and the animator calls the handlers while it plays.
 */
#include "engine/anim/animation_properties.hpp"

#include <unordered_map>

#include "engine/core/object.hpp"
#include "engine/render/sprite_renderer.hpp"

namespace eng {

namespace {

struct Tables {
  // Node-based map: the handler lists keep their addresses when others are added.
  std::unordered_map<std::string, std::vector<AnimationProperties::Setter>> props;
  std::vector<AnimationProperties::SpriteSetter> sprites;
  // Runs when the table is first used, so the SpriteRenderer handler stands first in the alpha
  // list.
  Tables() {
    props["alpha"].push_back([](Object& o, float v) {
      auto* sr = o.GetComponent<SpriteRenderer>();
      if (!sr) return false;
      sr->color.a = v;
      return true;
    });
  }
};

Tables& T() {
  static Tables t;
  return t;
}

}  // namespace

void AnimationProperties::Register(const std::string& property, Setter s) {
  T().props[property].push_back(std::move(s));
}

const std::vector<AnimationProperties::Setter>* AnimationProperties::Find(const std::string& property) {
  auto& m = T().props;
  auto it = m.find(property);
  return it == m.end() ? nullptr : &it->second;
}

bool AnimationProperties::Apply(const std::vector<Setter>& setters, Object& o, float value) {
  bool any = false;
  // The handler is called before `any` is tested; the other order would stop at the first success.
  for (auto& s : setters) any = s(o, value) || any;
  return any;
}

void AnimationProperties::RegisterSpriteTarget(SpriteSetter s) { T().sprites.push_back(std::move(s)); }

bool AnimationProperties::ApplySprite(Object& o, const std::shared_ptr<Sprite>& sprite) {
  if (auto* sr = o.GetComponent<SpriteRenderer>()) {
    if (sr->sprite != sprite) sr->sprite = sprite;
    return true;
  }
  // Unlike Apply, this stops at the first target that accepts the sprite.
  for (auto& s : T().sprites)
    if (s(o, sprite)) return true;
  return false;
}

}  // namespace eng
