#pragma once
// Outlines drawn over the world when the physics overlay is on: collider shapes and the
// one-frame shapes that components ask for (a ground-check circle). World points go to
// pixels through worldToScreen when set, else through the world view the draw pass was
// given (the main camera's), else through a view of 10.8 units of height centred on the
// origin.
#include <functional>
#include <vector>

#include "engine/core/math.hpp"

struct SDL_Renderer;

namespace eng {

class PhysicsDebugDraw {
 public:
  using WorldToScreen = std::function<Vec2(Vec2 world, int width, int height)>;
  PhysicsDebugDraw();

  // One-frame requests (cleared by Clear at the end of the frame).
  void Circle(Vec2 c, float r, Color color);
  void Line(Vec2 a, Vec2 b, Color color);
  void Clear() { requests_.clear(); }
  size_t requestCount() const { return requests_.size(); }

  // Drawing into a renderer (between Begin and the end of the draw pass).
  // view: world rectangle the output shows (empty: none).
  void Begin(SDL_Renderer* r, int width, int height, Rect view) {
    r_ = r;
    w_ = width;
    h_ = height;
    view_ = view;
  }
  void DrawCircle(Vec2 c, float r, Color color);
  void DrawPolyline(const Vec2* pts, int n, bool closed, Color color);
  void DrawRequests();

  // Pixels from the top-left corner of the output.
  WorldToScreen worldToScreen;
  Vec2 Map(Vec2 p) const;

 private:
  struct Request {
    bool circle;
    Vec2 a, b;
    float r;
    Color color;
  };
  void SetColor(Color c);
  std::vector<Request> requests_;
  SDL_Renderer* r_ = nullptr;
  int w_ = 0, h_ = 0;
  Rect view_{};
};

}  // namespace eng
