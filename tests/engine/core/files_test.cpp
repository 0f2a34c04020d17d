// Paths the player or a script gives: every failure is a reason, never an exception.
#include "engine/core/files.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/data_lock.hpp"
#include "tests/game/support/scratch_dir.hpp"

namespace fs = std::filesystem;
namespace files = eng::files;

namespace {

using dichroma::test::ScratchDir;

class Files : public ::testing::Test {
 protected:
  std::string P(const std::string& name) const { return files::Join(dir_, name); }
  // Must stay declared before dir_, which is initialized from it; the folder lives as long as the
  // fixture.
  ScratchDir scratch_{"dichroma-files"};
  const std::string dir_ = scratch_.path();
};

TEST_F(Files, MakeDirsReportsPathsThatCannotBeFolders) {
  ASSERT_TRUE(files::WriteAtomic(P("file"), "x"));
  // Two links that name each other, so resolving either never reaches an end. The target need not
  // exist when a link is made.
  fs::create_symlink(P("loop_b"), P("loop_a"));
  fs::create_symlink(P("loop_a"), P("loop_b"));
  const struct {
    std::string path;
    const char* reason;
  } cases[] = {
      {P("file"), "not a folder"},
      {P("file/sub"), "Not a directory"},
      {P("loop_a/sub"), "Too many levels of symbolic links"},
      {P(std::string(300, 'n')), "File name too long"},
  };
  // The same plain file fails differently as the last part of a path and as a parent. The
  // 300-letter name is over the usual limit of 255 bytes.
  for (const auto& c : cases) {
    std::string err;
    EXPECT_FALSE(files::MakeDirs(c.path, &err)) << c.path;
    EXPECT_NE(err.find(c.reason), std::string::npos) << c.path << " -> " << err;
  }
  EXPECT_TRUE(files::MakeDirs(P("a/b/c")));
  // Folders that already exist count as success, so callers need not check first.
  EXPECT_TRUE(files::MakeDirs(P("a/b/c")));
}

TEST_F(Files, MoveAsideKeepsEveryRecentCopyAndDropsTheOldest) {
  const std::string save = P("PlayerData.json");
  // Three more than the limit, so exactly copies 1 to 3 must be gone at the end and the later ones
  // kept.
  const int moves = files::kMaxAsideCopies + 3;
  std::vector<std::string> names;
  for (int i = 1; i <= moves; ++i) {
    // The number in the text tells later which move produced a copy, independent of its name.
    ASSERT_TRUE(files::WriteAtomic(save, "damage " + std::to_string(i)));
    std::string err;
    names.push_back(files::MoveAside(save, &err));
    ASSERT_FALSE(names.back().empty()) << err;
    EXPECT_FALSE(files::Exists(save));
  }
  EXPECT_EQ(names[0], save + ".bad");
  EXPECT_EQ(names[1], save + ".bad.2");
  int kept = 0;
  for (int i = 1; i <= moves; ++i) {
    const auto text = files::Read(names[static_cast<size_t>(i - 1)]);
    if (i <= moves - files::kMaxAsideCopies) {
      // An empty result also shows that no later copy took over a dropped name.
      EXPECT_FALSE(text.has_value()) << "copy " << i << " should have been dropped";
    } else {
      ASSERT_TRUE(text.has_value()) << "copy " << i;
      EXPECT_EQ(*text, "damage " + std::to_string(i));
      ++kept;
    }
  }
  EXPECT_EQ(kept, files::kMaxAsideCopies);
  std::string err;
  // An empty name is the sign of failure, with the reason in err.
  EXPECT_EQ(files::MoveAside(P("missing.json"), &err), "");
  EXPECT_FALSE(err.empty());
}

TEST_F(Files, OutputsAreWrittenWithoutReplacingWhatIsNoFile) {
  // a missing folder, a folder, a loop: refused with the reason, nothing created
  fs::create_symlink(P("loop_b"), P("loop_a"));
  fs::create_symlink(P("loop_a"), P("loop_b"));
  fs::create_directory(P("folder"));
  const struct {
    std::string path;
    const char* reason;
  } refused[] = {
      {P("missing/state.json"), "No such file or directory"},
      {P("folder"), "it is a folder"},
      {P("loop_a"), "Too many levels of symbolic links"},
  };
  for (const auto& c : refused) {
    std::string err;
    // The check made ahead and the real write must give the same reason, or a path could pass one
    // and fail the other.
    EXPECT_NE(files::OutputProblem(c.path).find(c.reason), std::string::npos) << c.path;
    EXPECT_FALSE(files::WriteOutput(c.path, "{}", &err)) << c.path;
    EXPECT_NE(err.find(c.reason), std::string::npos) << c.path << " -> " << err;
  }
  // WriteOutput does not make missing parents, unlike WriteAtomic.
  EXPECT_FALSE(fs::exists(P("missing")));

  // a character device is written straight through and stays a device
  std::string err;
  ASSERT_TRUE(files::WriteOutput("/dev/null", "{}", &err)) << err;
  struct stat st {};
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  // Writing a temporary and renaming it over the path would have left a regular file here.
  EXPECT_TRUE(S_ISCHR(st.st_mode));

  // a FIFO too: the reader gets the text, the FIFO stays a FIFO
  ASSERT_EQ(::mkfifo(P("pipe").c_str(), 0600), 0);
  // The reader is opened first because opening a FIFO for writing needs one; O_NONBLOCK lets this
  // open return with no writer yet.
  const int rd = ::open(P("pipe").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(rd, 0);
  ASSERT_TRUE(files::WriteOutput(P("pipe"), "hello", &err)) << err;
  char buf[16] = {};
  // The text stays in the pipe after the writer closes, as the read end is still open. The zeroed
  // buffer ends the 5 bytes for the string comparison.
  EXPECT_EQ(::read(rd, buf, sizeof buf), 5);
  EXPECT_STREQ(buf, "hello");
  ::close(rd);
  EXPECT_TRUE(fs::is_fifo(P("pipe")));

  // a symlink to a regular file: the target is replaced, the link stays a link
  ASSERT_TRUE(files::WriteAtomic(P("real.json"), "old"));
  fs::create_symlink(P("real.json"), P("link.json"));
  ASSERT_TRUE(files::WriteOutput(P("link.json"), "new", &err)) << err;
  EXPECT_TRUE(fs::is_symlink(P("link.json")));
  // Read through the real path, to show that the text went to the target.
  EXPECT_EQ(*files::Read(P("real.json")), "new");
}

TEST_F(Files, ReadNamesAFolder) {
  std::string err;
  EXPECT_FALSE(files::Read(dir_, &err).has_value());
  EXPECT_NE(err.find("folder"), std::string::npos) << err;
}

TEST_F(Files, OneDataLockPerFolderUntilItsHolderLetsGo) {
  auto first = std::make_unique<eng::DataLock>(dir_);
  ASSERT_TRUE(first->held()) << first->problem();
  {
    // Refused even within one process, where a classic per-process fcntl lock would not conflict
    // with itself.
    eng::DataLock second(dir_);
    EXPECT_FALSE(second.held());
    EXPECT_NE(second.problem().find("another copy"), std::string::npos) << second.problem();
  }
  // Destroying the holder is what releases the folder, hence the unique_ptr.
  first.reset();
  eng::DataLock third(dir_);
  EXPECT_TRUE(third.held()) << third.problem();
}

}  // namespace
