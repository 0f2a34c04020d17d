// The game's SVG art: every picture is indexed in content/art/ART.md with its size,
// rasterises (nanosvg through SDL_image) at that size with visible pixels, uses only
// what the rasteriser draws, keeps red and blue apart by shape, and tiles where it
// must. With DICHROMA_ART_SHEET=<png> set, also writes a contact sheet to look at.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/texture.hpp"

namespace fs = std::filesystem;

namespace {

const fs::path kContent = fs::path(DICHROMA_SOURCE_DIR) / "content";

struct Entry {
  int w = 0;
  int h = 0;
};

// Rows "| art/x.svg | 100 | 100 | ..." of the index, keyed by the path under content/.
std::map<std::string, Entry> ReadIndex() {
  std::map<std::string, Entry> out;
  std::ifstream in(kContent / "art" / "ART.md");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("| ", 0) != 0) continue;
    std::vector<std::string> cells;
    std::stringstream ss(line.substr(1));
    std::string cell;
    while (std::getline(ss, cell, '|')) {
      auto b = cell.find_first_not_of(' ');
      auto e = cell.find_last_not_of(' ');
      cells.push_back(b == std::string::npos ? "" : cell.substr(b, e - b + 1));
    }
    if (cells.size() < 3 || cells[0].size() < 4 || cells[0].substr(cells[0].size() - 4) != ".svg") continue;
    out[cells[0]] = Entry{std::atoi(cells[1].c_str()), std::atoi(cells[2].c_str())};
  }
  return out;
}

std::vector<std::string> SvgsOnDisk() {
  std::vector<std::string> out;
  for (const char* dir : {"art", "resources"}) {
    if (!fs::exists(kContent / dir)) continue;
    for (auto& e : fs::recursive_directory_iterator(kContent / dir))
      if (e.is_regular_file() && e.path().extension() == ".svg")
        out.push_back(fs::relative(e.path(), kContent).generic_string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::shared_ptr<eng::Texture> LoadArt(const std::string& rel, float scale = 1.0f) {
  std::string err;
  auto t = eng::Texture::Load((kContent / rel).string(), scale, &err);
  EXPECT_TRUE(t) << rel << ": " << err;
  return t;
}

struct Px {
  uint8_t r, g, b, a;
};

Px At(const eng::Texture& t, int x, int y) {
  const auto* row = static_cast<const uint8_t*>(t.surface()->pixels) + y * t.surface()->pitch;
  const uint8_t* p = row + x * 4;
  return Px{p[0], p[1], p[2], p[3]};
}

double Luma(const Px& p) { return (0.3 * p.r + 0.59 * p.g + 0.11 * p.b) * p.a / 255.0; }

// Share of pixels a colour-blind player would still see differ: silhouette (alpha
// on one side only) or brightness pattern.
double ShapeDifference(const eng::Texture& a, const eng::Texture& b) {
  int diff = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      Px p = At(a, x, y), q = At(b, x, y);
      bool silhouette = (p.a > 128) != (q.a > 128);
      bool pattern = std::abs(Luma(p) - Luma(q)) > 60;
      if (silhouette || pattern) ++diff;
    }
  return static_cast<double>(diff) / (a.width() * a.height());
}

// The scenery of the three chapters: chapter 1 is art/scenery/<name>.svg, the later
// ones <name>_2.svg and <name>_3.svg.
const char* const kChapterSuffix[] = {"", "_2", "_3"};

std::string ScenePicture(const std::string& name, int chapter) {
  return "art/scenery/" + name + kChapterSuffix[chapter - 1] + ".svg";
}

std::vector<std::string> ChapterPictures(const std::vector<std::string>& names) {
  std::vector<std::string> out;
  for (int chapter = 1; chapter <= 3; ++chapter)
    for (const auto& name : names) out.push_back(ScenePicture(name, chapter));
  return out;
}

const std::vector<std::string> kSceneryNames = {"bg_sky",    "bg_far",         "bg_near",
                                                "prop_bush", "prop_lamp",      "prop_sign",
                                                "prop_tree", "aircraft_blimp", "aircraft_plane"};

TEST(ArtIndex, ListsExactlyTheSvgFilesOnDisk) {
  auto index = ReadIndex();
  ASSERT_GT(index.size(), 100u) << "ART.md table not found or not parsed";
  auto disk = SvgsOnDisk();
  for (const auto& f : disk) EXPECT_TRUE(index.count(f)) << f << " is not listed in ART.md";
  for (const auto& [f, e] : index)
    EXPECT_TRUE(std::binary_search(disk.begin(), disk.end(), f)) << "ART.md lists missing file " << f;
}

TEST(ArtIndex, NamesTheFilesTheGameAsksFor) {
  auto index = ReadIndex();
  std::vector<std::string> needed = {"resources/UI/Menu_Loading.svg",
                                     "resources/UI/Menu_Space.svg",
                                     "resources/UI/Menu_StaffName.svg",
                                     "art/ui/grade/1.svg",
                                     "art/ui/grade/2.svg",
                                     "art/ui/grade/3.svg",
                                     "art/showcase/player_stand.svg",
                                     "art/showcase/player_air.svg",
                                     "art/showcase/powerup_0.svg",
                                     "art/showcase/powerup_1.svg",
                                     "art/showcase/gameover_0.svg",
                                     "art/showcase/gameover_1.svg",
                                     "art/showcase/laser.svg"};
  for (int i = 0; i < 8; ++i) {
    needed.push_back("art/showcase/coin_" + std::to_string(i) + ".svg");
    needed.push_back("art/showcase/explosion_" + std::to_string(i) + ".svg");
  }
  for (const char* c : {"red", "blue"}) {
    for (auto [pose, n] :
         std::vector<std::pair<std::string, int>>{{"idle", 2}, {"run", 6}, {"jump", 1}, {"fall", 1}, {"dead", 3}})
      for (int i = 0; i < n; ++i)
        needed.push_back(std::string("art/character/char_") + c + "_" + pose + "_" + std::to_string(i) + ".svg");
    for (int i = 0; i < 4; ++i) needed.push_back(std::string("art/fx/burst_") + c + "_" + std::to_string(i) + ".svg");
  }
  for (const auto& f : needed) EXPECT_TRUE(index.count(f)) << f;
}

// nanosvg drops these silently: the picture would load but look wrong.
TEST(ArtFiles, UseOnlyWhatTheRasteriserDraws) {
  const std::vector<std::string> banned = {"<text",  "<filter",   "filter=",    "<mask",    "mask=",  "class=",
                                           "<style", "<clipPath", "clip-path=", "<pattern", "<image", "<use"};
  for (const auto& rel : SvgsOnDisk()) {
    std::ifstream in(kContent / rel);
    std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const auto& b : banned) EXPECT_EQ(s.find(b), std::string::npos) << rel << " uses " << b;
    EXPECT_NE(s.find("width=\""), std::string::npos) << rel << " has no pixel width";
  }
}

TEST(ArtFiles, LoadAtTheIndexedSizeWithVisiblePixels) {
  auto index = ReadIndex();
  for (const auto& rel : SvgsOnDisk()) {
    auto t = LoadArt(rel);
    if (!t) continue;
    auto it = index.find(rel);
    if (it != index.end()) {
      EXPECT_EQ(t->width(), it->second.w) << rel;
      EXPECT_EQ(t->height(), it->second.h) << rel;
    }
    long visible = 0;
    for (int y = 0; y < t->height(); ++y)
      for (int x = 0; x < t->width(); ++x) visible += At(*t, x, y).a > 24;
    // at least 2% of the canvas is drawn: a picture that lost its shapes fails
    EXPECT_GT(visible, t->width() * t->height() / 50) << rel << " is (almost) fully transparent";
  }
}

TEST(ArtColours, RedAndBlueDifferByShapeNotOnlyHue) {
  std::vector<std::pair<std::string, std::string>> pairs = {
      {"tiles/tile_red.svg", "tiles/tile_blue.svg"},
      {"tiles/platform_red.svg", "tiles/platform_blue.svg"},
      {"tiles/spike_red.svg", "tiles/spike_blue.svg"},
      {"tiles/spike_metabolic_red.svg", "tiles/spike_metabolic_blue.svg"},
      {"fx/burst_red_1.svg", "fx/burst_blue_1.svg"},
  };
  for (const char* pose : {"idle_0", "run_0", "run_3", "jump_0", "fall_0", "dead_0"})
    pairs.push_back(
        {std::string("character/char_red_") + pose + ".svg", std::string("character/char_blue_") + pose + ".svg"});
  for (const auto& [r, b] : pairs) {
    auto tr = LoadArt("art/" + r), tb = LoadArt("art/" + b);
    if (!tr || !tb) continue;
    ASSERT_EQ(tr->width(), tb->width()) << r;
    ASSERT_EQ(tr->height(), tb->height()) << r;
    EXPECT_GT(ShapeDifference(*tr, *tb), 0.04) << r << " and " << b << " differ only in hue";
  }
}

// The colour covering most drawn pixels of a picture (alpha above 200).
Px CommonColour(const eng::Texture& t) {
  std::map<uint32_t, int> count;
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x) {
      const Px p = At(t, x, y);
      if (p.a > 200) ++count[(uint32_t(p.r) << 16) | (uint32_t(p.g) << 8) | p.b];
    }
  uint32_t best = 0;
  int most = -1;
  for (const auto& [c, k] : count)
    if (k > most) best = c, most = k;
  return Px{uint8_t(best >> 16), uint8_t(best >> 8), uint8_t(best), 255};
}

// A ghost (the other colour's spike, drawn at the ghost opacity 0.4) must still be seen
// on the darkest parts of every chapter's scenery, where a dark blue tooth used to
// vanish: the top of the sky, the near layer and the close-up trees.
TEST(ArtColours, GhostSpikesStayVisibleOnTheDarkBackdrop) {
  const double kGhost = 0.4;
  for (int chapter = 1; chapter <= 3; ++chapter) {
    std::vector<Px> backs;
    if (auto sky = LoadArt(ScenePicture("bg_sky", chapter))) backs.push_back(At(*sky, sky->width() / 2, 0));
    for (const char* name : {"bg_near", "prop_tree"})
      if (auto t = LoadArt(ScenePicture(name, chapter))) backs.push_back(CommonColour(*t));
    ASSERT_EQ(backs.size(), 3u) << "chapter " << chapter;
    for (const char* rel : {"art/tiles/spike_red.svg", "art/tiles/spike_blue.svg", "art/tiles/spike_metabolic_red.svg",
                            "art/tiles/spike_metabolic_blue.svg"}) {
      auto t = LoadArt(rel);
      if (!t) continue;
      for (const Px& bg : backs) {
        const double bgLuma = Luma(bg);
        int seen = 0;
        for (int y = 0; y < t->height(); ++y)
          for (int x = 0; x < t->width(); ++x) {
            const Px p = At(*t, x, y);
            const double a = kGhost * p.a / 255.0;
            const double luma = (0.3 * p.r + 0.59 * p.g + 0.11 * p.b) * a + bgLuma * (1 - a);
            seen += std::abs(luma - bgLuma) > 30;
          }
        EXPECT_GT(seen, t->width() * t->height() / 10)
            << rel << " as a ghost on chapter " << chapter << "'s (" << int(bg.r) << ", " << int(bg.g) << ", "
            << int(bg.b) << "): " << seen << " px stand out";
      }
    }
  }
}

// Red and blue things must stand out from the scenery by lightness, not only by hue
// (a red-green colour-blind player sees the hue poorly): most of every backdrop
// picture of every chapter keeps its luma well away from the red's and the blue's.
TEST(ArtColours, SceneryKeepsItsLightnessAwayFromRedAndBlue) {
  const double red = Luma(Px{0xE8, 0x40, 0x4A, 255}), blue = Luma(Px{0x2F, 0x7B, 0xEA, 255});
  for (const std::string& rel :
       ChapterPictures({"bg_sky", "bg_far", "bg_near", "prop_bush", "prop_lamp", "prop_sign", "prop_tree"})) {
    auto t = LoadArt(rel);
    if (!t) continue;
    long drawn = 0, close = 0;
    for (int y = 0; y < t->height(); ++y)
      for (int x = 0; x < t->width(); ++x) {
        const Px p = At(*t, x, y);
        if (p.a < 200) continue;
        ++drawn;
        const double l = Luma(p);
        close += std::abs(l - red) < 20 || std::abs(l - blue) < 20;
      }
    ASSERT_GT(drawn, 0) << rel;
    EXPECT_LT(double(close) / drawn, 0.2)
        << rel << ": " << close << " of " << drawn << " drawn px are about as light as the red or the blue";
  }
}

TEST(ArtAnimation, ConsecutiveFramesDiffer) {
  struct Anim {
    std::string prefix;
    int frames;
  };
  std::vector<Anim> anims = {{"character/char_red_run_", 6},
                             {"character/char_blue_run_", 6},
                             {"character/char_red_dead_", 3},
                             {"character/char_red_idle_", 2},
                             {"fx/dust_", 3},
                             {"fx/burst_red_", 4},
                             {"fx/burst_blue_", 4},
                             {"tiles/collect_cube_", 6},
                             {"showcase/coin_", 8},
                             {"showcase/explosion_", 8}};
  for (const auto& a : anims)
    for (int i = 1; i < a.frames; ++i) {
      auto p = LoadArt("art/" + a.prefix + std::to_string(i - 1) + ".svg");
      auto q = LoadArt("art/" + a.prefix + std::to_string(i) + ".svg");
      if (!p || !q) continue;
      long changed = 0;
      for (int y = 0; y < p->height(); ++y)
        for (int x = 0; x < p->width(); ++x) {
          Px u = At(*p, x, y), v = At(*q, x, y);
          changed += std::abs(u.a - v.a) > 40 || std::abs(Luma(u) - Luma(v)) > 40;
        }
      EXPECT_GT(changed, p->width() * p->height() / 200) << a.prefix << i << " repeats the frame before";
    }
}

// Nothing behind the play field may look like a spike: no tip of a scenery picture's
// outline (the topmost drawn pixel of each column) is a narrow wedge that widens below
// it, as a tooth does (about 15 px wide 20 px under its top, 30 px at 40). Round crowns
// are wide at once; a lamp's thin pole does not widen.
TEST(ArtScenery, BackgroundSilhouettesHaveNoSpikeLikeTips) {
  for (const std::string& rel :
       ChapterPictures({"bg_far", "bg_near", "prop_bush", "prop_lamp", "prop_sign", "prop_tree"})) {
    auto t = LoadArt(rel);
    if (!t) continue;
    const int w = t->width(), h = t->height();
    std::vector<int> top(static_cast<size_t>(w), h);
    for (int x = 0; x < w; ++x)
      for (int y = 0; y < h; ++y)
        if (At(*t, x, y).a > 128) {
          top[static_cast<size_t>(x)] = y;
          break;
        }
    // the width of the drawn run through column x at row y; the layers tile, so wrap
    auto runWidth = [&](int x, int y) {
      if (y >= h || At(*t, x, y).a <= 128) return 0;
      int n = 1;
      for (int d = 1; d < w && At(*t, (x - d + w) % w, y).a > 128; ++d) ++n;
      for (int d = 1; d < w && At(*t, (x + d) % w, y).a > 128; ++d) ++n;
      return n;
    };
    const int kWindow = 12;
    for (int x = 0; x < w; ++x) {
      const int y0 = top[static_cast<size_t>(x)];
      if (y0 >= h) continue;
      // a tip: the highest column of its neighbourhood
      bool tip = true;
      for (int d = -kWindow; d <= kWindow && tip; ++d)
        if (top[static_cast<size_t>((x + d + w) % w)] < y0) tip = false;
      if (!tip) continue;
      const int w20 = runWidth(x, y0 + 20), w40 = runWidth(x, y0 + 40);
      EXPECT_FALSE(w20 < 30 && w40 >= w20 + 8) << rel << ": a spike-like tip at x " << x << ", y " << y0 << " (" << w20
                                               << " px wide 20 px under it, " << w40 << " at 40)";
    }
  }
}

// The parallax layers repeat side by side: the left and right columns must match, in
// outline and in brightness.
TEST(ArtScenery, ParallaxLayersTileHorizontally) {
  for (const std::string& rel : ChapterPictures({"bg_far", "bg_near"})) {
    auto t = LoadArt(rel);
    if (!t) continue;
    int mismatched = 0, drawn = 0;
    for (int y = 0; y < t->height(); ++y) {
      Px l = At(*t, 0, y), r = At(*t, t->width() - 1, y);
      drawn += l.a > 128;
      // a seam shows as a step in outline or in brightness where two copies meet
      mismatched += (l.a > 128) != (r.a > 128) || std::abs(Luma(l) - Luma(r)) > 24;
    }
    EXPECT_GT(drawn, t->height() / 5) << rel;
    EXPECT_LE(mismatched, 4) << rel << ": edges differ in " << mismatched << " rows";
  }
}

// Each later chapter draws its own scenery, not chapter 1's shapes in another palette:
// with the colours taken out the SVG text differs, and a picture with a silhouette
// (all but the full-screen sky) covers other pixels in a good share of its area.
TEST(ArtScenery, LaterChaptersDrawTheirOwnShapes) {
  auto geometry = [](const std::string& rel) {
    std::ifstream in(kContent / rel);
    std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
      if (s[i] == '#' && i + 7 <= s.size() && std::all_of(s.begin() + long(i) + 1, s.begin() + long(i) + 7, [](char c) {
            return std::isxdigit(uint8_t(c));
          })) {
        out += '#';
        i += 6;
      } else {
        out += s[i];
      }
    }
    return out;
  };
  for (const auto& name : kSceneryNames) {
    const std::string first = ScenePicture(name, 1);
    auto a = LoadArt(first);
    for (int chapter = 2; chapter <= 3; ++chapter) {
      const std::string rel = ScenePicture(name, chapter);
      EXPECT_TRUE(geometry(first) != geometry(rel)) << rel << " is " << first << " in other colours";
      auto b = LoadArt(rel);
      if (!a || !b || name == "bg_sky") continue;
      ASSERT_EQ(a->width(), b->width()) << rel;
      ASSERT_EQ(a->height(), b->height()) << rel;
      long either = 0, one = 0;
      for (int y = 0; y < a->height(); ++y)
        for (int x = 0; x < a->width(); ++x) {
          const bool p = At(*a, x, y).a > 128, q = At(*b, x, y).a > 128;
          either += p || q;
          one += p != q;
        }
      EXPECT_GT(double(one) / double(std::max(1L, either)), 0.15) << rel << " keeps the outline of " << first;
    }
  }
}

// ---- contact sheet (only when asked for) ----

void Blit(SDL_Surface* dst, const eng::Texture& t, int x, int y, int w, int h, uint8_t alpha = 255) {
  SDL_Rect r{x, y, w, h};
  SDL_SetSurfaceAlphaMod(t.surface(), alpha);
  SDL_BlitScaled(t.surface(), nullptr, dst, &r);
  SDL_SetSurfaceAlphaMod(t.surface(), 255);
}

// A mock level frame at 1920 x 1080, halved, in a chapter's scenery: layers, props,
// ground, a solid red platform, a ghost blue one, spikes, the character. This is what a
// player sees.
void DrawMockLevel(SDL_Surface* dst, int ox, int oy, int chapter) {
  const float s = 0.5f;
  auto put = [&](const std::string& rel, float x, float y, uint8_t alpha = 255) {
    auto t = LoadArt("art/" + rel);
    if (t) Blit(dst, *t, ox + int(x * s), oy + int(y * s), int(t->width() * s), int(t->height() * s), alpha);
  };
  auto scenery = [&](const std::string& name) { return ScenePicture(name, chapter).substr(4); };
  put(scenery("bg_sky"), 0, 0);
  put(scenery("aircraft_blimp"), 300, 160);
  put(scenery("aircraft_plane"), 1300, 260);
  put(scenery("bg_far"), 0, 380);
  put(scenery("bg_near"), 0, 680);
  for (int i = 0; i < 20; ++i) {
    bool gap = i >= 11 && i <= 12;
    if (gap) continue;
    put("tiles/ground_top.svg", i * 100, 880);
    put("tiles/ground_fill.svg", i * 100, 980);
  }
  put("tiles/platform_red.svg", 700, 600);
  put("tiles/platform_blue.svg", 1100, 480, 102);
  put("tiles/tile_blue.svg", 1500, 680, 102);
  put("tiles/tile_red.svg", 1600, 680);
  put("tiles/spike_red.svg", 1400, 830, 102);
  put("tiles/spike_blue.svg", 1500, 830);
  put("tiles/spike_neutral.svg", 500, 830);
  put("tiles/spring_idle.svg", 300, 780);
  put("tiles/speed_bump.svg", 1000, 830);
  put("tiles/collect_cube_0.svg", 820, 500);
  put("tiles/collect_cube_2.svg", 900, 500);
  put("tiles/onoff.svg", 1700, 580);
  put("tiles/goal_flag.svg", 1850, 680);
  put("character/char_red_run_1.svg", 420, 780);
  put("fx/dust_1.svg", 360, 790);
  put(scenery("prop_tree"), 60, 590);
  put(scenery("prop_sign"), 1240, 730);
  put(scenery("prop_bush"), 1760, 780);
  put("ui/btn_pause.svg", 1740, 30);
  put("ui/touch_switch.svg", 40, 640);
  put("ui/touch_jump.svg", 1480, 640);
}

TEST(ArtSheet, WritesAContactSheetWhenAsked) {
  const char* out = std::getenv("DICHROMA_ART_SHEET");
  if (!out) GTEST_SKIP() << "set DICHROMA_ART_SHEET=<png path> to write the contact sheet";
  const int cell = 120, cols = 16;
  auto files = SvgsOnDisk();
  int rows = (static_cast<int>(files.size()) + cols - 1) / cols;
  int gridH = rows * cell;
  SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, cols * cell, gridH + 3 * 560, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_TRUE(sheet);
  SDL_FillRect(sheet, nullptr, SDL_MapRGBA(sheet->format, 92, 84, 120, 255));
  for (size_t i = 0; i < files.size(); ++i) {
    int cx = static_cast<int>(i % cols) * cell, cy = static_cast<int>(i / cols) * cell;
    SDL_Rect bg{cx + 2, cy + 2, cell - 4, cell - 4};
    SDL_FillRect(sheet, &bg, SDL_MapRGBA(sheet->format, (i / cols + i) % 2 ? 120 : 140, 132, 160, 255));
    auto t = LoadArt(files[i]);
    if (!t) continue;
    float k = std::min(float(cell - 8) / t->width(), float(cell - 8) / t->height());
    int w = std::max(1, int(t->width() * k)), h = std::max(1, int(t->height() * k));
    auto big = LoadArt(files[i], k);
    if (big) Blit(sheet, *big, cx + (cell - w) / 2, cy + (cell - h) / 2, big->width(), big->height());
  }
  for (int chapter = 1; chapter <= 3; ++chapter) DrawMockLevel(sheet, 0, gridH + (chapter - 1) * 560, chapter);
  ASSERT_EQ(IMG_SavePNG(sheet, out), 0) << IMG_GetError();
  SDL_FreeSurface(sheet);
}

}  // namespace
