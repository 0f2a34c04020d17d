// Runs the built program as a child process in headless mode. The content folder is
// pointed at an empty one, so the run uses the code-built "Dev" scene and these tests
// check the program's command line, scripts and outputs, not the game's content.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Outcome {
  // Stays -1 when the program did not exit normally, for example when a signal ended it.
  int code = -1;
  std::string out, err;
};

std::string Slurp(const fs::path& p) {
  // Binary mode keeps PNG bytes as they are. A missing file gives an empty string, which State
  // turns into a discarded value and PngSize into {0, 0}.
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

class AppRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep tests that run at the same time out of each other's files.
    dir_ = fs::path(::testing::TempDir()) / ("dichroma_e2e_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "content");
  }
  void TearDown() override {
    // After a failure the folder is kept, with the program's output and the files it wrote.
    if (!HasFailure()) fs::remove_all(dir_);
  }
  fs::path Path(const std::string& name) const { return dir_ / name; }
  // The temporary stream closes at the end of the statement, so the text is on disk before Exec
  // starts the program.
  void WriteFile(const std::string& name, const std::string& text) const { std::ofstream(Path(name)) << text; }

  // The program with the given arguments; --headless and a private data folder are added
  // unless `bare`.
  Outcome Exec(const std::string& args, bool bare = false) const {
    // The cd makes relative names in args, such as state.json, land where Path() looks for them.
    // The dummy drivers let SDL start without a display or sound device. Both output files are
    // overwritten by the next Exec, so their text is read into the Outcome at once.
    std::string cmd = "cd '" + dir_.string() + "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy DICHROMA_CONTENT='" +
                      (dir_ / "content").string() + "' '" DICHROMA_BINARY_DIR "/dichroma' " +
                      (bare ? "" : "--headless --data-dir '" + (dir_ / "data").string() + "' ") + args + " >'" +
                      Path("stdout.txt").string() + "' 2>'" + Path("stderr.txt").string() + "'";
    int status = std::system(cmd.c_str());
    Outcome r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = Slurp(Path("stdout.txt"));
    r.err = Slurp(Path("stderr.txt"));
    return r;
  }
  nlohmann::json State(const std::string& name = "state.json") const {
    // Without exceptions, a missing or broken file gives a discarded value that a test can assert
    // on.
    return nlohmann::json::parse(Slurp(Path(name)), nullptr, false);
  }
  // Width and height from a PNG's header, or {0, 0} when it is not a PNG.
  std::pair<uint32_t, uint32_t> PngSize(const std::string& name) const {
    std::string b = Slurp(Path(name));
    // The 24 bytes are the 8-byte signature, the chunk length, the "IHDR" tag, the width at offset
    // 16 and the height at 20, four bytes each.
    if (b.size() < 24 || b.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || b.compare(12, 4, "IHDR") != 0) return {0, 0};
    auto be = [&](size_t at) {
      uint32_t v = 0;
      // PNG numbers are big-endian: 00 00 07 80 gives 0x780 = 1920. Without the cast, a signed
      // char of 0x80 would be extended to a negative number and spoil the higher bytes.
      for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<uint8_t>(b[at + i]);
      return v;
    };
    return {be(16), be(20)};
  }
  fs::path dir_;
};

}  // namespace

TEST_F(AppRun, HelpPrintsUsageAndExitsZero) {
  Outcome r = Exec("--help", true);
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.out.find("--screenshot FILE"), std::string::npos) << r.out;
}

TEST_F(AppRun, BadArgumentsExitTwoWithAMessage) {
  struct Case {
    const char* args;
    const char* fragment;
  };
  // Exec is given "--state state.json" after these. For the lone --frames the next word is
  // therefore --state, and the program has to refuse it as a value.
  const Case cases[] = {
      {"--nope", "unknown option '--nope'"},
      {"--frames", "--frames needs a value"},
      {"--frames ten", "got 'ten'"},
      {"--random-seed -1", "--random-seed"},
      {"--frame-dt 0", "--frame-dt needs seconds"},
      {"--scene Nowhere --frames 3", "unknown scene 'Nowhere'"},
      {"--scene 7 --frames 3", "unknown scene '7'"},
      {"--input missing.txt --frames 3", "cannot read input script 'missing.txt'"},
  };
  for (const auto& c : cases) {
    Outcome r = Exec(std::string(c.args) + " --state state.json");
    EXPECT_EQ(r.code, 2) << c.args;
    EXPECT_NE(r.err.find(c.fragment), std::string::npos) << c.args << " -> " << r.err;
    // No state file shows that the program stopped before a run. The cases share one folder, so a
    // file written by one would fail the later ones too.
    EXPECT_FALSE(fs::exists(Path("state.json"))) << c.args;
  }
}

// A window on the dummy video driver: there is no OpenGL, so only the software renderer
// can draw, whatever is asked for; a forced accelerated one that cannot start is named.
TEST_F(AppRun, RendererOptionPicksTheWindowsRenderer) {
  // Run bare, because --headless would open no window; the data folder is then given by hand.
  // --renderer comes last so that each run can append its value.
  const std::string window = "--data-dir '" + Path("data").string() + "' --frames 3 --log-stdout --renderer ";
  Outcome r = Exec(window + "software", true);
  ASSERT_EQ(r.code, 0) << r.err;
  // The newline right after the name rules out the form with a bracketed reason, which the forced
  // accelerated run below must print.
  EXPECT_NE(r.out.find("Renderer: software\n"), std::string::npos) << r.out;

  // A renderer that cannot start is no error: the run falls back, warns and still exits 0. An
  // unknown name is a usage error and exits 2.
  r = Exec(window + "accelerated", true);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("Renderer: software ("), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("[Warning] Renderer: the accelerated renderer was asked for, but"), std::string::npos) << r.out;

  r = Exec(window + "opengl", true);
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("--renderer needs auto, software or accelerated, got 'opengl'"), std::string::npos) << r.err;
}

TEST_F(AppRun, HeadlessRunWritesTheStateAndExitsZero) {
  fs::create_directories(Path("out"));
  Outcome r = Exec("--frames 45 --state out/state.json --random-seed 7 --autoplay");
  ASSERT_EQ(r.code, 0) << r.err;
  nlohmann::json s = State("out/state.json");
  ASSERT_FALSE(s.is_discarded());
  EXPECT_EQ(s["frames"], 45);
  EXPECT_EQ(s["scene"]["name"], "Dev");
  EXPECT_EQ(s["scene"]["buildIndex"], 0);
  // 45 frames at the default 60 a second make 0.75 s.
  EXPECT_NEAR(s["gameTime"].get<double>(), 0.75, 1e-6);
  EXPECT_NEAR(s["realTime"].get<double>(), 0.75, 1e-6);
  EXPECT_TRUE(s["game"].is_object());
}

TEST_F(AppRun, FrameLengthAndSceneByNameOrIndex) {
  // The name and the build index must lead to the same scene. Twenty frames of 0.05 s make 1.0 s
  // of game time, which also shows that --frame-dt replaced the default length.
  for (const char* scene : {"Dev", "0"}) {
    Outcome r = Exec(std::string("--frames 20 --frame-dt 0.05 --scene ") + scene + " --state state.json");
    ASSERT_EQ(r.code, 0) << scene << ": " << r.err;
    nlohmann::json s = State();
    EXPECT_EQ(s["scene"]["name"], "Dev") << scene;
    EXPECT_NEAR(s["gameTime"].get<double>(), 1.0, 1e-6) << scene;
  }
}

TEST_F(AppRun, ScreenshotsAreFullSizePngs) {
  // The shots folder is not created here, so the program has to make it for the picture to appear.
  WriteFile("input.txt", "# a picture in the middle of the run\n4 screenshot shots/mid.png\n");
  Outcome r = Exec("--frames 10 --input input.txt --screenshot last.png");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(PngSize("last.png"), std::make_pair(1920u, 1080u));
  EXPECT_EQ(PngSize("shots/mid.png"), std::make_pair(1920u, 1080u));
  // The square moved between frame 4 and the last frame.
  EXPECT_NE(Slurp(Path("last.png")), Slurp(Path("shots/mid.png")));
  // a phone's screen: the frame is fitted in, as a window of that size shows it
  r = Exec("--frames 3 --size 844x390 --screenshot phone.png");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(PngSize("phone.png"), std::make_pair(844u, 390u));
}

TEST_F(AppRun, ScriptedQuitEndsTheRunEarly) {
  // The quit comes long before the limit of 500, and the button on frame 20 is never reached. The
  // frame that holds the quit still counts, and the state and last screenshot are written as after
  // a full run.
  WriteFile("input.txt", "0 button Jump\n3 click 0.5 0.5\n9 quit\n20 button Switch\n");
  Outcome r = Exec("--frames 500 --input input.txt --state state.json --screenshot last.png");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(State()["frames"], 10);  // frames 0..9
  EXPECT_EQ(PngSize("last.png"), std::make_pair(1920u, 1080u));
}

TEST_F(AppRun, QuitWithoutFrameLimit) {
  // With no --frames, the script's quit is what ends the run. Frames 0, 1 and 2 make three.
  WriteFile("input.txt", "2 quit\n");
  Outcome r = Exec("--input input.txt --state state.json");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(State()["frames"], 3);
}

TEST_F(AppRun, BadScriptIsRejectedBeforeTheRun) {
  WriteFile("input.txt", "0 button Jump\n\n# fine so far\n4 touch-down 0.5 1.2\n");
  Outcome r = Exec("--frames 5 --input input.txt --state state.json --screenshot last.png");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("line 4"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("outside 0..1"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(Path("state.json")));
  EXPECT_FALSE(fs::exists(Path("last.png")));
}

TEST_F(AppRun, LogStdoutMirrorsTheLog) {
  // The quiet run is the control: it shows that the text reaches stdout because of the option.
  Outcome quiet = Exec("--frames 2");
  Outcome loud = Exec("--frames 2 --log-stdout");
  ASSERT_EQ(loud.code, 0) << loud.err;
  EXPECT_EQ(quiet.out.find("project file"), std::string::npos) << quiet.out;
  EXPECT_NE(loud.out.find("project file"), std::string::npos) << loud.out;
}
