#pragma once
// A UTF-8 text element with colour markup (RichText), wrapping inside its rect, alignment
// and line spacing. fontSize is in canvas units (pixels at 1920x1080). The picture is
// rendered only when the text, style, colour or the rect's width in pixels changes.
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/texture.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/text_anchor.hpp"

namespace eng {

class TypeRegistry;

class Text : public Graphic {
 public:
  const std::string& text() const { return text_; }
  void SetText(std::string_view t);
  int fontSize() const { return fontSize_; }
  void SetFontSize(int size);
  TextAnchor alignment() const { return alignment_; }
  void SetAlignment(TextAnchor a);
  float lineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float s);
  bool wrap() const { return wrap_; }  // wrap at the rect's width
  void SetWrap(bool w);
  bool richText() const { return richText_; }
  void SetRichText(bool r);
  // Font file ("" = the default CJK face) and its face index in a .ttc.
  const std::string& font() const { return font_; }
  void SetFont(std::string file, int faceIndex = 0);

  // A rim of outlineColor, outlineWidth canvas units wide, around every glyph (0: none):
  // text with no backing that must read over any background (a light sky, clouds).
  Color outlineColor() const { return outlineColor_; }
  float outlineWidth() const { return outlineWidth_; }
  void SetOutline(Color c, float width);

  // Times the picture was rendered (cache check), and its size in pixels.
  int renderCount() const { return renderCount_; }
  int renderedWidth() const { return pic_ ? pic_->width() : 0; }
  int renderedHeight() const { return pic_ ? pic_->height() : 0; }

  // A transform scale stretches the picture rendered for the laid-out rect: an animated
  // scale does not render the text again.
  void DrawGraphic(SDL_Renderer* r, const SDL_FRect& dst, float scale, Vec2 zoom) override;
  // Renders now if out of date, for this scale and rect width (pixels); used by drawing.
  void Refresh(float scale, int rectWidthPixels);

  static void Register(TypeRegistry& reg);

 private:
  void Touch() { ++version_; }
  std::string text_;
  int fontSize_ = 32;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  float lineSpacing_ = 1;
  bool wrap_ = true;
  bool richText_ = true;
  std::string font_;
  int fontIndex_ = 0;
  Color outlineColor_{0, 0, 0, 1};
  float outlineWidth_ = 0;

  unsigned version_ = 1;
  // What the current picture was rendered from.
  unsigned renderedVersion_ = 0;
  int renderedPx_ = 0, renderedWrap_ = 0;
  Color renderedRgb_{-1, -1, -1, 1};
  int renderCount_ = 0;
  // Drawn as any picture is (DrawTarget): a software renderer gets it at its pixel size.
  std::shared_ptr<Texture> pic_;
};

}  // namespace eng
