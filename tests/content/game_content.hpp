#pragma once
// Base of the tests on the game's own content: a fresh headless runtime with the source
// tree's project and catalogue loaded before each test. Base is ::testing::Test, or
// ::testing::TestWithParam<P> for a parameterised suite.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/button.hpp"
#include "tests/game/support/game_fixture.hpp"

namespace dichroma::test {

template <class Base = ::testing::Test>
class GameContent : public Base {
 protected:
  GameRuntime g{HeadlessOptions(DICHROMA_CONTENT_DIR)};
  eng::Runtime& rt = g.rt;

  // Subclasses that add their own set-up call this first and stop on a fatal failure.
  void SetUp() override { g.LoadGameContent(); }

  // Presses the button at `path` as a tap would; it must be shown and take presses.
  void Press(const std::string& path) {
    eng::Object* o = rt.Find(path);
    ASSERT_NE(o, nullptr) << path;
    ASSERT_TRUE(o->activeInHierarchy()) << path << " is not shown";
    auto* b = o->GetComponent<eng::Button>();
    ASSERT_NE(b, nullptr) << path;
    ASSERT_TRUE(b->interactable()) << path;
    b->Press();
    rt.RunFrames(2);  // the scene load is carried out at the end of the frame
  }
};

}  // namespace dichroma::test
