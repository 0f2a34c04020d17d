#pragma once
// Colour markup of text elements: <color=#RRGGBB>..</color> and <color=#RRGGBBAA>..</color>,
// nestable. Anything else that looks like a tag (unknown names, bad colours, a stray
// </color>, a '<' without '>') is ordinary text and shown as written. An opening tag
// left unclosed colours the text up to the end.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"

namespace eng {

struct TextRun {
  std::string text;
  Color color;
  bool operator==(const TextRun&) const = default;
};

class RichText {
 public:
  // Runs in order, neighbours of one colour merged, no empty runs.
  static std::vector<TextRun> Parse(std::string_view text, Color base);
  // "#RRGGBB" or "#RRGGBBAA" (either case); false for anything else.
  static bool ParseHexColor(std::string_view s, Color& out);
};

}  // namespace eng
