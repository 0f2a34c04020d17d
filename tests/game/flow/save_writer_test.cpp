// The record saved through the runtime's background writer: the frame does not wait for
// the disk, saves land in order, a save at exit is on disk when the runtime ends, and a
// write the disk refuses keeps the last good file and says so.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/core/component.hpp"
#include "engine/core/file_writer.hpp"
#include "engine/core/files.hpp"
#include "engine/core/runtime.hpp"
#include "game/flow/player_data.hpp"
#include "tests/game/flow/player_data_fixture.hpp"
#include "tests/game/support/scratch_dir.hpp"

namespace {

using dichroma::PlayerData;

int SavedSeed(const std::string& file) {
  PlayerData::Data d;
  d.currentSeed = -1;
  std::string err;
  auto text = eng::files::Read(file);
  if (!text || !PlayerData::FromJson(*text, d, err)) return -1;
  return d.currentSeed;
}

class SaveWriter : public dichroma::test::PlayerDataFixture {};

TEST_F(SaveWriter, TwoQuickSavesLeaveTheFrameAtOnceAndLandInOrder) {
  // a disk that holds the first write until told, and notes the seed of each write
  std::mutex m;
  std::condition_variable cv;
  bool open = false;
  std::vector<int> seeds;
  rt.AddSystem<eng::FileWriter>([&](const std::string& path, const std::string& content, std::string* err) {
    PlayerData::Data d;
    std::string why;
    PlayerData::FromJson(content, d, why);
    std::unique_lock lock(m);
    seeds.push_back(d.currentSeed);
    cv.notify_all();
    cv.wait(lock, [&] { return open; });
    return eng::files::WriteAtomic(path, content, err);
  });
  PlayerData::SaveCurrentSeed(1);
  {
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return !seeds.empty(); });
  }
  PlayerData::SaveCurrentSeed(2);
  // both calls returned while the first write is still held: the frame never waited
  EXPECT_FALSE(eng::files::Exists(File()));
  // the second save knows a file is on its way
  EXPECT_TRUE(rt.log().Contains("保存数据False"));
  EXPECT_TRUE(rt.log().Contains("保存数据True"));
  {
    std::lock_guard lock(m);
    open = true;
  }
  cv.notify_all();
  PlayerData::Flush();
  EXPECT_EQ(seeds, (std::vector<int>{1, 2}));
  EXPECT_EQ(SavedSeed(File()), 2);
}

// Saves when its object is torn down, as the settings panel does when the game closes.
struct SavesWhenDestroyed : eng::Component {
  void OnDestroy() override { PlayerData::SaveCurrentSeed(8); }
};

TEST(SaveWriterExit, SavesAskedForUpToTheEndAreOnDiskWhenTheRuntimeEnds) {
  dichroma::test::ScratchDir dir("dichroma-save-exit");
  PlayerData::Reset();
  eng::RuntimeOptions o;
  o.dataDir = dir.path();
  auto rt = std::make_unique<eng::Runtime>(o);
  rt->log().SetQuiet(true);
  // a slow disk: the writes are still queued when the program ends
  rt->AddSystem<eng::FileWriter>([](const std::string& path, const std::string& content, std::string* err) {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    return eng::files::WriteAtomic(path, content, err);
  });
  rt->CreateObject("Setting")->AddComponent<SavesWhenDestroyed>();
  PlayerData::SaveCurrentSeed(7);
  const std::string file = PlayerData::Path();
  rt.reset();
  EXPECT_EQ(SavedSeed(file), 8);
  PlayerData::Reset();
}

TEST_F(SaveWriter, ARefusedWriteKeepsTheLastGoodSaveLogsAndIsTriedAgain) {
  rt.AddSystem<eng::FileWriter>();
  PlayerData::SaveCurrentSeed(3);
  PlayerData::Flush();
  ASSERT_EQ(SavedSeed(File()), 3);

  // A disk that takes no file of more than 16 bytes (a full disk; a read-only folder
  // would not stop the root user the tests may run as): write() fails with EFBIG.
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  auto* oldHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 16;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  PlayerData::SaveCurrentSeed(9);
  PlayerData::Flush();
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);

  // the save, and the flush trying it once more: each refusal is said
  EXPECT_EQ(rt.log().Count("保存数据失败: "), 2u);
  EXPECT_TRUE(rt.log().Contains("File too large"));
  EXPECT_EQ(SavedSeed(File()), 3);  // the last good save, whole
  // the record in memory kept the change; the next flush writes it
  PlayerData::Flush();
  EXPECT_EQ(SavedSeed(File()), 9);
  EXPECT_EQ(rt.log().Count("保存数据失败: "), 2u);
}

}  // namespace
