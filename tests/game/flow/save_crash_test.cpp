// A save cut short by a crash must leave the old or the new record, never a broken file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "engine/core/files.hpp"
#include "engine/core/runtime.hpp"
#include "game/flow/player_data.hpp"

namespace {

using dichroma::PlayerData;

TEST(SaveCrash, KilledWhileSavingLeavesALoadableRecord) {
  eng::Runtime rt;
  rt.log().SetQuiet(true);
  PlayerData::Reset();
  const std::string file = eng::files::Join(rt.dataDir(), "PlayerData.json");
  std::mt19937 gen(1234);
  int lastSeen = -1;
  for (int round = 0; round < 40; ++round) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // child: save growing records as fast as it can until killed; says so after the
      // first, so the kill lands among saves however long the start took (sanitizers)
      for (int i = lastSeen + 1;; ++i) {
        PlayerData::TempData().CollectionCount[i % 50] = i;
        PlayerData::SaveCurrentSeed(i);
        if (i == lastSeen + 1 && write(ready[1], "s", 1) != 1) _exit(1);
      }
    }
    close(ready[1]);
    char started;
    ASSERT_EQ(read(ready[0], &started, 1), 1);
    close(ready[0]);
    usleep(200 + gen() % 3000);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    if (!eng::files::Exists(file)) continue;  // killed before the first rename
    auto text = eng::files::Read(file);
    ASSERT_TRUE(text);
    PlayerData::Data d;
    std::string err;
    ASSERT_TRUE(PlayerData::FromJson(*text, d, err)) << "round " << round << ": " << err << "\n" << *text;
    EXPECT_GE(d.currentSeed, lastSeen);
    lastSeen = d.currentSeed;
  }
  EXPECT_GT(lastSeen, 0);
  PlayerData::Reset();
}

}  // namespace
