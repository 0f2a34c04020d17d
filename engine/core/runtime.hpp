#pragma once
// The runtime context: one per game (and one fresh per test). It owns time, input, log,
// preferences, random, clock, scenes, routines and the systems, and runs the frame.
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/clock.hpp"
#include "engine/core/component.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/platform.hpp"
#include "engine/core/preferences.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/core/scheduler.hpp"
#include "engine/core/system.hpp"
#include "engine/core/time.hpp"

namespace eng {

class Asset;
class Input;
class LoadContext;
class Prefab;
struct ComponentTemplate;
struct ObjectTemplate;

struct RuntimeOptions {
  bool headless = true;
  std::string dataDir;     // persistent data folder; empty: a fresh temporary folder
  std::string contentDir;  // content root (project file, scenes, assets)
  uint32_t randomSeed = 0;
  bool hasRandomSeed = false;
  bool logStdout = false;
  // Another copy of the game holds the data folder: nothing is written there (saves,
  // preferences and the log file stay in memory), so neither copy loses the other's progress.
  bool readOnlyData = false;
};

class Runtime {
 public:
  explicit Runtime(RuntimeOptions opts = {});
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // The runtime of this process (the last one constructed and still alive).
  static Runtime& Current();
  static Runtime* CurrentOrNull();

  const RuntimeOptions& options() const { return opts_; }
  Time& time() { return time_; }
  Input& input() { return *input_; }  // engine/input/input.hpp
  Log& log() { return log_; }
  Preferences& prefs() { return *prefs_; }
  Random& random() { return random_; }
  // The seed of random(): the one given (--random-seed) or one drawn at start-up, so a
  // run summary can name it and any run can be repeated.
  uint32_t randomSeed() const { return randomSeed_; }
  // A fault of the game's content met while running rather than while reading a file
  // (a map module without its MapModuel): an error in the log, and the program's run
  // ends with status 1, so a check run cannot pass over it.
  void ContentFault(std::string_view text);
  int contentFaults() const { return contentFaults_; }
  const std::string& firstContentFault() const { return firstContentFault_; }
  Clock& clock() { return clock_; }
  SceneManager& scenes() { return *scenes_; }
  Scheduler& scheduler() { return scheduler_; }
  const std::string& dataDir() const { return dataDir_; }
  const std::string& contentDir() const { return opts_.contentDir; }
  static std::string Version();

  // ---- systems ----
  template <class T, class... A>
  T& AddSystem(A&&... args) {
    auto p = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *p;
    AddSystemImpl(typeid(T), std::move(p));
    return ref;
  }
  template <class T>
  T* Get() const {
    for (auto& [t, s] : systems_)
      if (t == typeid(T)) return static_cast<T*>(s.get());
    return nullptr;
  }
  void SetPlatform(std::unique_ptr<Platform> p) { platform_ = std::move(p); }
  Platform* platform() const { return platform_.get(); }

  // ---- objects ----
  // New empty active object at the root of the active scene (or under parent).
  Object* CreateObject(std::string name, Object* parent = nullptr);
  // Copy a template. With a position: world position and rotation; parent optional; with
  // worldPositionStays false under a parent the template's own values are local.
  Object* Instantiate(const ObjectTemplate& t, Object* parent = nullptr);
  Object* Instantiate(const ObjectTemplate& t, Vec3 position, float rotation, Object* parent = nullptr);
  Object* Instantiate(const Prefab& p, Object* parent = nullptr);
  Object* Instantiate(const Prefab& p, Vec3 position, float rotation, Object* parent = nullptr);
  // Several roots as one unit (a scene file): refs resolve across all of them; creation
  // calls run together afterwards, in execution order. The templates are read in place
  // (not copied) and must outlive the call.
  std::vector<Object*> InstantiateMany(std::span<const ObjectTemplate> roots, Object* parent = nullptr);
  // Deferred to the end-of-frame flush; children included.
  void Destroy(Object* o);
  void Destroy(Component* c);
  void DontDestroyOnLoad(Object* o);

  // By name in the loaded scenes (active objects first, then inactive), or by path from a
  // root when the text holds '/' ("UIManager/jump").
  Object* Find(std::string_view nameOrPath, bool includeInactive = true);
  std::vector<Object*> roots();  // roots of the loaded scenes (persistent first)

  // First component of class T across the loaded scenes.
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) {
    for (auto* r : roots())
      if (auto* c = r->GetComponentInChildren<T>(includeInactive)) return c;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    for (auto* r : roots())
      for (auto* c : r->GetComponentsInChildren<T>(includeInactive)) out.push_back(c);
    return out;
  }

  // Objects made between BeginBatch and EndBatch get their creation/enable calls together
  // at EndBatch, in execution order (scene loads and template instantiation use this).
  void BeginBatch();
  void EndBatch();

  // ---- frame ----
  // One whole frame with the given real duration (platform FrameSeconds when absent).
  void Frame(std::optional<double> realDt = std::nullopt);
  void RunFrames(int n, double realDt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) Frame(realDt);
  }
  void RequestQuit() { quit_ = true; }
  bool quitRequested() const { return quit_; }
  // Called in phase 1 after the platform pump, before systems see input (input scripts).
  std::function<void(Runtime&)> onInput;
  // Called after the draw of each drawn frame (screenshots of scripted frames).
  std::function<void(Runtime&)> onDrawn;
  // Resolves asset addresses in template fields (set by the asset catalogue).
  std::function<std::shared_ptr<Asset>(const std::string& address, std::string& err)> assetResolver;
  // Apply a component template's field values; refs resolve within `scope` (ids, then
  // paths from its roots). Returns "" or "pointer: reason" for the first bad field.
  std::string ApplyFields(Component& c, const ComponentTemplate& t, LoadContext& ctx);

  // Engine internals used by Object/Component.
  void OnComponentAdded(Component* c);
  void ActivateSubtree(Object* o);    // creation/enable calls after activation
  void DeactivateSubtree(Object* o);  // disable calls after deactivation
  void CallEnable(Component* c);
  void CallDisable(Component* c);
  bool inBatch() const { return batchDepth_ > 0; }
  // Unload every object of a scene now (scene change, runtime teardown).
  void DestroySceneObjects(Scene& s);
  // Runs fn once the teardown under way has ended, every object of the unloaded scene
  // (at the end of the run: of both scenes) having had its disable and destroy calls; at
  // once outside a teardown. A log file closed from here still gets what those calls log
  // (the settings panel saves in its disable call, after the logger's object is gone).
  void AfterTeardown(std::function<void()> fn);
  bool inTeardown() const { return teardownDepth_ > 0; }
  void NotifySceneUnloading(Scene& s);
  void NotifySceneLoaded(Scene& s);

 private:
  void AddSystemImpl(std::type_index t, std::unique_ptr<System> s);
  Object* BuildFromTemplate(const ObjectTemplate& t, Object* parent, class TemplateLinker& linker);
  void RunStarts();
  void MergePending();
  void FlushDestroys();
  void DestroyNow(Object* o);
  void DestroyComponentNow(Component* c);
  void EndTeardown();
  // Live components whose class has one of the calls, in call order.
  struct CallList {
    uint8_t call;  // frame_calls bit
    std::vector<Component*> items;
  };
  template <class F>
  void EachLive(const CallList& list, F&& f);
  void DropDeadCalls();

  RuntimeOptions opts_;
  std::string dataDir_;
  bool ownsTempDataDir_ = false;
  Time time_;
  std::unique_ptr<Input> input_;
  Log log_;
  std::unique_ptr<Preferences> prefs_;
  Random random_;
  uint32_t randomSeed_ = 0;
  int teardownDepth_ = 0;
  int contentFaults_ = 0;
  std::string firstContentFault_;
  std::vector<std::function<void()>> afterTeardown_;
  Clock clock_;
  Scheduler scheduler_;
  std::unique_ptr<SceneManager> scenes_;
  std::unique_ptr<Platform> platform_;
  std::vector<std::pair<std::type_index, std::unique_ptr<System>>> systems_;

  // Components in call order (execution order, then creation sequence), one list per call.
  CallList fixedCalls_{frame_calls::kFixedUpdate, {}};
  CallList updateCalls_{frame_calls::kUpdate, {}};
  CallList lateCalls_{frame_calls::kLateUpdate, {}};
  std::vector<Component*> pending_;  // added during a phase; join after it
  std::vector<Component*> toStart_;
  std::vector<Component*> batchAwake_;
  std::vector<Object*> destroyQueue_;
  std::vector<Component*> destroyComponentQueue_;
  unsigned long seq_ = 0;
  int batchDepth_ = 0;
  bool quit_ = false;
  bool liveDirty_ = false;
  Runtime* previous_ = nullptr;
};

// Shorthand for game code: the current runtime.
inline Runtime& rt() { return Runtime::Current(); }

}  // namespace eng
