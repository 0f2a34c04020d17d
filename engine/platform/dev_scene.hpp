#pragma once
// A scene built in code for runs without authored scenes: a camera and a square that
// slides across the screen, red (solid) and blue (a ring) in turn, so both backends,
// screenshots and the command line have something to show. Drawn by the render module.
#include <memory>

#include "engine/core/handle.hpp"
#include "engine/core/system.hpp"

namespace eng {

class Object;
class Runtime;
class Sprite;
class SpriteRenderer;

class DevScene : public System {
 public:
  static constexpr const char* kName = "Dev";
  // Registers the "Dev" scene builder and adds the system that moves the square.
  static void Register(Runtime& rt);

  explicit DevScene(Runtime& rt);
  void AfterUpdate() override;
  void OnSceneLoaded(Scene& s) override;

  // World units per second (100 px a unit); the square wraps at +-kHalfWidth.
  static constexpr float kSpeed = 4.0f;
  static constexpr float kHalfWidth = 9.6f;
  Object* square() const { return square_.Get(); }
  int laps() const { return laps_; }

 private:
  void ShowLap();
  Runtime& rt_;
  Handle<Object> square_;
  std::shared_ptr<Sprite> solid_, ring_;
  int laps_ = 0;  // even: red, odd: blue
};

}  // namespace eng
