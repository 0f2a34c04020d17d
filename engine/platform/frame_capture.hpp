#pragma once
// Pictures of drawn frames as PNG files: the screenshot path of both backends.
#include <SDL_render.h>
#include <SDL_surface.h>

#include <string>

namespace eng {

class FrameCapture {
 public:
  FrameCapture() = default;
  ~FrameCapture();
  FrameCapture(const FrameCapture&) = delete;
  FrameCapture& operator=(const FrameCapture&) = delete;

  // Copies the renderer's whole output (window pixels, letterbox bars included) into the
  // kept picture. Reuses the picture while the output size stays the same.
  bool Grab(SDL_Renderer* r, std::string* err = nullptr);
  bool hasFrame() const { return kept_ != nullptr; }
  SDL_Surface* frame() const { return kept_; }
  bool Save(const std::string& path, std::string* err = nullptr) const;

  // Writes a surface as PNG, making the file's folder first.
  static bool SavePng(SDL_Surface* s, const std::string& path, std::string* err = nullptr);
  // Logs a failed screenshot to the current runtime's log (or stderr without one).
  static void ReportError(const std::string& text);

 private:
  SDL_Surface* kept_ = nullptr;
};

}  // namespace eng
