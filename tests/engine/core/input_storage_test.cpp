/*
 * Checks input state frame by frame, preferences and files in real temporary folders, and random
 * ranges. The input tests call BeginFrame and then feed events, because edges such as a press or a
 * touch's start last until the next BeginFrame. The storage tests clear a folder named after the
 * process id, write to it, and open a fresh store on the same file where they must prove what
 * reached the disk. The test with a background writer adds a gate, shared with the writer's thread
 * under one mutex, that holds writes until the test releases them.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "engine/core/file_writer.hpp"
#include "engine/core/files.hpp"
#include "engine/core/preferences.hpp"
#include "engine/core/runtime.hpp"
#include "engine/input/input.hpp"

namespace {

// Everything but the data folder keeps its default; the preferences land directly in it as
// prefs.json.
eng::RuntimeOptions MakeOpts(const std::string& dir) {
  eng::RuntimeOptions o;
  o.dataDir = dir;
  return o;
}

TEST(Input, ButtonEdgesAndHold) {
  eng::Input in;
  in.BeginFrame(1, {1920, 1080});
  in.KeyDown(SDLK_SPACE);
  EXPECT_TRUE(in.GetButtonDown("Jump"));
  EXPECT_TRUE(in.GetButton("Jump"));
  EXPECT_FALSE(in.GetButtonDown("Switch"));
  EXPECT_TRUE(in.anyKeyDown());
  // The value is the number given to BeginFrame for the frame of the press.
  EXPECT_EQ(in.ButtonDownFrame("Jump"), 1u);
  // A new frame clears the down edge but not the hold, which lasts until KeyUp.
  in.BeginFrame(2, {1920, 1080});
  EXPECT_FALSE(in.GetButtonDown("Jump"));
  EXPECT_TRUE(in.GetButton("Jump"));
  in.KeyUp(SDLK_SPACE);
  EXPECT_TRUE(in.GetButtonUp("Jump"));
  EXPECT_FALSE(in.GetButton("Jump"));
  // scripted press: down and held in its frame only
  in.BeginFrame(3, {1920, 1080});
  // No release call follows: the next BeginFrame ends both the edge and the hold by itself.
  in.PressButton("Switch");
  EXPECT_TRUE(in.GetButtonDown("Switch"));
  in.BeginFrame(4, {1920, 1080});
  EXPECT_FALSE(in.GetButtonDown("Switch"));
  EXPECT_FALSE(in.GetButton("Switch"));
  // back key: Escape
  in.KeyDown(SDLK_ESCAPE);
  EXPECT_TRUE(in.GetBackDown());
}

TEST(Input, TouchPhasesAcrossFrames) {
  eng::Input in;
  in.BeginFrame(1, {1920, 1080});
  // 3 is the finger's id, while GetTouch takes a position in the list, so this finger is read back
  // at 0.
  in.TouchDown(3, {100, 50});
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.GetTouch(0).phase, eng::TouchPhase::Began);
  // A touch also reads as the left mouse button, so code that asks only for the mouse sees it.
  EXPECT_TRUE(in.GetMouseButtonDown(0));
  in.BeginFrame(2, {1920, 1080});
  // A finger with no event in the new frame turns from Began to Stationary.
  EXPECT_EQ(in.GetTouch(0).phase, eng::TouchPhase::Stationary);
  in.TouchMove(3, {120, 50});
  EXPECT_EQ(in.GetTouch(0).phase, eng::TouchPhase::Moved);
  // The delta is the movement within this frame: 120 - 100 = 20.
  EXPECT_FLOAT_EQ(in.GetTouch(0).deltaPosition.x, 20);
  in.BeginFrame(3, {1920, 1080});
  in.TouchUp(3, {120, 50});
  // A lifted finger stays in the list for the rest of its frame so that the end can be seen; the
  // next BeginFrame drops it.
  EXPECT_EQ(in.GetTouch(0).phase, eng::TouchPhase::Ended);
  in.BeginFrame(4, {1920, 1080});
  EXPECT_EQ(in.touchCount(), 0);
  in.TouchDown(5, {1, 1});
  // Down and cancel in one frame: the later phase replaces Began, and the touch is still listed
  // until the next frame.
  in.TouchCancel(5);
  EXPECT_EQ(in.GetTouch(0).phase, eng::TouchPhase::Canceled);
  in.BeginFrame(5, {1920, 1080});
  EXPECT_EQ(in.touchCount(), 0);
}

TEST(Input, MouseActsAsOneTouch) {
  eng::Input in;
  in.BeginFrame(1, {1920, 1080});
  in.MouseDown(0, {10, 20});
  ASSERT_EQ(in.touchCount(), 1);
  // The mouse has a finger id of its own, so code written for touches can follow it like a finger.
  EXPECT_EQ(in.GetTouch(0).fingerId, eng::Input::kMouseFinger);
  EXPECT_TRUE(in.GetMouseButtonDown(0));
  in.BeginFrame(2, {1920, 1080});
  in.MouseMove({30, 20});
  EXPECT_EQ(in.GetTouch(0).phase, eng::TouchPhase::Moved);
  in.MouseUp(0, {30, 20});
  EXPECT_EQ(in.GetTouch(0).phase, eng::TouchPhase::Ended);
  // right button is not a touch
  in.BeginFrame(3, {1920, 1080});
  in.MouseDown(1, {5, 5});
  EXPECT_EQ(in.touchCount(), 0);
}

TEST(Storage, PreferencesPersistAndDefaultToZero) {
  // The process id keeps test runs going on at the same time out of each other's folders.
  const auto dir = std::filesystem::temp_directory_path() / ("prefs-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  {
    // The block ends this runtime before the next one opens the folder, so the values read there
    // come from the disk.
    eng::Runtime rt(MakeOpts(dir.string()));
    EXPECT_EQ(rt.prefs().GetInt("deathNumber"), 0);
    rt.prefs().SetInt("deathNumber", rt.prefs().GetInt("deathNumber") + 1);
    rt.prefs().SetInt("farthestDistance", 512);
  }
  {
    eng::Runtime rt(MakeOpts(dir.string()));
    EXPECT_EQ(rt.prefs().GetInt("deathNumber"), 1);
    EXPECT_EQ(rt.prefs().GetInt("farthestDistance"), 512);
    EXPECT_EQ(rt.prefs().GetInt("EndLessDeathNumber"), 0);
  }
  // a corrupt file is set aside and reads as empty
  eng::files::WriteAtomic((dir / "prefs.json").string(), "{not json");
  {
    eng::Runtime rt(MakeOpts(dir.string()));
    rt.log().SetQuiet(true);
    EXPECT_EQ(rt.prefs().GetInt("deathNumber"), 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "prefs.json.bad"));
  }
  std::filesystem::remove_all(dir);
}

// Counters of years must survive any damage: a file that cannot be read whole, or holds a
// value that is not a counter, is kept aside byte for byte before the next write.
TEST(Storage, DamagedPreferencesAreKeptAsideNotOverwritten) {
  const auto dir = std::filesystem::temp_directory_path() / ("prefs-damage-" + std::to_string(::getpid()));
  // The first text is 2 MiB of spaces before a valid object, so only its size can be at fault. A
  // bad value costs just its own key: with "far" as the distance, deathNumber still reads 5. A
  // fraction is refused, not rounded: 2.5 reads as 0.
  const struct {
    const char* name;
    std::string text;
    const char* fault;
    int deathNumber;  // what the store reads afterwards
  } cases[] = {
      {"too big", std::string(2u << 20, ' ') + "{}", "larger than", 0},
      {"wrong type", R"({"deathNumber":5,"farthestDistance":"far"})", "/farthestDistance: not an integer", 5},
      {"fraction", R"({"deathNumber":2.5})", "/deathNumber: not an integer", 0},
      {"not an object", "[1,2]", "expected a JSON object", 0},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "prefs.json").string();
    ASSERT_TRUE(eng::files::WriteAtomic(file, c.text));
    // Opened only after the damaged file is in place, so that this store is the one to find it.
    eng::Runtime rt(MakeOpts(dir.string()));
    rt.log().SetQuiet(true);
    EXPECT_EQ(rt.prefs().GetInt("deathNumber"), c.deathNumber) << c.name;
    EXPECT_TRUE(rt.log().Contains(file + ": cannot read the preferences")) << c.name;
    EXPECT_TRUE(rt.log().Contains(c.fault)) << c.name;
    EXPECT_TRUE(rt.log().Contains("moved to " + file + ".bad")) << c.name;
    // This write makes a new prefs.json; the copy is compared afterwards to show that it was left
    // alone.
    rt.prefs().SetInt("EndLessDeathNumber", 1);
    // The limit of 8 MiB leaves room for the first case, which is just over 2 MiB.
    auto aside = eng::files::Read(file + ".bad", nullptr, 8u << 20);
    ASSERT_TRUE(aside.has_value()) << c.name;
    EXPECT_EQ(*aside, c.text) << c.name;
  }
  std::filesystem::remove_all(dir);
}

TEST(Storage, AtomicWriteReplacesWholeFileAndLeavesNoTemporaries) {
  const auto dir = std::filesystem::temp_directory_path() / ("atomic-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  const std::string path = (dir / "sub" / "PlayerData.json").string();
  // Neither dir nor sub exists yet, so the write has to make both.
  ASSERT_TRUE(eng::files::WriteAtomic(path, std::string(10000, 'a')));
  // Much shorter than the 10000 bytes before it: overwriting in place without truncation would
  // leave a tail of the old text.
  ASSERT_TRUE(eng::files::WriteAtomic(path, "short"));
  EXPECT_EQ(*eng::files::Read(path), "short");
  int entries = 0;
  for (auto& e : std::filesystem::directory_iterator(dir / "sub")) {
    (void)e;
    ++entries;
  }
  // Only the target remains, so both writes removed or renamed their temporaries.
  EXPECT_EQ(entries, 1);
  std::string err;
  EXPECT_FALSE(eng::files::Read((dir / "missing").string(), &err));
  EXPECT_FALSE(err.empty());
  std::filesystem::remove_all(dir);
}

TEST(Storage, FailedPreferenceWriteStaysPendingUntilAFlushSucceeds) {
  const auto dir = std::filesystem::temp_directory_path() / ("prefs-flush-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // a file where the folder should be: every write fails until it is gone
  const auto blocker = dir / "data";
  ASSERT_TRUE(eng::files::WriteAtomic(blocker.string(), "x"));
  const std::string file = (blocker / "prefs.json").string();
  eng::Log log;
  log.SetQuiet(true);
  eng::Preferences prefs(file, &log);
  // With no writer set, SetInt saves within the call, so the failure is logged before it returns.
  prefs.SetInt("deathNumber", 4);
  EXPECT_TRUE(prefs.pending());
  EXPECT_EQ(log.Count("cannot save preferences"), 1u);
  prefs.Flush();
  EXPECT_TRUE(prefs.pending());
  // Each failed attempt logs once: one from SetInt, one from Flush. The value stays pending for
  // the next try.
  EXPECT_EQ(log.Count("cannot save preferences"), 2u);

  std::filesystem::remove(blocker);
  prefs.Flush();
  EXPECT_FALSE(prefs.pending());
  // A second store reads the file afresh, which the first store's memory could not prove.
  EXPECT_EQ(eng::Preferences(file, &log).GetInt("deathNumber"), 4);
  // nothing pending: a flush does not write
  std::filesystem::remove(file);
  // The deleted file would reappear if this flush wrote anything.
  prefs.Flush();
  EXPECT_FALSE(eng::files::Exists(file));
  std::filesystem::remove_all(dir);
}

TEST(Storage, PreferenceWritesThroughTheWriterStayPendingUntilTheyLand) {
  const auto dir = std::filesystem::temp_directory_path() / ("prefs-writer-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "prefs.json").string();
  // a disk that takes writes only when open; each write held until the test lets it go
  std::mutex m;
  std::condition_variable cv;
  bool go = false, full = false;
  int writes = 0;
  // Runs on the writer's thread, so go, full and writes are touched only under m while it is
  // active. The wait lets go of m, which is how the test can change the flags while a write is
  // held. The first notify tells the test that a write has begun.
  eng::FileWriter writer([&](const std::string& path, const std::string& content, std::string* err) {
    std::unique_lock lock(m);
    ++writes;
    cv.notify_all();
    cv.wait(lock, [&] { return go; });
    if (full) {
      *err = "No space left on device";
      return false;
    }
    return eng::files::WriteAtomic(path, content, err);
  });
  auto let = [&](bool on) {
    std::lock_guard lock(m);
    go = on;
    cv.notify_all();
  };
  eng::Log log;
  log.SetQuiet(true);
  {
    eng::Preferences prefs(file, &log);
    // The store takes a function that returns the writer, not the writer itself.
    prefs.SetWriter([&] { return &writer; });
    prefs.SetInt("deathNumber", 1);
    {
      std::unique_lock lock(m);
      // The time limit turns a write that never starts into a failure instead of a hang. Once
      // writes is 1, the first value is in progress and can no longer be merged with the next.
      ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(5), [&] { return writes == 1; }))
          << "not written by the writer";
    }
    prefs.SetInt("deathNumber", 2);          // queued behind the held one
    EXPECT_FALSE(eng::files::Exists(file));  // the call did not wait for the disk
    EXPECT_TRUE(prefs.pending());
    let(true);
    // Wait also delivers the outcomes on this thread, and only then does the store stop being
    // pending.
    writer.Wait();
    EXPECT_FALSE(prefs.pending());
    EXPECT_EQ(eng::Preferences(file, &log).GetInt("deathNumber"), 2);

    // refused: said, kept pending, the file keeps the last good counts; Flush tries again
    {
      std::lock_guard lock(m);
      // go is still true, so the next write is refused at once instead of being held.
      full = true;
    }
    prefs.SetInt("deathNumber", 3);
    writer.Wait();
    EXPECT_TRUE(prefs.pending());
    EXPECT_EQ(log.Count("cannot save preferences: No space left on device"), 1u);
    // The store's memory says 3 while the file still says 2: a refused write leaves the old file
    // whole.
    EXPECT_EQ(eng::Preferences(file, &log).GetInt("deathNumber"), 2);
    {
      std::lock_guard lock(m);
      full = false;
    }
    prefs.Flush();
    // No Wait comes before this check, so Flush itself must return only once the value has landed.
    EXPECT_FALSE(prefs.pending());
    EXPECT_EQ(eng::Preferences(file, &log).GetInt("deathNumber"), 3);
    let(false);
    // The gate opens only after this block, so a store that waited for its write on destruction
    // would hang here.
    prefs.SetInt("deathNumber", 4);  // held while the store goes
  }
  let(true);
  writer.Wait();  // its outcome finds no store, and the write still lands
  EXPECT_EQ(eng::Preferences(file, &log).GetInt("deathNumber"), 4);
  std::filesystem::remove_all(dir);
}

TEST(Storage, LeftoverTemporariesOfEndedWritersAreRemovedOthersKept) {
  const auto dir = std::filesystem::temp_directory_path() / ("temps-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // the id of a process that has ended
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  // Until it is reaped, an ended child still holds its id and would look alive.
  waitpid(gone, nullptr, 0);
  const std::string file = (dir / "PlayerData.json").string();
  // Builds the name of a temporary: base, ".tmp", process id, tail. The half-written JSON stands
  // for a write cut short.
  const auto tmp = [&](const std::string& base, long pid, const char* tail) {
    const std::string p = (dir / base).string() + ".tmp" + std::to_string(pid) + tail;
    EXPECT_TRUE(eng::files::WriteAtomic(p, "{\"deathCount\":"));
    return p;
  };
  const std::string stale = tmp("PlayerData.json", gone, "_17");
  const std::string mine = tmp("PlayerData.json", ::getpid(), "_3");   // a write of this process
  const std::string live = tmp("PlayerData.json", ::getppid(), "_5");  // another running copy
  const std::string other = tmp("prefs.json", gone, "_9");             // not this file's
  const std::string odd = (dir / "PlayerData.json.tmpfoo").string();   // not our name pattern
  ASSERT_TRUE(eng::files::WriteAtomic(odd, "x"));
  ASSERT_TRUE(eng::files::WriteAtomic(file, "{}"));

  // Only stale meets all three conditions: this file's name, the full pattern, and a process that
  // has ended.
  EXPECT_EQ(eng::files::RemoveLeftoverTemps(file), 1);
  EXPECT_FALSE(eng::files::Exists(stale));
  for (const auto& kept : {mine, live, other, odd, file}) EXPECT_TRUE(eng::files::Exists(kept)) << kept;
  // A folder that does not exist gives a count of 0, not an error.
  EXPECT_EQ(eng::files::RemoveLeftoverTemps((dir / "none" / "x.json").string()), 0);
  std::filesystem::remove_all(dir);
}

TEST(Random, RangesStayInBoundsAndSeedRepeats) {
  eng::Random a(42), b(42);
  for (int i = 0; i < 1000; ++i) {
    const int v = a.Range(0, 3);
    EXPECT_GE(v, 0);
    // The upper end is excluded for integers, giving 0, 1 or 2, but allowed for floats below.
    EXPECT_LT(v, 3);
    EXPECT_EQ(v, b.Range(0, 3));
    const float f = a.Range(-1.0f, 1.0f);
    // b must make the same draws as a, in the same order, or the integers would differ from the
    // next round on.
    b.Range(-1.0f, 1.0f);
    EXPECT_GE(f, -1.0f);
    EXPECT_LE(f, 1.0f);
  }
  // An empty range returns its lower end.
  EXPECT_EQ(a.Range(5, 5), 5);
}

}  // namespace
