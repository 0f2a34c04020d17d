// Paths given on the command line that cannot be used: the real program names the path
// and the reason and exits 2 before any frame runs, never with an uncaught exception.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "engine/core/data_lock.hpp"
#include "tests/game/support/scratch_dir.hpp"
#include "tests/hardening/program_run.hpp"

namespace fs = std::filesystem;
using dichroma::test::RunProgram;

namespace {

using dichroma::test::ScratchDir;

// Starts the real program with one path argument at a time and checks its exit code and stderr,
// then covers two paths that are accepted: a device as state file and a data folder already locked
// by another holder. SetUp prepares the obstacles in the scratch directory: a symlink loop, a
// plain file and a folder. P builds paths under that directory, so the text passed as an argument
// is the same text looked for in the message.
class PathArgs : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_symlink(P("loop_b"), P("loop_a"));
    fs::create_symlink(P("loop_a"), P("loop_b"));
    ASSERT_TRUE(eng::files::WriteAtomic(P("file"), "x"));
    fs::create_directory(P("folder"));
  }
  std::string P(const std::string& name) const { return eng::files::Join(dir_, name); }
  ScratchDir scratch_{"dichroma-paths"};
  const std::string dir_ = scratch_.path();
};

TEST_F(PathArgs, UnusablePathsAreNamedWithTheirReasonBeforeTheRun) {
  // 300 bytes in a single name, above the 255 that common Linux file systems allow.
  const std::string tooLong = P(std::string(300, 'n'));
  const struct {
    std::vector<std::string> args;
    std::string path;
    const char* reason;
  } cases[] = {
      {{"--data-dir", P("loop_a/data")}, P("loop_a/data"), "Too many levels of symbolic links"},
      {{"--data-dir", tooLong}, tooLong, "File name too long"},
      {{"--data-dir", P("file")}, P("file"), "not a folder"},
      {{"--state", P("loop_a/state.json")}, P("loop_a/state.json"), "Too many levels of symbolic links"},
      {{"--state", P("missing/state.json")}, P("missing/state.json"), "No such file or directory"},
      {{"--state", P("folder")}, P("folder"), "it is a folder"},
      {{"--state", tooLong + "/s.json"}, tooLong + "/s.json", "File name too long"},
      {{"--screenshot", P("file/shot.png")}, P("file/shot.png"), "not a folder"},
      {{"--screenshot", P("loop_a/shot.png")}, P("loop_a/shot.png"), "Too many levels of symbolic links"},
      {{"--input", P("folder")}, P("folder"), "folder"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"--headless", "--frames", "600", "--scene", "Menu"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // The other options get a usable data folder, so the path under test is the only one that can
    // stop the run; a data folder case must not be given a second one.
    if (c.args[0] != "--data-dir") args.insert(args.end(), {"--data-dir", P("data")});
    const auto r = RunProgram(args, {}, dir_);
    EXPECT_TRUE(r.exited && r.code == 2) << c.args[0] << " " << c.path << ": " << r.How() << "\n" << r.err;
    EXPECT_NE(r.err.find(c.path), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << c.args[0] << " -> " << r.err;
  }
  // Refusing the state path must not have created its parent folder on the way.
  EXPECT_FALSE(fs::exists(P("missing")));
}

TEST_F(PathArgs, AStateFileOnADeviceIsWrittenThrough) {
  const auto r = RunProgram(
      {"--headless", "--frames", "3", "--scene", "Menu", "--state", "/dev/null", "--data-dir", P("data")}, {}, dir_);
  EXPECT_TRUE(r.exited && r.code == 0) << r.How() << "\n" << r.err;
  struct stat st {};
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  // A writer that renames a temporary file over its target would leave a regular file here, so the
  // node must still be a character device.
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST_F(PathArgs, ASecondCopyOnTheSameDataFolderPlaysWithoutSaving) {
  const std::string data = P("data");
  fs::create_directory(data);
  const std::string log = eng::files::Join(data, "MyLogs.txt");
  const std::string prefs = eng::files::Join(data, "prefs.json");
  ASSERT_TRUE(eng::files::WriteAtomic(log, "the first copy's log"));
  ASSERT_TRUE(eng::files::WriteAtomic(prefs, R"({"deathNumber":12})"));
  // Taken after the two files are written and held until the test ends, so the child finds the
  // folder locked for its whole run.
  eng::DataLock first(data);  // this test stands for the first copy
  ASSERT_TRUE(first.held());
  // the character of the first story level runs into its first pit without input
  const auto r = RunProgram({"--headless", "--frames", "900", "--scene", "L_1", "--data-dir", data}, {}, dir_);
  EXPECT_TRUE(r.exited && r.code == 0) << r.How() << "\n" << r.err;
  EXPECT_NE(r.err.find("another copy of the game is using the data folder '" + data + "'"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("runs without saving"), std::string::npos) << r.err;
  EXPECT_EQ(*eng::files::Read(log), "the first copy's log");
  // Unchanged bytes show that the child wrote no counters: a saved death would have turned the 12
  // into another number.
  EXPECT_EQ(*eng::files::Read(prefs), R"({"deathNumber":12})");
  EXPECT_FALSE(eng::files::Exists(eng::files::Join(data, "PlayerData.json")));
}

}  // namespace
