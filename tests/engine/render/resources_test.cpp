// Built-in pictures by path under the content folder's "resources/".
#include "engine/render/resources.hpp"

#include <SDL_image.h>

#include <filesystem>

#include "engine/core/files.hpp"
#include "engine/core/registry_fields.hpp"
#include "render_fixture.hpp"

using namespace eng;

namespace {

// A content folder of its own, removed afterwards.
struct ContentDir {
  // mkdtemp replaces the XXXXXX in the string's own buffer, so on success t already holds the real
  // folder name. On failure path becomes an empty string.
  ContentDir() {
    // unique per process: ctest runs test cases of this file in parallel processes
    std::string t = (std::filesystem::temp_directory_path() / "render_res_XXXXXX").string();
    path = mkdtemp(t.data()) ? t : std::string();
    files::MakeDirs(files::Join(path, "resources/UI"));
  }
  ~ContentDir() {
    // The error_code overload reports a failed removal through ec, so the destructor does not
    // throw on a file system error.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string path;
};

class ResourcesTest : public ::testing::Test {
 protected:
  // Options() reads content.path while rt is being built, which works because content is declared
  // before rt and members are constructed in declaration order. They are destroyed in reverse, so
  // the runtime goes before its folder is removed.
  ResourcesTest() : rt(Options()) {
    render::RegisterTypes(TypeRegistry::Get());
    render::Install(rt);
    rt.log().SetQuiet(true);
  }
  RuntimeOptions Options() {
    RuntimeOptions o;
    o.contentDir = content.path;
    return o;
  }
  std::string Res(const std::string& rel) { return files::Join(files::Join(content.path, "resources"), rel); }
  // Encodes a solid texture's surface as a real PNG under resources/. The ASSERT ends this helper
  // alone; the calling test runs on and meets the missing picture itself.
  void WritePng(const std::string& rel, int w, int h) {
    auto t = Texture::Solid(w, h, 1, 2, 3);
    ASSERT_EQ(IMG_SavePNG(t->surface(), Res(rel).c_str()), 0);
  }
  ContentDir content;
  Runtime rt;
};

TEST_F(ResourcesTest, PathsResolveToPngOrSvgAndAreKept) {
  WritePng("UI/Menu_Loading.png", 30, 20);
  ASSERT_TRUE(files::WriteAtomic(Res("UI/Menu_Space.svg"),
                                 "<svg xmlns='http://www.w3.org/2000/svg' width='12' height='8'>"
                                 "<rect width='12' height='8' fill='#00ff00'/></svg>"));
  auto loading = Resources::LoadSprite(rt, "UI/Menu_Loading");
  ASSERT_TRUE(loading);
  EXPECT_EQ(loading->rect, (Rect{0, 0, 30, 20}));
  EXPECT_EQ(loading->name, "Menu_Loading");
  EXPECT_EQ(loading->address, "UI/Menu_Loading");
  auto space = Resources::LoadSprite("UI/Menu_Space");  // through the current runtime
  ASSERT_TRUE(space);
  EXPECT_EQ(space->texture->width(), 12);
  // The comparison is of pointers, so a second load of the same path must return the very sprite
  // made before, not an equal copy.
  EXPECT_EQ(Resources::LoadSprite(rt, "UI/Menu_Loading"), loading);
  EXPECT_FALSE(rt.log().Contains("Resources"));
}

TEST_F(ResourcesTest, MissingOrBadPictureIsNullAndLogged) {
  EXPECT_EQ(Resources::LoadSprite(rt, "UI/Menu_StaffName"), nullptr);
  EXPECT_TRUE(rt.log().Contains("\"UI/Menu_StaffName\""));
  // This file exists but cannot be decoded, a different failure from the missing path above: the
  // log must give the reason as well as the path.
  ASSERT_TRUE(files::WriteAtomic(Res("UI/Broken.png"), "garbage"));
  EXPECT_EQ(Resources::LoadSprite(rt, "UI/Broken"), nullptr);
  EXPECT_TRUE(rt.log().Contains("UI/Broken"));
  EXPECT_TRUE(rt.log().Contains("not a readable PNG or SVG"));
  // A failure is not remembered: the picture put in place later loads.
  WritePng("UI/Menu_StaffName.png", 4, 4);
  EXPECT_TRUE(Resources::LoadSprite(rt, "UI/Menu_StaffName"));
}

}  // namespace
