// Rasterises the game's SVG icon to the PNG sizes desktops look up in the icon theme:
//   icon_png ICON.svg OUT_DIR SIZE...   writes OUT_DIR/SIZExSIZE/apps/NAME.png
// NAME is the SVG's file name without ".svg". Uses SDL_image's own SVG rasteriser, the
// one the game draws its pictures with.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: icon_png ICON.svg OUT_DIR SIZE...\n");
    return 2;
  }
  const std::filesystem::path svg = argv[1];
  const std::filesystem::path out = argv[2];
  std::string name = svg.stem().string();
  if (const char* n = std::getenv("ICON_NAME")) name = n;
  for (int i = 3; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size < 16 || size > 1024) {
      std::fprintf(stderr, "icon_png: size '%s' is not 16 to 1024 pixels\n", argv[i]);
      return 2;
    }
    SDL_RWops* rw = SDL_RWFromFile(svg.c_str(), "rb");
    SDL_Surface* s = rw ? IMG_LoadSizedSVG_RW(rw, size, size) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!s) {
      std::fprintf(stderr, "icon_png: cannot rasterise %s: %s\n", svg.c_str(), IMG_GetError());
      return 1;
    }
    const std::filesystem::path dir = out / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::string file = (dir / (name + ".png")).string();
    const int rc = IMG_SavePNG(s, file.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
      std::fprintf(stderr, "icon_png: cannot write %s: %s\n", file.c_str(), IMG_GetError());
      return 1;
    }
  }
  return 0;
}
