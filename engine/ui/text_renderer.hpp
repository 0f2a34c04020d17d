#pragma once
// Lays text out in lines and renders it into one RGBA surface. Lines break at '\n' and,
// with a wrap width, between words, around CJK characters (any of them may start a line,
// except closing punctuation such as "，" or "……", which stays with the character before
// it) and inside a word too long for a line. Used only when a text changes.
#include <SDL_surface.h>
#include <SDL_ttf.h>

#include <string_view>
#include <vector>

#include "engine/ui/rich_text.hpp"
#include "engine/ui/text_anchor.hpp"

namespace eng {

struct TextStyle {
  TTF_Font* font = nullptr;
  Color color = Color::White();  // colour outside markup
  TextAnchor alignment = TextAnchor::UpperLeft;
  float lineSpacing = 1;  // times the font's line skip
  bool richText = true;
  int wrapWidth = 0;  // pixels; 0 or less: no wrapping
};

struct TextLine {
  std::vector<TextRun> runs;
  int width = 0;  // pixels
};

class TextRenderer {
 public:
  static std::vector<TextLine> Layout(std::string_view text, const TextStyle& style);
  // nullptr for empty text or without a font. The caller owns the surface.
  static SDL_Surface* Render(std::string_view text, const TextStyle& style);
  // Next UTF-8 code point at i (advances i); U+FFFD for a bad byte.
  static char32_t NextCodePoint(std::string_view s, size_t& i);
};

}  // namespace eng
