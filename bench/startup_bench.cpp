// Start-up time and peak memory of the program, measured from outside: every sample is a
// new process (this program started again with --child MODE), so dynamic linking, SDL,
// the engine, the project file, the catalogue and the menu scene are all in it.
//
//   bench_startup [--runs N] [--x11]   (default 11 samples per measure; medians are reported)
//
// --x11: the window on the X display in DISPLAY (run under xvfb-run) instead of SDL's
// dummy driver, and SuperTux's start beside it when /usr/games/supertux2 is installed:
// exec -> its first shown frame (SDL_GL_SwapWindow or SDL_RenderPresent, caught by a
// preloaded shim, bench/shim/first_present.c), with a fresh user folder each time.
//
// first-frame-headless  exec -> the first drawn frame of the menu, headless (drawn into the
//                       software renderer on a surface, as for a screenshot); split into
//                       exec -> the menu loaded (its first frame begins) and that frame
// first-frame-window    the same with a window: SDL's dummy video driver, software renderer
// ... again              a later start: the data folder of an earlier run kept (the
//                       rasterised title and sky read back from its cache folder)
// peak-menu, peak-L_5   peak resident memory (VmHWM) of a headless run of 600 frames;
// peak-L_5-drawn        the same drawing every frame (as a run kept for --screenshot)
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/runtime.hpp"
#include "engine/engine.hpp"
#include "engine/platform/app_runner.hpp"
#include "game/game.hpp"

namespace {

long long NowNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// VmHWM of this process in kB (the peak resident set), or -1.
long PeakKb() {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

std::string TempDir() {
  std::string t = (std::filesystem::temp_directory_path() / "dichroma-bench-XXXXXX").string();
  return mkdtemp(t.data()) ? t : "/tmp";
}

// The child: the program's own run (RunApp with the game) and one line for the parent.
int Child(const std::string& mode, const std::string& keptData) {
  const std::string dir = TempDir();
  eng::AppOptions o;
  o.contentDir = DICHROMA_CONTENT_DIR;
  // a first start: no save file, no preferences, no cache; or a later one
  o.dataDir = keptData.empty() ? dir + "/data" : keptData;
  o.headless = mode.rfind("first-frame-window", 0) != 0;
  long long loaded = 0, firstFrame = 0;
  const bool timing = mode.rfind("first-frame", 0) == 0;
  o.frames = 600;
  if (!timing) o.scene = mode.rfind("peak-L_5", 0) == 0 ? "L_5" : "Menu";
  // headless draws only frames kept for a screenshot
  if (o.headless && (timing || mode == "peak-L_5-drawn")) o.screenshotFile = dir + "/last.png";
  const int code = eng::RunApp(o, [&](eng::Runtime& rt) {
    dichroma::SetupGame(rt);
    rt.log().SetQuiet(true);
    if (!timing) return;
    // the first input phase comes right after the start scene's load
    rt.onInput = [&](eng::Runtime&) {
      if (!loaded) loaded = NowNs();
    };
    rt.onDrawn = [&](eng::Runtime& r) {
      if (firstFrame) return;
      firstFrame = NowNs();
      r.RequestQuit();
    };
  });
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  if (code != eng::kExitOk) return code;
  if (timing) std::printf("%lld %lld\n", loaded, firstFrame);
  else std::printf("%ld\n", PeakKb());
  return 0;
}

// One sample: start this program as a child in `mode`; the numbers it prints (time stamps
// or kB), empty on failure.
std::vector<long long> Sample(const char* self, const std::string& mode, long long& startNs,
                              const std::string& keptData = "") {
  int fds[2];
  if (pipe(fds) != 0) return {};
  startNs = NowNs();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    execl(self, self, "--child", mode.c_str(), keptData.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string out;
  char buf[256];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  std::vector<long long> v;
  const char* p = out.c_str();
  for (char* end = nullptr;; p = end) {
    const long long x = std::strtoll(p, &end, 10);
    if (end == p) break;
    v.push_back(x);
  }
  return v;
}

void Report(const char* name, std::vector<double> v, const char* unit) {
  if (v.empty()) {
    std::printf("%-22s no sample succeeded\n", name);
    return;
  }
  std::sort(v.begin(), v.end());
  std::printf("%-22s median %8.1f %s   min %8.1f   max %8.1f   (%zu runs)\n", name, v[v.size() / 2], unit, v.front(),
              v.back(), v.size());
}

// SuperTux from exec to its first shown frame, ms; < 0 on failure.
double SuperTuxSample(const std::string& exe) {
  const std::string dir = TempDir();
  const std::string stamp = dir + "/stamp";
  const long long start = NowNs();
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("LD_PRELOAD", DICHROMA_FIRST_PRESENT_SHIM, 1);
    setenv("FIRST_PRESENT_FILE", stamp.c_str(), 1);
    setenv("HOME", dir.c_str(), 1);
    const std::string user = dir + "/user";
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, 1);
      dup2(null, 2);
    }
    execl(exe.c_str(), exe.c_str(), "--userdir", user.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  std::ifstream in(stamp);
  long long at = 0;
  in >> at;
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return at > 0 ? static_cast<double>(at - start) / 1e6 : -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--child") == 0) return Child(argv[2], argc > 3 ? argv[3] : "");
  int runs = 11;
  bool x11 = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
    else if (std::strcmp(argv[i], "--x11") == 0) x11 = true;
  }
  // the window runs on SDL's dummy drivers unless asked for X: no display needed
  if (!x11) setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return 1;
  self[n] = 0;
  std::printf("process start -> first drawn menu frame; peak resident memory of a 600-frame run\n");
  const std::string kept = TempDir();
  for (const std::string mode :
       {"first-frame-headless", "first-frame-headless again", "first-frame-window", "first-frame-window again"}) {
    const bool again = mode.find(" again") != std::string::npos;
    const std::string child = mode.substr(0, mode.find(' '));
    const std::string data = again ? kept + "/" + child : "";
    long long unused = 0;
    if (again) Sample(self, child, unused, data);  // the earlier run that fills the cache
    std::vector<double> total, load, draw;
    for (int i = 0; i < runs; ++i) {
      long long start = 0;
      const auto at = Sample(self, child, start, data);
      if (at.size() != 2 || at[0] <= 0 || at[1] <= 0) continue;
      total.push_back(static_cast<double>(at[1] - start) / 1e6);
      load.push_back(static_cast<double>(at[0] - start) / 1e6);
      draw.push_back(static_cast<double>(at[1] - at[0]) / 1e6);
    }
    Report(mode.c_str(), total, "ms");
    Report("  menu loaded", load, "ms");
    Report("  its first frame", draw, "ms");
  }
  std::error_code ec;
  std::filesystem::remove_all(kept, ec);
  const std::string supertux = "/usr/games/supertux2";
  if (x11 && std::filesystem::exists(supertux)) {
    std::vector<double> st;
    for (int i = 0; i < runs; ++i)
      if (const double ms = SuperTuxSample(supertux); ms > 0) st.push_back(ms);
    Report("SuperTux first frame", st, "ms");
  }
  for (const char* mode : {"peak-menu", "peak-L_5", "peak-L_5-drawn"}) {
    std::vector<double> mb;
    for (int i = 0; i < runs; ++i) {
      long long start = 0;
      const auto kb = Sample(self, mode, start);
      if (kb.size() == 1 && kb[0] > 0) mb.push_back(static_cast<double>(kb[0]) / 1024.0);
    }
    Report(mode, mb, "MiB");
  }
  return 0;
}
