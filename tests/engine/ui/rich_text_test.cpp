/*
 * Checks the parser that splits text with colour tags into runs of one colour, and the hex colour
 * reader. A table pairs each input with the runs it must give, with white as the colour outside
 * tags. Malformed or unsupported markup must stay in the output as plain text.
 */
#include "engine/ui/rich_text.hpp"

#include <gtest/gtest.h>

using eng::Color;
using eng::RichText;
using eng::TextRun;

namespace {
constexpr Color kBase{1, 1, 1, 1};
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};
// Channels are byte / 255, so alpha 0x80 is 128 / 255, about 0.502.
Color Hex(int r, int g, int b, int a = 255) { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

struct Case {
  const char* name;
  const char* text;
  std::vector<TextRun> runs;
};
}  // namespace

TEST(RichText, ParsesColourMarkup) {
  // A closing tag returns to the enclosing colour, not straight to the base one. Neighbouring text
  // of the same colour forms a single run, so once the empty span is gone a and b join as ab.
  const std::vector<Case> cases = {
      {"plain", "跑的太慢了", {{"跑的太慢了", kBase}}},
      {"empty", "", {}},
      {"one colour", "a<color=#FF0000>b</color>c", {{"a", kBase}, {"b", kRed}, {"c", kBase}}},
      {"lower-case hex", "<color=#ff0000>x</color>", {{"x", kRed}}},
      {"with alpha", "<color=#0000FF80>x</color>", {{"x", Hex(0, 0, 255, 128)}}},
      {"nested",
       "<color=#FF0000>r<color=#0000FF>b</color>r</color>w",
       {{"r", kRed}, {"b", kBlue}, {"r", kRed}, {"w", kBase}}},
      {"game line",
       "死亡了<color=#FE1CA8>37</color>次\n<color=#00bfff>无尽模式已解锁~</color>",
       {{"死亡了", kBase}, {"37", Hex(0xFE, 0x1C, 0xA8)}, {"次\n", kBase}, {"无尽模式已解锁~", Hex(0, 0xBF, 0xFF)}}},
      {"unclosed colour runs to the end", "a<color=#FF0000>bc", {{"a", kBase}, {"bc", kRed}}},
      {"stray close tag is text", "a</color>b", {{"a</color>b", kBase}}},
      {"unknown tag is text", "<b>bold</b>", {{"<b>bold</b>", kBase}}},
      {"colour name is text", "<color=red>x</color>", {{"<color=red>x</color>", kBase}}},
      {"bad hex is text", "<color=#GG0000>x", {{"<color=#GG0000>x", kBase}}},
      {"short hex is text", "<color=#F00>x", {{"<color=#F00>x", kBase}}},
      {"tag without '>' is text", "a<color=#FF0000", {{"a<color=#FF0000", kBase}}},
      {"lone '<'", "1 < 2", {{"1 < 2", kBase}}},
      {"empty coloured span vanishes", "a<color=#FF0000></color>b", {{"ab", kBase}}},
  };
  for (const Case& c : cases) EXPECT_EQ(RichText::Parse(c.text, kBase), c.runs) << c.name;
}

// The leading # is required and the digit count must fit exactly, so seven digits are refused.
TEST(RichText, HexColours) {
  Color c;
  EXPECT_TRUE(RichText::ParseHexColor("#00bfff", c));
  EXPECT_EQ(c, Hex(0, 0xBF, 0xFF));
  EXPECT_FALSE(RichText::ParseHexColor("00bfff", c));
  EXPECT_FALSE(RichText::ParseHexColor("#00bffg", c));
  EXPECT_FALSE(RichText::ParseHexColor("#00bfff0", c));
}
