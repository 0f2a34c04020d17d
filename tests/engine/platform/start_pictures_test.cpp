#include "engine/platform/start_pictures.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/core/files.hpp"
#include "engine/core/runtime.hpp"
#include "engine/platform/headless_platform.hpp"
#include "engine/render/texture.hpp"

namespace fs = std::filesystem;
using eng::StartPictures;
using eng::Texture;

// A runtime on the headless platform keeping its frames (so it draws every frame, as a
// window does), and SVG files whose size their header tells (decoded on first use).
class StartPicturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = (fs::path(::testing::TempDir()) / ("start_pictures_" + std::to_string(getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name()))
               .string();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    rt_ = std::make_unique<eng::Runtime>(eng::RuntimeOptions{});
    auto p = std::make_unique<eng::HeadlessPlatform>();
    p->SetKeepLastFrame(true);
    platform_ = p.get();
    rt_->SetPlatform(std::move(p));
    rt_->log().SetQuiet(true);
  }
  // the helpers are done with the files before they go
  void TearDown() override {
    rt_.reset();
    fs::remove_all(dir_);
  }
  std::shared_ptr<Texture> Svg(const std::string& name, int w = 64, int h = 32) {
    const std::string path = eng::files::Join(dir_, name + ".svg");
    const std::string size = "width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\"";
    EXPECT_TRUE(eng::files::WriteAtomic(
        path, "<svg xmlns=\"http://www.w3.org/2000/svg\" " + size + "><rect " + size + " fill=\"#f00\"/></svg>"));
    auto t = Texture::Load(path);
    EXPECT_TRUE(t && !t->decoded()) << path;
    return t;
  }
  // Polls (bounded) until the helpers have nothing left but what the budget holds back.
  static void WaitFor(StartPictures& sp, size_t pending) {
    for (int i = 0; i < 2000 && sp.pending() != pending; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(sp.pending(), pending);
  }
  std::string dir_;
  std::unique_ptr<eng::Runtime> rt_;
  eng::HeadlessPlatform* platform_ = nullptr;
};

TEST_F(StartPicturesTest, ShownPicturesAreDecodedWhenTheFirstFrameDrawsAndHiddenOnesAreNot) {
  auto& sp = rt_->AddSystem<StartPictures>(*rt_, 2);
  auto shown = Svg("shown"), hidden = Svg("hidden"), late = Svg("late");
  ASSERT_TRUE(sp.Offer(shown));
  ASSERT_TRUE(sp.Offer(hidden));
  sp.Expect({shown.get(), late.get()});
  bool checked = false;
  rt_->onDrawn = [&](eng::Runtime&) {
    if (checked) return;
    checked = true;
    EXPECT_TRUE(shown->decoded());
    EXPECT_FALSE(hidden->decoded()) << "decoded ahead for a frame that does not show it";
    EXPECT_FALSE(late->decoded()) << "never offered";
  };
  rt_->Frame();
  ASSERT_TRUE(checked);
  EXPECT_FALSE(sp.accepting());
  EXPECT_FALSE(sp.Offer(late)) << "pictures loaded after the first draw are prepared by their scene's load";
  // nothing drew them: their pixels are given back as the lazy path would never have decoded them
  EXPECT_FALSE(shown->decoded());
  EXPECT_TRUE(shown->available());
}

TEST_F(StartPicturesTest, PicturesAreRefusedWhereTheyWouldBeDecodedForNothingOrRacing) {
  auto& sp = rt_->AddSystem<StartPictures>(*rt_, 1);
  // already in memory
  EXPECT_FALSE(sp.Offer(Texture::Solid(4, 4, 1, 2, 3)));
  EXPECT_FALSE(sp.Offer(nullptr));
  // from another thread than the one that loads the start scene
  auto t = Svg("other");
  bool offered = true;
  std::thread([&] { offered = sp.Offer(t); }).join();
  EXPECT_FALSE(offered);
  // a headless run that draws no frame never decodes its pictures
  platform_->SetKeepLastFrame(false);
  EXPECT_FALSE(sp.Offer(t));
  platform_->SetKeepLastFrame(true);
  EXPECT_TRUE(sp.Offer(t));
}

TEST_F(StartPicturesTest, BeforeTheSceneSaysWhatItShowsOnlyTheBudgetIsDecodedAhead) {
  // one picture's worth: the first decodes, the second waits for Expect
  auto& sp = rt_->AddSystem<StartPictures>(*rt_, 2, 64 * 32 * 4);
  auto a = Svg("a"), b = Svg("b"), c = Svg("c");
  ASSERT_TRUE(sp.Offer(a));
  ASSERT_TRUE(sp.Offer(b));
  ASSERT_TRUE(sp.Offer(c));
  WaitFor(sp, 2);
  EXPECT_EQ(sp.heldBytes(), 64u * 32u * 4u);
  // b is shown: it decodes now; c is not: dropped without a decode; a gives its pixels back
  sp.Expect({b.get()});
  WaitFor(sp, 0);
  EXPECT_EQ(sp.heldBytes(), 64u * 32u * 4u);
  EXPECT_FALSE(a->decoded());
  EXPECT_TRUE(b->decoded());
  EXPECT_FALSE(c->decoded());
}

TEST_F(StartPicturesTest, ABadPictureDecodedOnAHelperIsLoggedAndDrawnAsMagenta) {
  auto& sp = rt_->AddSystem<StartPictures>(*rt_, 1);
  // a PNG whose header tells its size (8x8), cut short after it
  const std::string path = eng::files::Join(dir_, "bad.png");
  const std::string header("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x08\0\0\0\x08\x08\x06\0\0\0", 29);
  ASSERT_TRUE(eng::files::WriteAtomic(path, header + "cut short"));
  auto bad = Texture::Load(path);
  ASSERT_TRUE(bad && !bad->decoded());
  ASSERT_TRUE(sp.Offer(bad));
  sp.Expect({bad.get()});
  WaitFor(sp, 0);
  EXPECT_TRUE(rt_->log().Contains("bad.png")) << "the helper's decode reports the file";
  ASSERT_TRUE(bad->decoded());
  const auto* px = static_cast<const uint8_t*>(bad->surface()->pixels);
  EXPECT_EQ(px[0], 255);
  EXPECT_EQ(px[1], 0);
  EXPECT_EQ(px[2], 255);
}

TEST_F(StartPicturesTest, ARuntimeEndingBeforeItsFirstFrameWaitsForTheHelpers) {
  auto& sp = rt_->AddSystem<StartPictures>(*rt_, 2);
  std::vector<std::weak_ptr<Texture>> watched;
  for (int i = 0; i < 6; ++i) {
    auto t = Svg("end" + std::to_string(i), 512, 512);
    ASSERT_TRUE(sp.Offer(t));
    watched.push_back(t);
  }
  rt_.reset();
  for (auto& w : watched) EXPECT_TRUE(w.expired()) << "a helper still holds a picture";
}
