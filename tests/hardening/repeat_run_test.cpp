// The real program on the real content, run twice with the same arguments: with one
// --random-seed every draw of the run (level seed, module order, item spawns, endless
// rooms, subtitles, scenery) repeats, so the two state files are the same bytes; and the
// seed a run without --random-seed used, read back from its summary, repeats that run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "tests/game/support/scratch_dir.hpp"
#include "tests/hardening/program_run.hpp"

namespace fs = std::filesystem;

namespace {

using dichroma::test::ScratchDir;

class RepeatRun : public ::testing::Test {
 protected:
  // The state file's bytes of one run on a fresh data folder; `extra` ends the arguments.
  std::string Run(const std::string& scene, int frames, const std::string& script, std::vector<std::string> extra) {
    const std::string tag = std::to_string(runs_++);
    const std::string input = eng::files::Join(dir_, "input-" + tag + ".txt");
    const std::string state = eng::files::Join(dir_, "state-" + tag + ".json");
    eng::files::WriteAtomic(input, script);
    std::vector<std::string> args{
        "--headless", "--autoplay", "--scene", scene, "--frames",   std::to_string(frames),
        "--input",    input,        "--state", state, "--data-dir", eng::files::Join(dir_, "data-" + tag)};
    args.insert(args.end(), extra.begin(), extra.end());
    const auto r = dichroma::test::RunProgram(args, {}, dir_);
    EXPECT_TRUE(r.exited && r.code == 0) << r.How() << "\n" << r.err;
    return eng::files::Read(state).value_or("");
  }
  static nlohmann::json Parse(const std::string& s) { return nlohmann::json::parse(s, nullptr, false); }
  ScratchDir scratch_{"dichroma-repeat"};
  const std::string dir_ = scratch_.path();
  int runs_ = 0;
};

// Names of a level's map modules in the catalogue's delivery order (its manifest's own
// entries, then those of each included manifest, in order).
std::vector<std::string> DeliveredModules(const std::string& level) {
  std::vector<std::string> out;
  const std::string content = DICHROMA_SOURCE_DIR "/content";
  auto take = [&](const nlohmann::json& m) {
    for (const auto& e : m.value("assets", nlohmann::json::array())) {
      const auto labels = e.value("labels", std::vector<std::string>{});
      if (std::find(labels.begin(), labels.end(), level) == labels.end()) continue;
      if (std::find(labels.begin(), labels.end(), "Maps") == labels.end()) continue;
      out.push_back(fs::path(e["file"].get<std::string>()).stem().string());
    }
  };
  const auto top = nlohmann::json::parse(eng::files::Read(content + "/catalogue.json").value_or("{}"));
  take(top);
  for (const auto& inc : top.value("include", std::vector<std::string>{}))
    take(nlohmann::json::parse(eng::files::Read(content + "/" + inc).value_or("{}")));
  return out;
}

struct Case {
  const char* what;
  const char* scene;
  int frames;
  const char* script;
  const char* endScene;
};
// A story level with its dialog, collectables and scenery; the endless mode a few rooms
// in; the menu, from its title screen into the first level with the "新游戏" button.
const Case kCases[] = {
    {"story level", "L_2", 900, "", "L_2"},
    {"endless mode", "endless1", 1500, "", "endless1"},
    {"menu", "Menu", 700, "60 key Space\n120 click 0.14 0.67\n", "Tutorial_1"},
};

TEST_F(RepeatRun, OneSeedGivesTheSameStateFileTwice) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string a = Run(c.scene, c.frames, c.script, {"--random-seed", "31337"});
    const std::string b = Run(c.scene, c.frames, c.script, {"--random-seed", "31337"});
    const nlohmann::json s = Parse(a);
    ASSERT_TRUE(s.is_object()) << a;
    EXPECT_EQ(s["scene"]["name"], c.endScene);
    EXPECT_EQ(s["randomSeed"], 31337u);
    EXPECT_EQ(a, b) << "the second run differs";
    // another seed lays another level
    const nlohmann::json other = Parse(Run(c.scene, c.frames, c.script, {"--random-seed", "4"}));
    ASSERT_TRUE(other.is_object());
    EXPECT_NE(other["game"]["gameManager"]["CurrentSeed"], s["game"]["gameManager"]["CurrentSeed"]);
    if (std::string(c.endScene) == "L_2") {
      const std::vector<std::string> delivered = DeliveredModules("L_2");
      ASSERT_GE(delivered.size(), 2u);
      const auto order = s["game"]["map"]["moduleOrder"].get<std::vector<std::string>>();
      EXPECT_EQ(order.size(), delivered.size()) << s["game"]["map"].dump();
      ASSERT_FALSE(order.empty());
      EXPECT_EQ(order.back(), delivered.back());  // the module delivered last stays last
    }
  }
}

TEST_F(RepeatRun, TheSummarysSeedRepeatsARunMadeWithoutOne) {
  const std::string first = Run("L_2", 600, "", {});
  const nlohmann::json s = Parse(first);
  ASSERT_TRUE(s.is_object()) << first;
  ASSERT_TRUE(s["randomSeed"].is_number_unsigned()) << s.dump();
  const std::string seed = std::to_string(s["randomSeed"].get<uint32_t>());
  EXPECT_EQ(Run("L_2", 600, "", {"--random-seed", seed}), first);
}

}  // namespace
