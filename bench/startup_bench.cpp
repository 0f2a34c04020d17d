// Start-up time and peak memory of the program, measured from outside: every sample is a
// new process (this program started again with --child MODE), so dynamic linking, SDL,
// the engine, the project file, the catalogue and the menu scene are all in it.
//
//   bench_startup [--runs N]      (default 11 samples per measure; medians are reported)
//
// first-frame-headless  exec -> the first drawn frame of the menu, headless (drawn into the
//                       software renderer on a surface, as for a screenshot); split into
//                       exec -> the menu loaded (its first frame begins) and that frame
// first-frame-window    the same with a window: SDL's dummy video driver, software renderer
// peak-menu, peak-L_5   peak resident memory (VmHWM) of a headless run of 600 frames;
// peak-L_5-drawn        the same drawing every frame (as a run kept for --screenshot)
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
int Child(const std::string& mode) {
  const std::string dir = TempDir();
  eng::AppOptions o;
  o.contentDir = DICHROMA_CONTENT_DIR;
  o.dataDir = dir + "/data";  // a first start: no save file, no preferences
  o.headless = mode != "first-frame-window";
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
  if (timing)
    std::printf("%lld %lld\n", loaded, firstFrame);
  else
    std::printf("%ld\n", PeakKb());
  return 0;
}

// One sample: start this program as a child in `mode`; the numbers it prints (time stamps
// or kB), empty on failure.
std::vector<long long> Sample(const char* self, const std::string& mode, long long& startNs) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  startNs = NowNs();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    execl(self, self, "--child", mode.c_str(), static_cast<char*>(nullptr));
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

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--child") == 0) return Child(argv[2]);
  int runs = 11;
  if (argc == 3 && std::strcmp(argv[1], "--runs") == 0) runs = std::max(1, std::atoi(argv[2]));
  // the window runs on SDL's dummy drivers: no display, no sound card needed
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return 1;
  self[n] = 0;
  std::printf("process start -> first drawn menu frame; peak resident memory of a 600-frame run\n");
  for (const std::string mode : {"first-frame-headless", "first-frame-window"}) {
    std::vector<double> total, load, draw;
    for (int i = 0; i < runs; ++i) {
      long long start = 0;
      const auto at = Sample(self, mode, start);
      if (at.size() != 2 || at[0] <= 0 || at[1] <= 0) continue;
      total.push_back(static_cast<double>(at[1] - start) / 1e6);
      load.push_back(static_cast<double>(at[0] - start) / 1e6);
      draw.push_back(static_cast<double>(at[1] - at[0]) / 1e6);
    }
    Report(mode.c_str(), total, "ms");
    Report("  menu loaded", load, "ms");
    Report("  its first frame", draw, "ms");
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
