/*
 * Turns text with colour runs into lines, and the lines into one surface. Layout cuts the runs
 * into tokens, joins tokens that must stay together into clusters and places these on lines within
 * the wrap width. It then merges pieces of equal colour into segments and measures them. Render
 * calls Layout, sizes the surface to the widest line and copies each segment to its place. Tokens
 * and pieces are byte ranges into the runs, so the runs must stay unchanged until the segments are
 * built.
 */
#include "engine/ui/text_renderer.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace eng {

namespace {

// Characters that allow a line break beside them without a space. The ellipsis (U+2026) and the em
// dash (U+2014) count too, so a line may break after them.
bool IsCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || c == 0x2026 || c == 0x2014;
}

// Must not start a line.
bool IsClosing(char32_t c) {
  switch (c) {
    case ',':
    case '.':
    case '!':
    case '?':
    case ';':
    case ':':
    case ')':
    case ']':
    case '}':
    case 0x3001:
    case 0x3002:
    case 0x3009:
    case 0x300B:
    case 0x300D:
    case 0x300F:
    case 0x3011:
    case 0xFF01:
    case 0xFF09:
    case 0xFF0C:
    case 0xFF0E:
    case 0xFF1A:
    case 0xFF1B:
    case 0xFF1F:
    case 0xFF5E:
    case 0x2026:
    case 0x201D:
    case 0x2019:
    case '~': return true;
    default: return false;
  }
}

// Must not end a line.
bool IsOpening(char32_t c) {
  switch (c) {
    case '(':
    case '[':
    case '{':
    case 0x3008:
    case 0x300A:
    case 0x300C:
    case 0x300E:
    case 0x3010:
    case 0xFF08:
    case 0x201C:
    case 0x2018: return true;
    default: return false;
  }
}

enum class Kind { Word, Space, Cjk, Newline };

// The flags describe the token's first character. ASCII punctuation is of kind Word, so a comma
// after a word simply joins its token; the flags matter where a token meets a CJK character.
struct Token {
  size_t run;
  size_t b, e;  // bytes in the run's text
  Kind kind;
  bool closing = false, opening = false;
  int width = 0;
};

struct Piece {
  size_t run, b, e;
};

// SDL_ttf needs a terminated string, which a view is not. The caller's scratch buffer is reused to
// save an allocation per token.
int Measure(TTF_Font* font, std::string_view s, std::string& scratch) {
  if (s.empty()) return 0;
  scratch.assign(s);
  int w = 0, h = 0;
  TTF_SizeUTF8(font, scratch.c_str(), &w, &h);
  return w;
}

// Two Word tokens side by side are one word whose colour changes midway, so they do not break. A
// space allows a break even beside brackets, because it is tested first.
bool BreakBetween(const Token& a, const Token& b) {
  if (a.kind == Kind::Space || b.kind == Kind::Space) return true;
  if (b.closing || a.opening) return false;
  return a.kind == Kind::Cjk || b.kind == Kind::Cjk;
}

}  // namespace

// Needs i < s.size(). A bad or cut-off sequence advances by one byte, so a caller's loop moves on
// in every case. E4 B8 AD: the lead byte gives 4, then (4 << 6) | 0x38 = 0x138, then (0x138 << 6)
// | 0x2D = U+4E2D.
char32_t TextRenderer::NextCodePoint(std::string_view s, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(i);
  int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
    ++i;
    return 0xFFFD;
  }
  char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
  for (int k = 1; k < len; ++k) {
    unsigned char cc = byte(i + static_cast<size_t>(k));
    if ((cc & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  i += static_cast<size_t>(len);
  return cp;
}

std::vector<TextLine> TextRenderer::Layout(std::string_view text, const TextStyle& style) {
  std::vector<TextLine> out;
  if (!style.font) return out;
  std::vector<TextRun> runs =
      style.richText ? RichText::Parse(text, style.color) : std::vector<TextRun>{{std::string(text), style.color}};
  std::string scratch;

  // Tokens: runs of spaces, words, single CJK characters, line breaks.
  std::vector<Token> toks;
  for (size_t r = 0; r < runs.size(); ++r) {
    std::string_view s = runs[r].text;
    size_t i = 0;
    while (i < s.size()) {
      size_t b = i;
      char32_t cp = NextCodePoint(s, i);
      Kind k = cp == '\n'                  ? Kind::Newline
               : (cp == ' ' || cp == '\t') ? Kind::Space
               : IsCjk(cp)                 ? Kind::Cjk
                                           : Kind::Word;
      // Dropped, so "\r\n" makes a single line break.
      if (cp == '\r') continue;
      // Extends the last token only if it ends where this character begins; after a dropped '\r' a
      // new token starts, which keeps that byte out of the range. CJK characters are not merged,
      // so each can be a break point.
      if ((k == Kind::Word || k == Kind::Space) && !toks.empty() && toks.back().run == r && toks.back().kind == k &&
          toks.back().e == b) {
        toks.back().e = i;
        continue;
      }
      Token t{r, b, i, k};
      t.closing = IsClosing(cp);
      t.opening = IsOpening(cp);
      toks.push_back(t);
    }
  }
  for (auto& t : toks)
    if (t.kind != Kind::Newline)
      t.width = Measure(style.font, std::string_view(runs[t.run].text).substr(t.b, t.e - t.b), scratch);

  const bool wrap = style.wrapWidth > 0;
  const int maxW = style.wrapWidth;
  std::vector<std::vector<Piece>> lines(1);
  int lineW = 0;
  bool lineHasInk = false;  // anything but spaces
  bool wrapped = false;     // current line began by wrapping (drops leading spaces)

  // Only a wrap strips trailing spaces; a line ended by '\n' keeps them, and they count when it is
  // aligned.
  auto newLine = [&](bool byWrap) {
    auto& cur = lines.back();
    if (byWrap)  // trailing spaces do not count at a wrap
      while (!cur.empty() && runs[cur.back().run].text[cur.back().b] == ' ') cur.pop_back();
    lines.emplace_back();
    lineW = 0;
    lineHasInk = false;
    wrapped = byWrap;
  };

  size_t i = 0;
  while (i < toks.size()) {
    if (toks[i].kind == Kind::Newline) {
      newLine(false);
      ++i;
      continue;
    }
    // A cluster: tokens with no break allowed between them.
    size_t j = i + 1;
    int clusterW = toks[i].width;
    while (j < toks.size() && toks[j].kind != Kind::Newline && !BreakBetween(toks[j - 1], toks[j])) {
      clusterW += toks[j].width;
      ++j;
    }
    // Leading spaces are kept as indentation on the first line and after '\n', but dropped after a
    // wrap. Spaces are added without a width check: they may run past maxW, and the next cluster
    // then wraps and strips them.
    if (toks[i].kind == Kind::Space) {
      if (!(wrapped && !lineHasInk)) {
        lines.back().push_back({toks[i].run, toks[i].b, toks[i].e});
        lineW += clusterW;
      }
      i = j;
      continue;
    }
    // With maxW 100, lineW 70 and a cluster of 40, 110 > 100 starts a new line. A line holding
    // only spaces is not wrapped, as that would leave an empty line behind.
    if (wrap && lineHasInk && lineW + clusterW > maxW) newLine(true);
    // Tested after the wrap above, so it holds only if the cluster does not fit even on a line
    // without ink. With maxW 100 and characters 30 wide, three go on each line.
    if (wrap && clusterW > maxW - lineW) {
      // Too long for a line of its own: break between characters.
      for (size_t k = i; k < j; ++k) {
        std::string_view s = runs[toks[k].run].text;
        size_t p = toks[k].b;
        while (p < toks[k].e) {
          size_t b = p;
          NextCodePoint(s, p);
          int w = Measure(style.font, s.substr(b, p - b), scratch);
          // The first character of a line is placed even if it is wider than maxW; otherwise a
          // very narrow rect would produce empty lines.
          if (lineHasInk && lineW + w > maxW) newLine(true);
          lines.back().push_back({toks[k].run, b, p});
          lineW += w;
          lineHasInk = true;
        }
      }
    } else {
      for (size_t k = i; k < j; ++k) lines.back().push_back({toks[k].run, toks[k].b, toks[k].e});
      lineW += clusterW;
      lineHasInk = true;
    }
    i = j;
  }

  // Merge neighbouring pieces of one run into strings and measure the whole segments.
  out.reserve(lines.size());
  for (auto& pieces : lines) {
    TextLine line;
    for (size_t k = 0; k < pieces.size(); ++k) {
      const Piece& p = pieces[k];
      std::string_view s = std::string_view(runs[p.run].text).substr(p.b, p.e - p.b);
      // Joined by colour, even across runs. Longer strings let the font kern between pieces, so
      // the width is measured again below rather than summed from the tokens.
      if (!line.runs.empty() && line.runs.back().color == runs[p.run].color) line.runs.back().text.append(s);
      else line.runs.push_back({std::string(s), runs[p.run].color});
    }
    for (auto& r : line.runs) line.width += Measure(style.font, r.text, scratch);
    out.push_back(std::move(line));
  }
  return out;
}

SDL_Surface* TextRenderer::Render(std::string_view text, const TextStyle& style) {
  if (!style.font || text.empty()) return nullptr;
  std::vector<TextLine> lines = Layout(text, style);
  int w = 0;
  bool any = false;
  for (auto& l : lines) {
    w = std::max(w, l.width);
    any = any || !l.runs.empty();
  }
  // Blank lines have no runs but still add height; there is no picture only if the whole text has
  // nothing to show.
  if (!any || w <= 0) return nullptr;
  const int fontH = TTF_FontHeight(style.font);
  const int step = std::max(1, static_cast<int>(std::lround(TTF_FontLineSkip(style.font) * style.lineSpacing)));
  // The last line needs the font's height, not a full step: three lines with step 40 and height 38
  // give 2 * 40 + 38 = 118.
  const int h = step * static_cast<int>(lines.size() - 1) + fontH;
  SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surf) return nullptr;
  SDL_FillRect(surf, nullptr, 0);
  const int halign = HorizontalOf(style.alignment);
  for (size_t li = 0; li < lines.size(); ++li) {
    const TextLine& line = lines[li];
    // Lines are aligned within the widest line, not the wrap width: a line of 120 in a surface of
    // 200 starts at 40 when centred.
    int x = halign == 0 ? 0 : halign == 1 ? (w - line.width) / 2 : w - line.width;
    int y = step * static_cast<int>(li);
    for (auto& run : line.runs) {
      if (run.text.empty()) continue;
      auto to8 = [](float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255)); };
      SDL_Color c{to8(run.color.r), to8(run.color.g), to8(run.color.b), to8(run.color.a)};
      SDL_Surface* seg = TTF_RenderUTF8_Blended(style.font, run.text.c_str(), c);
      if (!seg) continue;
      // Copy, not blend: blending onto the transparent surface would darken the edges.
      SDL_SetSurfaceBlendMode(seg, SDL_BLENDMODE_NONE);
      SDL_Rect dst{x, y, seg->w, seg->h};
      SDL_BlitSurface(seg, nullptr, surf, &dst);
      x += seg->w;
      SDL_FreeSurface(seg);
    }
  }
  return surf;
}

}  // namespace eng
