#include "engine/platform/app_runner.hpp"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <thread>

#include "engine/assets/asset_catalogue.hpp"
#include "engine/core/data_lock.hpp"
#include "engine/core/file_writer.hpp"
#include "engine/core/files.hpp"
#include "engine/core/runtime.hpp"
#include "engine/core/stack_trace.hpp"
#include "engine/core/system.hpp"
#include "engine/platform/dev_scene.hpp"
#include "engine/platform/headless_platform.hpp"
#include "engine/platform/input_script.hpp"
#include "engine/platform/sdl_platform.hpp"
#include "engine/platform/state_report.hpp"
#ifdef __EMSCRIPTEN__
#include "engine/platform/web/web_loop.hpp"
#endif

namespace eng {

namespace {

const AppOptions* gRunning = nullptr;

// Publishes the options for the length of a run.
struct RunningScope {
  explicit RunningScope(const AppOptions& o) : previous(gRunning) { gRunning = &o; }
  ~RunningScope() { gRunning = previous; }
  const AppOptions* previous;
};

void Fail(const std::string& text) { std::fprintf(stderr, "dichroma: %s\n", text.c_str()); }

std::string DefaultDataDir() {
  char* p = SDL_GetPrefPath("Dichroma", "Dichroma");
  std::string s = p ? p : "";
  SDL_free(p);
  while (s.size() > 1 && (s.back() == '/' || s.back() == '\\')) s.pop_back();
  return s;
}

bool IsIndex(const std::string& s) {
  if (s.empty() || s.size() > 9) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// The process's first stack trace reads the program's symbol and line tables (~10 ms with
// debug information, some 20 MiB); the game logs its first errors in the start calls of
// its first frame. The tables are read on a helper thread while the window and the start
// scene are made, held through those start calls (both errors name their frames from one
// reading), and let go before that frame draws, where the pictures peak.
class TraceTablesAhead {
 public:
  TraceTablesAhead() {
#ifndef __EMSCRIPTEN__
    thread_ = std::thread([] {
      HoldStackTraceTables();
      (void)CaptureStackTrace();
    });
#endif
  }
  ~TraceTablesAhead() { LetGo(); }
  TraceTablesAhead(const TraceTablesAhead&) = delete;
  TraceTablesAhead& operator=(const TraceTablesAhead&) = delete;
  void LetGo() {
    if (!thread_.joinable()) return;
    thread_.join();
    LetGoStackTraceTables();
  }

 private:
  std::thread thread_;
};

// Lets the tables go after the first frame's per-frame calls (phase 5), before it draws.
class TraceTablesLetGo : public System {
 public:
  explicit TraceTablesLetGo(TraceTablesAhead& tables) : tables_(tables) {}
  void AfterUpdate() override { tables_.LetGo(); }

 private:
  TraceTablesAhead& tables_;
};

// The last error of the log ("" when none): why the start scene did not load.
std::string LastError(Runtime& rt) {
  const auto& recent = rt.log().recent();
  for (auto it = recent.rbegin(); it != recent.rend(); ++it)
    if (it->type == LogType::Error) return it->text;
  return "";
}

}  // namespace

const AppOptions* RunningAppOptions() { return gRunning; }

int RunApp(const AppOptions& opts, std::function<void(Runtime&)> setupGame, const EngineHooks& engine) {
#ifdef __EMSCRIPTEN__
  // The page runs the frames after this call has returned: the options outlive it.
  static AppOptions webOptions;
  webOptions = opts;
  gRunning = &webOptions;
#else
  RunningScope running(opts);
#endif
  TraceTablesAhead traceTables;
  // The script is checked before anything starts, so a typo costs no run.
  InputScript script;
  if (!opts.inputFile.empty()) {
    std::string err;
    auto text = files::Read(opts.inputFile, &err);
    if (!text) {
      Fail("cannot read input script '" + opts.inputFile + "': " + err);
      return kExitUsage;
    }
    auto parsed = InputScript::Parse(*text);
    if (!parsed.ok()) {
      Fail("bad input script '" + opts.inputFile + "', " + parsed.error);
      return kExitUsage;
    }
    script = InputScript(std::move(parsed.events));
  }

  RuntimeOptions ro;
  ro.headless = opts.headless;
  ro.dataDir = opts.dataDir.empty() ? DefaultDataDir() : opts.dataDir;
  const char* envContent = std::getenv(kContentEnv);
  ro.contentDir = !opts.contentDirOption.empty() ? opts.contentDirOption
                  : envContent && *envContent    ? envContent
                                                 : opts.contentDir;
  if (!opts.contentDirOption.empty() && !files::Exists(files::Join(opts.contentDirOption, "project.json"))) {
    Fail("--content-dir '" + opts.contentDirOption + "' holds no project.json: " +
         (files::FolderProblem(opts.contentDirOption).empty() ? "not the game's content"
                                                              : files::FolderProblem(opts.contentDirOption)));
    return kExitUsage;
  }
  ro.logStdout = opts.logStdout;
  if (opts.randomSeed) {
    ro.randomSeed = *opts.randomSeed;
    ro.hasRandomSeed = true;
  }
  if (ro.dataDir.empty()) {
    Fail("no data folder: pass --data-dir DIR");
    return kExitFailure;
  }
  {
    // a data folder that cannot hold the save would fail every save of the run unseen
    std::string why;
    if (!files::MakeDirs(ro.dataDir, &why) || !(why = files::FolderProblem(ro.dataDir)).empty()) {
      Fail("cannot use the data folder '" + ro.dataDir + "': " + why);
      return opts.dataDir.empty() ? kExitFailure : kExitUsage;
    }
  }
  // Output paths are checked before anything starts: a run of minutes must not end in a
  // file that cannot be written.
  if (!opts.stateFile.empty()) {
    const std::string why = files::OutputProblem(opts.stateFile);
    if (!why.empty()) {
      Fail("cannot write state file '" + opts.stateFile + "': " + why);
      return kExitUsage;
    }
  }
  if (!opts.screenshotFile.empty()) {
    const std::string dir = files::DirName(opts.screenshotFile);
    std::string why;
    if (!dir.empty() && !files::MakeDirs(dir, &why)) why = "folder '" + dir + "': " + why;
    else why = files::OutputProblem(opts.screenshotFile);
    if (!why.empty()) {
      Fail("cannot write screenshot '" + opts.screenshotFile + "': " + why);
      return kExitUsage;
    }
  }
  // One copy of the game per data folder writes it; a second one plays without saving.
  DataLock lock(ro.dataDir);
  if (!lock.held()) {
    Fail(lock.problem() + "; this copy runs without saving");
    ro.readOnlyData = true;
  }

  // The platform comes first: the window's video system must be up before the engine
  // makes textures or fonts.
  std::unique_ptr<Platform> platform;
  HeadlessPlatform* headless = nullptr;
  SdlPlatform* window = nullptr;
  if (opts.headless) {
    HeadlessPlatform::Options ho;
    ho.frameDt = opts.frameDt;
    ho.width = opts.size.w;
    ho.height = opts.size.h;
    auto h = std::make_unique<HeadlessPlatform>(ho);
    headless = h.get();
    platform = std::move(h);
  } else {
    std::string err;
    SdlPlatform::Options wo;
    wo.renderer = opts.renderer;
    if (opts.sizeGiven) {
      wo.windowWidth = opts.size.w;
      wo.windowHeight = opts.size.h;
    }
    auto w = SdlPlatform::Create(wo, &err);
    if (!w) {
      Fail(err);
      return kExitFailure;
    }
    window = w.get();
    platform = std::move(w);
  }
  // The run may end on any frame (window closed, game quits), so every frame is kept;
  // this costs a draw (headless) or a read-back (window) per frame, only with --screenshot.
  if (!opts.screenshotFile.empty()) {
    if (headless) headless->SetKeepLastFrame(true);
    if (window) window->SetKeepLastFrame(true);
  }

  auto runtime = std::make_unique<Runtime>(ro);
  Runtime& rt = *runtime;
  // Going to the background may be the last the app hears before the system ends it:
  // what the preference store still holds, and every save still being written, goes to
  // disk (game code chains its own reaction, such as pausing, after this one).
  platform->onFocusChanged = [&rt](bool focused) {
    if (focused) return;
    rt.prefs().Flush();
    if (auto* writer = rt.Get<FileWriter>()) writer->Wait();
  };
  rt.SetPlatform(std::move(platform));
  rt.log().SetMirrorToStdout(opts.logStdout);
  if (window) {
    rt.log().Tagged("Renderer", window->rendererSummary());
    if (!window->rendererProblem().empty()) rt.log().Warning("Renderer: " + window->rendererProblem());
  }

  if (engine.install) engine.install(rt);
  // A headless frame takes no real time: wait for the worker at each delivery so that a
  // run gives the same frames however busy the machine is.
  if (opts.headless)
    if (auto* cat = rt.Get<AssetCatalogue>()) cat->SetSettledDelivery(true);
  std::string project = files::Join(ro.contentDir, "project.json");
  if (files::Exists(project)) {
    if (engine.loadProject && !engine.loadProject(rt, project))
      rt.log().Error("App: the project file '" + project + "' is bad");
    // the catalogue reads its table of contents quietly if there is one (tests make their own)
    const std::string catalogue = files::Join(ro.contentDir, "catalogue.json");
    if (engine.install && !files::Exists(catalogue))
      rt.log().Error("App: the asset catalogue '" + catalogue + "' is missing; no asset can be loaded");
  } else {
    rt.log().Warning("App: the project file '" + project + "' is missing; the development scene stands in");
  }
  if (setupGame) setupGame(rt);

  // Without authored scenes the code-built scene stands in.
  if (rt.scenes().sceneCountInBuildSettings() == 0) {
    DevScene::Register(rt);
    rt.scenes().SetBuildList({SceneEntry{DevScene::kName, ""}});
  }
  bool loaded = opts.scene.empty()    ? rt.scenes().LoadSceneNow(0)
                : IsIndex(opts.scene) ? rt.scenes().LoadSceneNow(std::stoi(opts.scene))
                                      : rt.scenes().LoadSceneNow(opts.scene);
  if (!loaded) {
    // a scene the build does not have is a bad argument; one whose files are bad is not
    const std::string why = LastError(rt);
    const bool unknown = IsIndex(opts.scene) ? std::stoi(opts.scene) >= rt.scenes().sceneCountInBuildSettings()
                                             : why.find("not in the build list") != std::string::npos;
    if (!opts.scene.empty() && unknown) {
      Fail("unknown scene '" + opts.scene + "' (give a scene name or a build index from 0 to " +
           std::to_string(rt.scenes().sceneCountInBuildSettings() - 1) + ")");
      return kExitUsage;
    }
    Fail((opts.scene.empty() ? std::string("cannot load the first scene of the build")
                             : "cannot load the scene '" + opts.scene + "'") +
         (why.empty() ? std::string() : ": " + why));
    return kExitFailure;
  }

  if (engine.startSceneLoaded) engine.startSceneLoaded(rt);
#ifndef __EMSCRIPTEN__
  rt.AddSystem<TraceTablesLetGo>(traceTables);
#endif

  uint64_t frame = 0;  // the frame being run, counted from 0 as in input scripts
  if (!script.events().empty()) rt.onInput = [&script, &frame](Runtime& r) { script.Apply(r, frame); };
  const uint64_t limit = opts.frames > 0 ? static_cast<uint64_t>(opts.frames) : std::numeric_limits<uint64_t>::max();
#ifdef __EMSCRIPTEN__
  // The browser calls the frames from here on (input scripts, screenshots and the state
  // file are for headless runs); the runtime lives as long as the page.
  web::RunFrames(std::move(runtime), limit);
  return kExitOk;
#else
  while (frame < limit && !rt.quitRequested()) {
    rt.Frame();
    ++frame;
  }

  int code = kExitOk;
  if (rt.contentFaults() > 0) {
    Fail("the content has " + std::to_string(rt.contentFaults()) +
         " fault(s) found while running; the first: " + rt.firstContentFault());
    code = kExitFailure;
  }
  if (!opts.screenshotFile.empty()) {
    std::string err;
    bool ok = headless ? headless->SaveLastFrame(opts.screenshotFile, &err)
                       : window->SaveLastFrame(opts.screenshotFile, &err);
    if (!ok) {
      Fail("cannot write screenshot '" + opts.screenshotFile + "': " + err);
      code = kExitFailure;
    }
  }
  if (!opts.stateFile.empty()) {
    std::string err;
    if (!StateReport::Write(opts.stateFile, rt, frame, &err)) {
      Fail("cannot write state file '" + opts.stateFile + "': " + err);
      code = kExitFailure;
    }
  }
  return code;
#endif
}

}  // namespace eng
