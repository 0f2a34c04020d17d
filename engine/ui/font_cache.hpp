#pragma once
// Open fonts by (file, face index, pixel size). The default face is the CJK font
// WenQuanYi Micro Hei (every player-facing text is Chinese), taken from the DICHROMA_FONT
// environment variable, else a path set in code, else found with fontconfig. A font that
// cannot be opened is logged once with its file and gives nullptr (the text is not drawn).
#include <SDL_ttf.h>

#include <string>
#include <vector>

namespace eng {

class Log;

struct FontFace {
  std::string file;
  int index = 0;  // face in a .ttc collection (0 for Micro Hei)
};

class FontCache {
 public:
  explicit FontCache(Log* log = nullptr);
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  // The face used when a text names none. Looked up on first use and kept.
  const FontFace& DefaultFace();
  // Overrides the lookup (a setting); an empty file restores it.
  void SetDefaultFace(FontFace f);
  // fontconfig's best match for a family name; empty file when fontconfig has none.
  static FontFace FindFamily(const std::string& family);

  // pixelSize is clamped to 1..500. file empty: the default face.
  TTF_Font* Get(const std::string& file, int index, int pixelSize);
  TTF_Font* Get(int pixelSize) {
    const FontFace& f = DefaultFace();
    return Get(f.file, f.index, pixelSize);
  }
  size_t openCount() const { return fonts_.size(); }

 private:
  struct Entry {
    std::string file;
    int index;
    int size;
    TTF_Font* font;  // null: failed (not retried)
  };
  Log* log_;
  FontFace default_;
  bool defaultResolved_ = false;
  std::vector<Entry> fonts_;
};

}  // namespace eng
