#pragma once
// A small scene made in code to look at the renderer: a camera, solid and ghost sprites
// (red striped, blue checked), a rotated and a flipped sprite, and tile layers.
namespace eng {
class Runtime;
class Scene;
namespace render {
// Scene builder: rt.scenes().RegisterBuilder("RenderDev", eng::render::BuildDevScene).
void BuildDevScene(Runtime& rt, Scene& scene);
}  // namespace render
}  // namespace eng
