#pragma once
// Draws the stand-in ad: an opaque panel over the whole screen with the title "广告", the
// seconds left and the "×" close button. The only place the ads module uses the UI
// toolkit (fonts and text rendering); texts are rendered again only when they change.
#include <SDL_render.h>

#include <memory>
#include <string>

#include "engine/core/math.hpp"
#include "engine/core/system.hpp"
#include "engine/ui/text_texture.hpp"

namespace eng {

class FontCache;
class Runtime;

class AdPanelView {
 public:
  explicit AdPanelView(Runtime& rt);
  ~AdPanelView();
  // close: the close button, pixels from the bottom-left (as input reports pointers).
  void Draw(DrawContext& ctx, int secondsLeft, bool testMode, Rect close);

 private:
  FontCache* Fonts();
  // A text with what it was last rendered from.
  struct Label {
    TextTexture texture;
    std::string text;
    int px = 0;
  };
  // Centred on (cx, cy), top-left pixel coordinates.
  void DrawLabel(SDL_Renderer* r, Label& l, const std::string& text, int px, float cx, float cy);

  Runtime& rt_;
  std::unique_ptr<FontCache> own_;  // when the runtime has no UI system
  Label title_, count_, closeMark_, test_;
};

}  // namespace eng
