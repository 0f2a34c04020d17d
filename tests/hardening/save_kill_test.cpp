// SIGKILL at random moments while the game saves: the completion save, the settings and
// the preference counters. After every kill each file loads with the game's own readers.
// The counters hold the last finished write or the one cut short; the save file, written
// by the writer thread a write or two behind the game, holds one of the records the game
// asked to save since the child started (or the one it started from), whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <random>

#include "engine/core/files.hpp"
#include "game/collect/collect_manager.hpp"
#include "game/flow/game_manager.hpp"
#include "game/flow/player_data.hpp"
#include "game/flow/speed_controller.hpp"
#include "tests/game/flow/flow_scene.hpp"

namespace {

using dichroma::CollectManager;
using dichroma::GameManager;
using dichroma::PlayerData;
using dichroma::SpeedController;

constexpr int kKills = 1000;
// Upper bound of the random wait before a kill, microseconds: a few loop rounds of the
// child (a round is eight writes, each ended by an fsync).
constexpr int kMaxLifeMicros = 12000;

// Counter values of prefs.json; -1: absent (all -1: no file yet).
struct Counters {
  int v[3] = {-1, -1, -1};
  bool operator==(const Counters&) const = default;
};
const char* const kKeys[3] = {PlayerData::kDeathNumber, PlayerData::kEndLessDeathNumber, PlayerData::kFarthestDistance};

// Records of saves a child may have asked for and not seen written yet.
constexpr uint64_t kSaveSlots = 64;

// Shared with the children (one anonymous shared mapping made before the first fork).
// Before each write the child fills slot seq+1 and only then publishes seq+1, so a kill at
// any point leaves the slots up to seq whole: for the counters the write in flight and
// the one before it; for the save every record asked for, in order.
struct Announced {
  std::atomic<uint64_t> saveSeq{0}, prefsSeq{0};
  std::atomic<int> looping{0};
  char save[kSaveSlots][2048];
  int saveLen[kSaveSlots] = {};  // 0: no file
  Counters prefs[3];
};

Counters ReadCounters(eng::Preferences& p) {
  Counters c;
  for (int k = 0; k < 3; ++k) c.v[k] = p.HasKey(kKeys[k]) ? p.GetInt(kKeys[k]) : -1;
  return c;
}

int CountTemps(const std::string& dir) {
  int n = 0;
  for (auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().filename().string().find(".tmp") != std::string::npos) ++n;
  return n;
}

// The child: load both files as a starting game does, then save over and over through the
// game's own operations until killed.
[[noreturn]] void SaveForever(dichroma::test::FlowWorld& w, Announced& a, const std::string& prefsFile) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  auto& rt = w.g.rt;
  PlayerData::Reset();
  PlayerData::TempData();
  eng::Preferences prefs(prefsFile, &rt.log());
  rt.log().Subscribe([&a](const std::string& text, const std::string&, eng::LogType) {
    // logged by the save right before it writes the record as it is now
    if (text.rfind("保存数据", 0) != 0) return;
    const uint64_t next = a.saveSeq.load() + 1;
    const std::string rec = PlayerData::ToJson(PlayerData::TempData());
    if (rec.size() > sizeof a.save[0]) _exit(3);
    std::memcpy(a.save[next % kSaveSlots], rec.data(), rec.size());
    a.saveLen[next % kSaveSlots] = static_cast<int>(rec.size());
    a.saveSeq.store(next);
  });
  a.looping.store(1);
  for (int i = 0;; ++i) {
    // the settings panel closing
    PlayerData::SaveSetting(i % 2 == 0, i % 3 != 0, -0.5f * static_cast<float>(i % 40), -static_cast<float>(i % 19));
    // the death counters, read-add-write as the game manager does
    for (int k = 0; k < 3; ++k) {
      Counters next = ReadCounters(prefs);
      next.v[k] = prefs.GetInt(kKeys[k]) + 1;
      const uint64_t s = a.prefsSeq.load() + 1;
      a.prefs[s % 3] = next;
      a.prefsSeq.store(s);
      prefs.SetInt(kKeys[k], next.v[k]);
    }
    // a level completed at a changing speed with a few collectables
    SpeedController::Instance()->SetSpeed(static_cast<float>(6 + i % 5));
    GameManager::Instance()->CurrentSeed = i % 1000;
    for (int c = 0; c <= i % 3; ++c) CollectManager::Instance()->Collect();
    PlayerData::Completed();
  }
}

TEST(SaveKill, EveryKillLeavesTheOldOrTheNewRecordOfEachFile) {
  dichroma::test::FlowWorld w;
  w.AddLevel("L_1", {.mapReady = true});
  w.Load("L_1");
  w.Frames(2);
  // made before the first fork, so no child creates them
  CollectManager::Instance();
  SpeedController::Instance();
  auto& rt = w.g.rt;
  const std::string dir = rt.dataDir();
  const std::string saveFile = PlayerData::Path();
  const std::string prefsFile = eng::files::Join(dir, "prefs.json");

  void* mem = mmap(nullptr, sizeof(Announced), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mem, MAP_FAILED);
  auto* a = new (mem) Announced;
  std::mt19937 gen(20240611);
  int midWrite = 0;  // kills that left a temporary file: cut short inside a write
  int advanced = 0;  // kills after which the save file held a newer record than at the start
  for (int kill = 0; kill < kKills; ++kill) {
    a->looping.store(0);
    const uint64_t start = a->saveSeq.load();
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) SaveForever(w, *a, prefsFile);
    while (a->looping.load() == 0 && waitpid(pid, nullptr, WNOHANG) == 0) usleep(50);
    if (kill % 4 == 3) {
      // Every fourth child lives until its writer thread has replaced the save file, so
      // kills also land behind a finished save however slow the disk is (a busy machine's
      // fsync can take longer than a whole random life). 5 s: a writer that never writes.
      const std::string old(a->save[start % kSaveSlots], static_cast<size_t>(a->saveLen[start % kSaveSlots]));
      for (int waited = 0; waited < 5000000 && eng::files::Read(saveFile).value_or("") == old; waited += 200)
        usleep(200);
    }
    usleep(gen() % kMaxLifeMicros);
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "kill " << kill << ": status " << status;
    if (CountTemps(dir) > 0) ++midWrite;

    // The save file: byte for byte the record the child started from (length 0: no file)
    // or one it asked to save since, and the game's reader takes it.
    const uint64_t s = a->saveSeq.load();
    ASSERT_LT(s - start, kSaveSlots) << "kill " << kill << ": more saves asked for than the slots hold";
    auto slot = [&](uint64_t n) {
      return std::string(a->save[n % kSaveSlots], static_cast<size_t>(a->saveLen[n % kSaveSlots]));
    };
    const std::string text = eng::files::Read(saveFile).value_or("");
    bool known = false;
    for (uint64_t n = start; n <= s && !known; ++n) known = text == slot(n);
    if (text != slot(start)) ++advanced;
    ASSERT_TRUE(known) << "kill " << kill << ": not a record the game saved since the start\nfile: " << text
                       << "\nnewest: " << slot(s) << "\nstart:  " << slot(start);
    rt.log().ClearRecent();
    PlayerData::Reset();
    const std::string loaded = PlayerData::ToJson(PlayerData::TempData());
    if (!text.empty()) {
      EXPECT_EQ(loaded, text) << "kill " << kill;
    }
    EXPECT_FALSE(rt.log().Contains("cannot be read")) << "kill " << kill;
    // from now on this is the old record of the next write
    std::memcpy(a->save[s % kSaveSlots], text.data(), text.size());
    a->saveLen[s % kSaveSlots] = static_cast<int>(text.size());

    // The counters: the game's preference reader, the last written or the one cut short.
    const uint64_t ps = a->prefsSeq.load();
    {
      rt.log().ClearRecent();
      eng::Preferences reread(prefsFile, &rt.log());
      const Counters got = ReadCounters(reread);
      const Counters now = a->prefs[ps % 3], before = a->prefs[(ps + 2) % 3];
      ASSERT_TRUE(got == now || got == before)
          << "kill " << kill << ": deathNumber " << got.v[0] << ", EndLessDeathNumber " << got.v[1]
          << ", farthestDistance " << got.v[2] << " is neither the counters being written (" << now.v[0] << ", "
          << now.v[1] << ", " << now.v[2] << ") nor the ones before (" << before.v[0] << ", " << before.v[1] << ", "
          << before.v[2] << ")";
      EXPECT_TRUE(rt.log().recent().empty()) << "kill " << kill << ": " << rt.log().recent().front().text;
      a->prefs[ps % 3] = got;
    }
    ASSERT_FALSE(eng::files::Exists(saveFile + ".bad"));
    ASSERT_FALSE(eng::files::Exists(prefsFile + ".bad"));
    // both readers swept the temporary files of the killed writes
    ASSERT_EQ(CountTemps(dir), 0) << "kill " << kill;
  }
  std::printf(
      "[ SaveKill ] %d kills, %d inside a write, %d with a newer save; %llu saves and %llu counter writes "
      "announced\n",
      kKills, midWrite, advanced, static_cast<unsigned long long>(a->saveSeq.load()),
      static_cast<unsigned long long>(a->prefsSeq.load()));
  RecordProperty("kills_inside_a_write", midWrite);
  // the test means nothing unless kills do land inside writes
  EXPECT_GT(midWrite, kKills / 10);
  // and the saves went on from kill to kill, reaching the file (the writer thread wrote)
  EXPECT_GT(a->saveSeq.load(), static_cast<uint64_t>(kKills));
  EXPECT_GT(advanced, kKills / 10);
  a->~Announced();
  munmap(mem, sizeof(Announced));
  PlayerData::Reset();
}

}  // namespace
