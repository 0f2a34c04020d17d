// The player's input.json against the real project's buttons: typos and bindings that
// leave a button without any key are said, and the game's buttons keep working.
#include <gtest/gtest.h>

#include "engine/core/files.hpp"
#include "engine/engine.hpp"
#include "engine/input/input.hpp"

namespace {

TEST(InputSettings, UnknownButtonsAndEmptyBindingsAreNamedAndIgnored) {
  eng::RuntimeOptions o;
  o.contentDir = DICHROMA_CONTENT_DIR;
  eng::Runtime rt(o);
  rt.log().SetQuiet(true);
  eng::InstallEngine(rt);
  const std::string user = eng::files::Join(rt.dataDir(), "input.json");
  ASSERT_TRUE(eng::files::WriteAtomic(
      user, R"({"Jupm": {"keys": ["Space"]}, "Fly": {"keys": ["F"]}, "Switch": {"keys": [], "pads": []},)"
            R"( "Jump": {"keys": ["Up"]}})"));
  ASSERT_TRUE(eng::LoadProject(rt, o.contentDir + "/project.json"));
  const auto& b = rt.input().bindings();
  for (const char* typo : {"Jupm", "Fly"}) {
    EXPECT_EQ(b.count(typo), 0u) << typo;
    EXPECT_TRUE(rt.log().Contains(user + ": /" + typo + ": the game has no button of this name")) << typo;
  }
  EXPECT_TRUE(rt.log().Contains("it has ")) << "the message lists the buttons there are";
  // the empty binding is refused: Switch keeps the project's keys
  ASSERT_EQ(b.count("Switch"), 1u);
  EXPECT_FALSE(b.at("Switch").keys.empty());
  EXPECT_TRUE(rt.log().Contains(user + ": /Switch: no key and no gamepad button left"));
  // a good rebinding still applies
  ASSERT_EQ(b.at("Jump").keys.size(), 1u);
  EXPECT_EQ(b.at("Jump").keys[0], SDLK_UP);
}

}  // namespace
