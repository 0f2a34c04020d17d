// The solver on a real module that needs a mid-air jump (L_8_b opens with the high ledge,
// its cube just before): it finds a solution with an airjump step past the cube, finds
// none when kept to jumps and colours, and its report counts the airjump cue.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

namespace {

struct Ran {
  int status = -1;
  std::string out;
};

Ran RunSolve(const std::string& args) {
  Ran r;
  const std::string cmd = "'" DICHROMA_BINARY_DIR "/solve' " + args + " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
  const int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

TEST(Solve, FindsTheMidAirJumpPastTheModulesOwnCubeAndNoneWithoutIt) {
  Ran r = RunSolve("Maps/L_8_b --speeds 0");
  ASSERT_EQ(r.status, 0) << r.out;
  auto j = nlohmann::json::parse(r.out, nullptr, false);
  ASSERT_TRUE(j.is_object()) << r.out;
  int air = 0;
  float jumpBefore = -1;
  for (const auto& s : j["steps"]) {
    const float x = s.value("x", -1.0f);
    if (s.value("action", "") == "jump" && air == 0) jumpBefore = x;
    if (s.value("action", "") != "airjump") continue;
    ++air;
    EXPECT_GT(x, 9.5f) << "before the cube (x 9.5) the stock is not known";
    EXPECT_GT(x, jumpBefore) << "an airjump with no jump before it";
  }
  EXPECT_EQ(air, 1) << r.out;

  EXPECT_EQ(RunSolve("Maps/L_8_b --speeds 0 --no-airjump").status, 3) << "a single jump climbed the high ledge";
}

TEST(Solve, ReportCountsAirJumpCuesAndTheirSlack) {
  Ran r = RunSolve("--report Maps/L_8_b");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("| Module | Speed | Slack (frames) | Cues | Air jumps | Inputs/s |"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("| L_8_b | 10 | "), std::string::npos) << r.out;
  // the top speed's row: its one airjump cue
  const size_t row = r.out.find("| L_8_b | 10 | ");
  const std::string line = r.out.substr(row, r.out.find('\n', row) - row);
  EXPECT_NE(line.find(" | 1 | "), std::string::npos) << line;
  // the level line names the least slack of an airjump cue, 2 frames or more
  const size_t level = r.out.find("\n| L_8 | ");
  ASSERT_NE(level, std::string::npos) << r.out;
  int least = -1, air = -1;
  ASSERT_EQ(std::sscanf(r.out.c_str() + level, "\n| L_8 | %d | %d |", &least, &air), 2) << r.out.substr(level);
  EXPECT_GE(air, 2);
}

}  // namespace
