#pragma once
// An engine service with hooks into the frame (physics world, renderer, canvas, audio,
// asset catalogue ...). Systems are added to the Runtime and found by type with Get<T>().
// SDL's renderer is only named here; drawing code includes <SDL_render.h> itself.
#include "engine/core/logical_screen.hpp"
#include "engine/core/math.hpp"

struct SDL_Renderer;

namespace eng {

class Object;
class Scene;

// What a draw pass draws into: the renderer of the window, or a software renderer for
// screenshots, with the output size in pixels.
struct DrawContext {
  SDL_Renderer* renderer = nullptr;
  int width = kLogicalWidth, height = kLogicalHeight;
  // World rectangle the output shows (x, y its bottom-left corner, in world units), set
  // by the world's draw (order 0) from the main camera for the passes after it (physics
  // outlines); empty (w 0) when no camera drew.
  Rect worldView{};
};

class System {
 public:
  virtual ~System() = default;
  // Phase 1, after the platform pumped input (pointer dispatch to UI elements).
  virtual void AfterInput() {}
  // Phase 2: deliver finished asynchronous loads.
  virtual void DeliverLoads() {}
  // Phase 4, once per physics step after the components' FixedUpdate (dt in game seconds).
  virtual void PhysicsStep(float dt) { (void)dt; }
  // Phase 4, once after the frame's physics steps (none too): drawn positions of bodies.
  virtual void AfterPhysicsSteps() {}
  // Between the per-frame calls and the routines (animators, audio mixer).
  virtual void AfterUpdate() {}
  // Phase 8. Lower drawOrder draws first: world 0, canvas 100, overlay 200.
  virtual void Draw(DrawContext& ctx) { (void)ctx; }
  virtual int drawOrder() const { return 0; }
  // Phase 10, before destroys are carried out.
  virtual void EndFrame() {}
  // An object is about to be destroyed (its components already got OnDestroy).
  virtual void OnObjectDestroyed(Object& o) { (void)o; }
  // A scene is about to be unloaded, and has just been loaded.
  virtual void OnSceneUnloading(Scene& s) { (void)s; }
  virtual void OnSceneLoaded(Scene& s) { (void)s; }
};

}  // namespace eng
