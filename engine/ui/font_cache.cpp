/*
 * Finds a default font and hands out SDL_ttf fonts, opening each combination of file, face index
 * and clamped size once per cache. Get scans a flat list of entries, opens what is missing and
 * records the result even when opening failed. An empty file name leads it through DefaultFace,
 * which settles on a face at first use and keeps it until SetDefaultFace changes it.
 */
#include "engine/ui/font_cache.hpp"

#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <cstdlib>

#include "engine/core/log.hpp"

namespace eng {

namespace {
constexpr const char* kDefaultFamily = "WenQuanYi Micro Hei";
}

FontCache::FontCache(Log* log) : log_(log) {
  if (!TTF_WasInit() && TTF_Init() != 0 && log_) log_->Error(std::string("SDL_ttf could not start: ") + TTF_GetError());
}

FontCache::~FontCache() {
  // The fonts belong to the cache, so a pointer returned by Get is invalid once the cache is gone.
  for (auto& e : fonts_)
    if (e.font) TTF_CloseFont(e.font);
}

FontFace FontCache::FindFamily(const std::string& family) {
  // A private configuration, destroyed after the query, so nothing of fontconfig stays
  // allocated for the life of the process.
  FontFace out;
#ifdef __EMSCRIPTEN__
  // Web builds have no font folders: the page packages the font and names it in
  // DICHROMA_FONT.
  (void)family;
  return out;
#else
  FcConfig* cfg = FcInitLoadConfigAndFonts();
  if (!cfg) return out;
  if (FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()))) {
    // FcFontMatch expects a pattern that has been through both substitutions, the configuration's
    // rules first and then the defaults.
    FcConfigSubstitute(cfg, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(cfg, pat, &res)) {
      FcChar8* file = nullptr;
      int index = 0;
      if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
        // The string belongs to match, so it is copied before the pattern is destroyed.
        out.file = reinterpret_cast<const char*>(file);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) out.index = index;
      }
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
  }
  FcConfigDestroy(cfg);
  return out;
#endif
}

const FontFace& FontCache::DefaultFace() {
  if (defaultResolved_) return default_;
  // Set before the lookup, so a failed search is also final and its error is logged once per
  // cache.
  defaultResolved_ = true;
  if (const char* env = std::getenv("DICHROMA_FONT"); env && *env) {
    default_ = {env, 0};
    return default_;
  }
  // Looked up once per process: fontconfig reads its cache, which takes a while.
  static const FontFace found = FindFamily(kDefaultFamily);
  default_ = found;
  if (default_.file.empty() && log_)
    log_->Error(std::string("no font found for \"") + kDefaultFamily +
                "\" (install fonts-wqy-microhei or set DICHROMA_FONT)");
  return default_;
}

void FontCache::SetDefaultFace(FontFace f) {
  default_ = std::move(f);
  // An empty file clears the flag, which makes the next DefaultFace call search again.
  defaultResolved_ = !default_.file.empty();
}

TTF_Font* FontCache::Get(const std::string& fileIn, int index, int pixelSize) {
  const std::string& file = fileIn.empty() ? DefaultFace().file : fileIn;
  if (fileIn.empty()) index = DefaultFace().index;
  pixelSize = std::clamp(pixelSize, 1, 500);
  for (auto& e : fonts_)
    if (e.size == pixelSize && e.index == index && e.file == file) return e.font;
  TTF_Font* f = nullptr;
  if (!file.empty()) {
    f = TTF_OpenFontIndex(file.c_str(), pixelSize, index);
    if (!f && log_) log_->Error("font " + file + " (face " + std::to_string(index) + "): " + TTF_GetError());
  }
  // A null font is stored too, so later calls return it without another open or log line.
  fonts_.push_back({file, index, pixelSize, f});
  return f;
}

}  // namespace eng
