/*
 * Runs the whole application loop in-process through RunApp, with a headless setup, a private
 * folder and a small frame limit, and checks the exit code, the order of callbacks and the state
 * file. Each test adjusts the shared options, passes a setup callback that registers scenes or
 * records what it sees, and examines the results after RunApp returns. Locals captured by
 * reference in those callbacks must therefore outlive the run. State writers and environment
 * variables are process-wide, so the fixture resets them between tests.
 */
#include "engine/platform/app_runner.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/files.hpp"
#include "engine/core/runtime.hpp"
#include "engine/platform/state_report.hpp"

namespace fs = std::filesystem;

// The run in-process, without the other engine modules (EngineHooks left empty).
class AppRunner : public ::testing::Test {
 protected:
  // The process id and test name keep parallel runs out of each other's folders. The content
  // variable is cleared because it takes precedence over opts_.contentDir, and a value inherited
  // from the shell would redirect the tests.
  void SetUp() override {
    dir_ = (fs::path(::testing::TempDir()) /
            ("app_runner_" + std::to_string(getpid()) + "_" +
             std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())))
               .string();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    opts_.headless = true;
    opts_.dataDir = eng::files::Join(dir_, "data");
    opts_.contentDir = eng::files::Join(dir_, "content");
    opts_.stateFile = eng::files::Join(dir_, "state.json");
    opts_.frames = 4;
    unsetenv(eng::kContentEnv);
  }
  // Writers added by a setup callback are held statically and would otherwise add their keys to
  // the next test's report.
  void TearDown() override {
    eng::StateReport::ClearWriters();
    fs::remove_all(dir_);
  }
  // A missing file gives a null value and malformed text a discarded one, since exceptions are
  // turned off in the parse call.
  nlohmann::json State() const {
    auto text = eng::files::Read(opts_.stateFile);
    return text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
  }
  std::string dir_;
  eng::AppOptions opts_;
};

TEST_F(AppRunner, GameScenesReplaceTheDevSceneAndWritersFillTheState) {
  std::vector<std::string> calls;
  auto setup = [&](eng::Runtime& rt) {
    calls.push_back("setup:" + rt.contentDir());
    rt.scenes().RegisterBuilder("Menu", [&](eng::Runtime&, eng::Scene&) { calls.push_back("Menu"); });
    rt.scenes().RegisterBuilder("L1_a", [&](eng::Runtime&, eng::Scene&) { calls.push_back("L1_a"); });
    rt.scenes().SetBuildList({{"Menu", ""}, {"L1_a", ""}});
    eng::StateReport::AddWriter([](nlohmann::json& g) { g["level"] = "a"; });
  };
  ASSERT_EQ(eng::RunApp(opts_, setup, {}), eng::kExitOk);
  // With no scene option the first build list entry starts, and L1_a's builder is not run.
  EXPECT_EQ(calls, (std::vector<std::string>{"setup:" + opts_.contentDir, "Menu"}));
  nlohmann::json s = State();
  EXPECT_EQ(s["scene"]["name"], "Menu");
  EXPECT_EQ(s["frames"], 4);
  EXPECT_EQ(s["game"]["level"], "a");

  calls.clear();
  // A number is taken as a build index, so "1" picks the second entry, L1_a.
  opts_.scene = "1";
  ASSERT_EQ(eng::RunApp(opts_, setup, {}), eng::kExitOk);
  EXPECT_EQ(calls.back(), "L1_a");
  EXPECT_EQ(State()["scene"]["buildIndex"], 1);
}

TEST_F(AppRunner, GameSeesSeedContentFolderAndOptions) {
  opts_.randomSeed = 99;
  opts_.autoplay = true;
  bool autoplaySeen = false;
  setenv(eng::kContentEnv, "/elsewhere/content", 1);
  int drawn = -1;
  std::string content;
  auto setup = [&](eng::Runtime& rt) {
    // This must be the first draw of the run: it is compared with the first draw of a fresh
    // generator seeded with 99, and any earlier draw would shift the sequence.
    drawn = rt.random().Range(0, 1 << 30);
    content = rt.contentDir();
    // The pointer is tested first because it is null outside a run, as the last check of this test
    // confirms.
    autoplaySeen = eng::RunningAppOptions() && eng::RunningAppOptions()->autoplay;
  };
  ASSERT_EQ(eng::RunApp(opts_, setup, {}), eng::kExitOk);
  unsetenv(eng::kContentEnv);
  eng::Random expected(99);
  EXPECT_EQ(drawn, expected.Range(0, 1 << 30));
  EXPECT_EQ(content, "/elsewhere/content");
  EXPECT_TRUE(autoplaySeen);
  EXPECT_EQ(eng::RunningAppOptions(), nullptr);
}

TEST_F(AppRunner, EngineHooksRunAndAProjectFileIsRead) {
  // SetUp only names the content folder; it has to exist before project.json can be written into
  // it.
  ASSERT_TRUE(eng::files::MakeDirs(opts_.contentDir));
  ASSERT_TRUE(eng::files::WriteAtomic(eng::files::Join(opts_.contentDir, "project.json"), "{}"));
  std::vector<std::string> calls;
  eng::EngineHooks hooks;
  hooks.install = [&](eng::Runtime&) { calls.push_back("install"); };
  hooks.loadProject = [&](eng::Runtime&, const std::string& file) {
    calls.push_back("project:" + eng::files::BaseName(file));
    return true;
  };
  // the start scene is made, its first frame not begun
  hooks.startSceneLoaded = [&](eng::Runtime& rt) {
    calls.push_back("start scene " + rt.scenes().activeScene().name());
    rt.onInput = [&](eng::Runtime&) {
      // The handler is called for each of the four frames, so checking the last entry records
      // "frame" once.
      if (calls.back() != "frame") calls.push_back("frame");
    };
  };
  ASSERT_EQ(eng::RunApp(
                opts_, [&](eng::Runtime&) { calls.push_back("setup"); }, hooks),
            eng::kExitOk);
  EXPECT_EQ(calls, (std::vector<std::string>{"install", "project:project.json", "setup", "start scene Dev", "frame"}));
}

TEST_F(AppRunner, UnwritableStateFileFailsTheRun) {
  // A plain file stands where the state file's parent folder would be, so the path cannot be
  // created whatever the user's permissions.
  ASSERT_TRUE(eng::files::WriteAtomic(eng::files::Join(dir_, "file"), "x"));
  opts_.stateFile = eng::files::Join(dir_, "file/state.json");
  // found before the run: a bad argument, and no frame is run for nothing
  EXPECT_EQ(eng::RunApp(opts_, nullptr, {}), eng::kExitUsage);
}

TEST_F(AppRunner, FocusLossFlushesPreferencesNotYetOnDisk) {
  // a folder where prefs.json should be: every write fails and stays pending
  ASSERT_TRUE(eng::files::MakeDirs(eng::files::Join(opts_.dataDir, "prefs.json/keep")));
  const std::string script = eng::files::Join(dir_, "focus.txt");
  // Each line is a frame number followed by an event: focus goes at 2, returns at 3 and goes again
  // at 5.
  ASSERT_TRUE(eng::files::WriteAtomic(script, "2 focus-lost\n3 focus-gained\n5 focus-lost\n"));
  opts_.inputFile = script;
  // The fixture's limit of 4 frames would end the run before the second loss at frame 5.
  opts_.frames = 8;
  int failedWrites = 0;
  std::vector<bool> gameHeard;
  auto setup = [&](eng::Runtime& rt) {
    rt.log().SetQuiet(true);
    rt.log().Subscribe([&](const std::string& text, const std::string&, eng::LogType) {
      if (text.find("cannot save preferences") != std::string::npos) ++failedWrites;
    });
    rt.prefs().SetInt("deathNumber", 1);
    // game code chains after the program's own reaction
    auto* p = rt.platform();
    // The earlier handler is copied into the lambda before being replaced; calling
    // p->onFocusChanged from inside would call this lambda again without end.
    p->onFocusChanged = [previous = p->onFocusChanged, &gameHeard](bool focused) {
      previous(focused);
      gameHeard.push_back(focused);
    };
  };
  ASSERT_EQ(eng::RunApp(opts_, setup, {}), eng::kExitOk);
  // the set itself, then one retry per loss
  EXPECT_EQ(failedWrites, 3);
  EXPECT_EQ(gameHeard, (std::vector<bool>{false, true, false}));
}

TEST_F(AppRunner, AStartSceneThatFailsToLoadIsNotAnUnknownOne) {
  auto setup = [](eng::Runtime& rt) {
    rt.log().SetQuiet(true);
    rt.scenes().RegisterBuilder("Menu", [](eng::Runtime&, eng::Scene&) {});
    // in the build, but its file cannot be read (no scene file reader is installed here)
    rt.scenes().SetBuildList({{"Menu", ""}, {"Broken", "scenes/Broken.scene"}});
  };
  struct Case {
    const char* scene;
    int code;
    const char* says;
  };
  // The list holds two entries, so valid indexes are 0 and 1. Broken and "1" name the same listed
  // scene and fail while loading, while "2" is one past the end and counts as a usage error like
  // an unknown name.
  for (const Case& c :
       {Case{"Broken", eng::kExitFailure, "cannot load the scene 'Broken': Scene 'Broken' couldn't be loaded"},
        Case{"1", eng::kExitFailure, "cannot load the scene '1'"},
        Case{"Nowhere", eng::kExitUsage, "unknown scene 'Nowhere' (give a scene name or a build index from 0 to 1)"},
        Case{"2", eng::kExitUsage, "unknown scene '2'"}}) {
    opts_.scene = c.scene;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(eng::RunApp(opts_, setup, {}), c.code) << c.scene;
    // Ends the capture begun in this pass; GoogleTest allows only one stderr capture at a time, so
    // the pair must stay together in the loop.
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
  }
}
