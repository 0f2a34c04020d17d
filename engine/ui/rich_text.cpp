/*
 * Splits marked-up text into coloured runs in one pass, with a stack holding the colours of open
 * tags. Text collects between plainStart and i, and is flushed through Append when a valid tag
 * changes the colour.
 */
#include "engine/ui/rich_text.hpp"

namespace eng {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void Append(std::vector<TextRun>& runs, std::string_view piece, Color c) {
  if (piece.empty()) return;
  // Equal colours merge even across a tag, for instance one that repeats the base colour.
  if (!runs.empty() && runs.back().color == c) {
    runs.back().text.append(piece);
    return;
  }
  runs.push_back({std::string(piece), c});
}

constexpr std::string_view kOpen = "<color=";
constexpr std::string_view kClose = "</color>";

}  // namespace

bool RichText::ParseHexColor(std::string_view s, Color& out) {
  if (s.size() != 7 && s.size() != 9) return false;
  if (s[0] != '#') return false;
  int v[4] = {0, 0, 0, 255};
  // Seven characters give three pairs and nine give four, so alpha stays 255 without a fourth.
  // "#FF8000" becomes 255, 128, 0, 255; out is untouched on failure.
  for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
    int hi = HexDigit(s[1 + 2 * i]), lo = HexDigit(s[2 + 2 * i]);
    if (hi < 0 || lo < 0) return false;
    v[i] = hi * 16 + lo;
  }
  out = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
  return true;
}

std::vector<TextRun> RichText::Parse(std::string_view text, Color base) {
  std::vector<TextRun> runs;
  std::vector<Color> stack;  // open colour tags, innermost last
  auto current = [&] { return stack.empty() ? base : stack.back(); };
  size_t plainStart = 0, i = 0;
  while (i < text.size()) {
    if (text[i] != '<') {
      ++i;
      continue;
    }
    std::string_view rest = text.substr(i);
    if (rest.starts_with(kClose) && !stack.empty()) {
      // Flushed before the pop, while current() still gives the colour of the enclosed text.
      Append(runs, text.substr(plainStart, i - plainStart), current());
      stack.pop_back();
      i += kClose.size();
      plainStart = i;
      continue;
    }
    if (rest.starts_with(kOpen)) {
      size_t end = rest.find('>');
      Color c;
      if (end != std::string_view::npos && ParseHexColor(rest.substr(kOpen.size(), end - kOpen.size()), c)) {
        Append(runs, text.substr(plainStart, i - plainStart), current());
        stack.push_back(c);
        // end counts from the '<': in "<color=#FF0000>" it is 14, so i moves on by 15.
        i += end + 1;
        plainStart = i;
        continue;
      }
    }
    ++i;  // not a tag we know: the '<' is text
  }
  Append(runs, text.substr(plainStart), current());
  return runs;
}

}  // namespace eng
