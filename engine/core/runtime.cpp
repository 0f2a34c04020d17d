/*
 * Runs the component lifecycle and the frame loop. A new component on an active object gets Awake
 * and OnEnable at once, or at the end of an open batch, then waits in toStart_ for Start and moves
 * from pending_ into the per-call lists that Frame walks. Destroy only queues; near the end of the
 * frame FlushDestroys makes the disable and destroy calls, purges the call lists and only then
 * frees memory. Scene teardown does the same without the queue. Templates are built in two passes
 * inside a batch, so references resolve before Awake runs.
 */
#include "engine/core/runtime.hpp"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <unordered_map>

#include "engine/core/assert.hpp"
#include "engine/core/files.hpp"
#include "engine/core/logical_screen.hpp"
#include "engine/core/object_template.hpp"
#include "engine/core/registry_fields.hpp"
#include "engine/input/input.hpp"

namespace eng {

namespace {
// Top of a stack of live runtimes linked through previous_: the constructor puts itself on top and
// the destructor restores the one below, so nested runtimes must be destroyed in reverse order.
Runtime* g_current = nullptr;

bool CallOrder(const Component* a, const Component* b);
}  // namespace

// Resolves {"ref"} within one instantiation (ids first, then paths from its roots) and
// asset addresses through the catalogue hook.
class TemplateLinker : public LoadContext {
 public:
  explicit TemplateLinker(Runtime& rt) : rt_(rt) {}
  Object* ResolveObject(const std::string& ref) override {
    if (auto it = ids.find(ref); it != ids.end()) return it->second;
    std::string_view path = ref;
    const size_t slash = path.find('/');
    // For "Panel/Title" the head is "Panel" and a root of that name looks for "Title" below
    // itself. Without a slash the length is npos, so the head is the whole text and the root
    // itself is the result.
    const std::string_view head = path.substr(0, slash);
    for (Object* r : roots) {
      if (r->name() != head) continue;
      if (slash == std::string_view::npos) return r;
      // A root with the right name but without the rest of the path does not end the search; the
      // next root gets its turn.
      if (Object* o = r->Find(path.substr(slash + 1))) return o;
    }
    // a path below the single root of a template ("Panel/Title")
    if (roots.size() == 1)
      if (Object* o = roots[0]->Find(path)) return o != roots[0] ? o : nullptr;
    return nullptr;
  }
  std::shared_ptr<Asset> ResolveAsset(const std::string& address, std::string& err) override {
    if (!rt_.assetResolver) {
      err = "asset \"" + address + "\": no asset catalogue";
      return nullptr;
    }
    return rt_.assetResolver(address, err);
  }
  // Filled while the objects are built, so lookups are complete only after the last one. If an id
  // occurs twice, the later object replaces the earlier.
  std::unordered_map<std::string, Object*> ids;
  std::vector<Object*> roots;
  struct Pending {
    Component* c;
    const ComponentTemplate* t;
  };
  // Components whose fields are still to be set. The entries point into the caller's templates,
  // which must stay in place until the field pass is over.
  std::vector<Pending> toApply;

 private:
  Runtime& rt_;
};

namespace {
// Lower execution order goes first, and ties go by creation sequence: orders 0, -5, 0 with
// sequences 1, 2, 3 are called as 2, 1, 3. Sequences differ for every added component, so the
// result does not depend on the order of the input.
bool CallOrder(const Component* a, const Component* b) {
  if (a->executionOrder() != b->executionOrder()) return a->executionOrder() < b->executionOrder();
  return a->creationSequence() < b->creationSequence();
}

std::string MakeTempDataDir() {
  // mkdtemp writes the final name over the X characters in place, hence a string of our own with a
  // mutable buffer.
  std::string tmpl = (std::filesystem::temp_directory_path() / "dichroma-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) return "/tmp/dichroma-data";
  return tmpl;
}

// Gate for Start and the per-frame calls. It is tested right before each call, because an earlier
// call in the same pass may have disabled the component or deactivated its object.
bool Callable(const Component* c) { return c->enabled() && c->object().activeInHierarchy() && !c->destroyed(); }
}  // namespace

Runtime::Runtime(RuntimeOptions opts) : opts_(std::move(opts)), input_(std::make_unique<Input>()), scheduler_(time_) {
  previous_ = g_current;
  g_current = this;
  if (opts_.headless) {
    // no window and no audio device, whoever runs us (tests, tools, CI)
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    // The final 0 keeps a value that is already in the environment, so whoever runs the program
    // can still choose a driver.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
  }
  if (opts_.dataDir.empty()) {
    dataDir_ = MakeTempDataDir();
    ownsTempDataDir_ = true;
  } else {
    dataDir_ = opts_.dataDir;
    files::MakeDirs(dataDir_);
  }
  log_.SetMirrorToStdout(opts_.logStdout);
  if (const char* w = std::getenv("DICHROMA_WARNING_TRACES"); w && std::string(w) == "1") log_.SetWarningTraces(true);
  prefs_ = std::make_unique<Preferences>(files::Join(dataDir_, "prefs.json"), &log_);
  prefs_->SetReadOnly(opts_.readOnlyData);
  // The flag decides, not the value, so a given seed of 0 is honoured too.
  randomSeed_ = opts_.hasRandomSeed ? opts_.randomSeed : std::random_device{}();
  random_.InitState(randomSeed_);
  scheduler_.onError = [this](const std::string& what) { log_.Exception(what); };
  scenes_ = std::make_unique<SceneManager>(*this);
}

Runtime::~Runtime() {
  // one teardown for both scenes: what the surviving managers log on the way out counts
  ++teardownDepth_;
  // The active scene goes first, so its disable and destroy calls still find the persistent
  // objects alive.
  DestroySceneObjects(scenes_->activeScene());
  DestroySceneObjects(scenes_->dontDestroyScene());
  EndTeardown();
  scheduler_.Sweep();
  while (!systems_.empty()) systems_.pop_back();
  // The systems went from last added to first, so each could still use those added before it. The
  // platform stays until all of them are gone.
  platform_.reset();
  scenes_.reset();
  if (ownsTempDataDir_) {
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }
  // Restored last, so that Current() still finds this runtime in every call made during the
  // teardown.
  g_current = previous_;
}

Runtime& Runtime::Current() {
  ENG_ASSERT(g_current, "no runtime exists");
  return *g_current;
}

Runtime* Runtime::CurrentOrNull() { return g_current; }

std::string Runtime::Version() {
#ifdef DICHROMA_VERSION
  return DICHROMA_VERSION;
#else
  return "0.0.0";
#endif
}

// Keeps one system per type. A second one of the same type takes over the slot, which preserves
// the position in the phase order but destroys the old system, so pointers to that one must not be
// kept.
void Runtime::AddSystemImpl(std::type_index t, std::unique_ptr<System> s) {
  for (auto& [tt, ss] : systems_)
    if (tt == t) {
      ss = std::move(s);
      return;
    }
  systems_.emplace_back(t, std::move(s));
}

// ---------------------------------------------------------------- objects

Object* Runtime::CreateObject(std::string name, Object* parent) {
  auto o = std::make_unique<Object>(*this, std::move(name));
  // Ownership moves to the parent or the scene below; moving the unique_ptr leaves the object
  // where it is, so this pointer stays valid.
  Object* raw = o.get();
  if (parent) {
    parent->AttachChild(std::move(o));
    raw->RefreshActiveInHierarchy(parent->activeInHierarchy());
  } else {
    scenes_->activeScene().AddRoot(std::move(o));
    raw->RefreshActiveInHierarchy(true);
  }
  return raw;
}

// Builds parents before children and sets no fields yet, since a field may refer to an object
// further down. It relies on the caller's open batch to hold back the creation calls until the
// fields are in place.
Object* Runtime::BuildFromTemplate(const ObjectTemplate& t, Object* parent, TemplateLinker& linker) {
  Object* o = CreateObject(t.name, parent);
  o->SetTag(t.tag);
  o->SetLayer(t.layer);
  o->SetActiveSilently(t.active);
  // CreateObject worked this out before the template's active flag was known, so it is worked out
  // again.
  o->RefreshActiveInHierarchy(parent ? parent->activeInHierarchy() : true);
  o->transform().SetLocalPosition(t.position);
  o->transform().SetLocalRotation(t.rotation);
  o->transform().SetLocalScale(t.scale);
  if (!t.id.empty()) linker.ids[t.id] = o;
  for (auto& ct : t.components) {
    if (!ct.type || !ct.type->createComponent) continue;
    auto c = ct.type->createComponent();
    // Both values are set before the component joins the object: EndBatch reads the first to
    // decide on OnEnable, MergePending the second to choose the call lists.
    c->enabled_ = ct.enabled;
    c->frameCalls_ = ct.type->frameCalls;
    Component* raw = o->AddComponent(std::move(c));
    linker.toApply.push_back({raw, &ct});
  }
  for (auto& ch : t.children) BuildFromTemplate(ch, o, linker);
  return o;
}

// Stops at the first bad field. Fields before it keep their new values, afterLoad is not run, and
// the text names the place, as in the template's pointer followed by "/fields/speed: " and the
// reason.
std::string Runtime::ApplyFields(Component& c, const ComponentTemplate& t, LoadContext& ctx) {
  if (!t.type) return t.pointer + ": unknown component type";
  // The setters take an untyped address of the concrete class, which can differ from the Component
  // address under multiple inheritance.
  void* target = t.type->castComponent ? t.type->castComponent(&c) : &c;
  for (auto it = t.fields.begin(); it != t.fields.end(); ++it) {
    const FieldInfo* f = t.type->FindField(it.key());
    if (!f) return t.pointer + "/fields/" + it.key() + ": unknown field of " + t.type->name;
    std::string err = f->set(target, it.value(), ctx);
    if (!err.empty()) return t.pointer + "/fields/" + it.key() + ": " + err;
  }
  if (t.type->afterLoad) t.type->afterLoad(target);
  return {};
}

std::vector<Object*> Runtime::InstantiateMany(std::span<const ObjectTemplate> roots, Object* parent) {
  BeginBatch();
  TemplateLinker linker(*this);
  std::vector<Object*> made;
  made.reserve(roots.size());
  for (auto& r : roots) made.push_back(BuildFromTemplate(r, parent, linker));
  // Path lookups start from these roots, so they must be known before the first field is applied.
  linker.roots = made;
  for (auto& p : linker.toApply) {
    std::string err = ApplyFields(*p.c, *p.t, linker);
    // A bad field is only logged: the object stays and the remaining components still get their
    // fields.
    if (!err.empty()) log_.Error("Instantiate " + (roots.empty() ? std::string() : roots[0].name) + ": " + err);
  }
  // Awake and OnEnable run in here, unless the caller holds an outer batch, as the overload with a
  // position does.
  EndBatch();
  return made;
}

Object* Runtime::Instantiate(const ObjectTemplate& t, Object* parent) {
  auto v = InstantiateMany(std::span<const ObjectTemplate>(&t, 1), parent);
  return v.empty() ? nullptr : v[0];
}

Object* Runtime::Instantiate(const ObjectTemplate& t, Vec3 position, float rotation, Object* parent) {
  // place before creation calls run, so Awake sees the final position
  BeginBatch();
  // The batch inside nests in this one: from an unbatched start the depth goes 1, 2, 1, so its
  // EndBatch makes no calls and the placement below still comes first.
  Object* o = Instantiate(t, parent);
  if (o) {
    o->transform().SetPosition(position);
    o->transform().SetRotation(rotation);
  }
  EndBatch();
  return o;
}

Object* Runtime::Instantiate(const Prefab& p, Object* parent) { return Instantiate(p.root, parent); }

Object* Runtime::Instantiate(const Prefab& p, Vec3 position, float rotation, Object* parent) {
  return Instantiate(p.root, position, rotation, parent);
}

// Only marks and queues; the object stays in its tree until the flush. The mark turns a second
// Destroy into a no-op. Children are not marked here, since DestroyNow reaches them through their
// parent.
void Runtime::Destroy(Object* o) {
  if (!o || o->destroyPending_ || !o->life_->alive) return;
  o->destroyPending_ = true;
  destroyQueue_.push_back(o);
}

void Runtime::Destroy(Component* c) {
  if (!c || c->destroyPending_ || !c->life_->alive) return;
  c->destroyPending_ = true;
  destroyComponentQueue_.push_back(c);
  c->MarkedForDestroy();
}

void Runtime::DontDestroyOnLoad(Object* o) {
  if (!o) return;
  // A scene owns only roots, so the whole tree that o belongs to becomes persistent.
  Object* r = o->root();
  r->dontDestroyOnLoad = true;
  Scene& persistent = scenes_->dontDestroyScene();
  if (r->scene_ == &persistent) return;
  if (r->scene_) {
    // Detaching returns the ownership, which then moves to the persistent scene; the object itself
    // does not move, so pointers to it stay valid.
    auto owned = r->scene_->DetachRoot(r);
    if (owned) persistent.AddRoot(std::move(owned));
  }
}

std::vector<Object*> Runtime::roots() {
  // The result is a copy, so adding or moving roots while walking it does not disturb the caller's
  // loop.
  std::vector<Object*> out = scenes_->dontDestroyScene().roots();
  auto a = scenes_->activeScene().roots();
  out.insert(out.end(), a.begin(), a.end());
  return out;
}

namespace {
// Depth first, an object before its children. A rejected object cuts off its whole branch, so
// nothing below one that is pending destruction can be found.
Object* FindByName(Object* o, std::string_view name, bool activeOnly) {
  if (o->destroyPending()) return nullptr;
  if (activeOnly && !o->activeInHierarchy()) return nullptr;
  if (o->name() == name) return o;
  for (Object* c : o->children())
    if (Object* f = FindByName(c, name, activeOnly)) return f;
  return nullptr;
}
}  // namespace

Object* Runtime::Find(std::string_view nameOrPath, bool includeInactive) {
  auto rs = roots();
  const size_t slash = nameOrPath.find('/');
  if (slash != std::string_view::npos) {
    std::string_view head = nameOrPath.substr(0, slash);
    if (head.empty()) {  // "/A/B": absolute
      nameOrPath.remove_prefix(1);
      return Find(nameOrPath, includeInactive);
    }
    for (Object* r : rs) {
      if (r->name() != head || r->destroyPending()) continue;
      Object* o = r->Find(nameOrPath.substr(slash + 1));
      // An inactive match is passed over when only active ones are wanted, and a later root of the
      // same name can still supply the result.
      if (o && (includeInactive || o->activeInHierarchy())) return o;
    }
    return nullptr;
  }
  // Two passes over all roots, so an active match in the last root beats an inactive one in the
  // first.
  for (Object* r : rs)
    if (Object* f = FindByName(r, nameOrPath, true)) return f;
  if (includeInactive)
    for (Object* r : rs)
      if (Object* f = FindByName(r, nameOrPath, false)) return f;
  return nullptr;
}

// ---------------------------------------------------------------- lifecycle

void Runtime::OnComponentAdded(Component* c) {
  ++Component::changes_;
  // typeid of the dereferenced pointer names the concrete class rather than Component, so the
  // order is looked up for that class.
  c->order_ = TypeRegistry::Get().OrderOf(typeid(*c));
  c->seq_ = ++seq_;
  if (batchDepth_ > 0) {
    batchAwake_.push_back(c);
    return;
  }
  if (!c->object().activeInHierarchy()) return;  // creation waits for activation
  // Marked and queued before the call, because Awake may activate objects or add components and so
  // re-enter this code; the flag keeps Awake from running twice.
  c->awoken_ = true;
  pending_.push_back(c);
  toStart_.push_back(c);
  c->Awake();
  // Awake may have disabled or destroyed the component or deactivated its object, so the state is
  // read afresh.
  if (c->enabled_ && !c->destroyed() && c->object().activeInHierarchy()) CallEnable(c);
}

void Runtime::BeginBatch() { ++batchDepth_; }

void Runtime::EndBatch() {
  ENG_ASSERT(batchDepth_ > 0, "EndBatch without BeginBatch");
  // Only the outermost EndBatch goes on; inner ones just lower the depth.
  if (--batchDepth_ > 0) return;
  std::vector<Component*> list;
  // Taken out before any call: the depth is 0 by now, and an Awake below may open a batch of its
  // own that fills batchAwake_ again.
  list.swap(batchAwake_);
  std::stable_sort(list.begin(), list.end(), CallOrder);
  // creation calls first for all, in order, each followed by its enable call
  for (Component* c : list) {
    // An earlier Awake in this loop may have woken this one already. One whose object is inactive
    // is dropped here and gets its creation calls from ActivateSubtree later.
    if (c->awoken_ || c->destroyed() || !c->object().activeInHierarchy()) continue;
    c->awoken_ = true;
    pending_.push_back(c);
    toStart_.push_back(c);
    c->Awake();
    if (c->enabled_ && !c->destroyed() && c->object().activeInHierarchy()) CallEnable(c);
  }
}

namespace {
// Gathers a snapshot, parents before children, so the calls made from it can change the tree
// without disturbing the loop over the list.
void CollectSubtree(Object* o, std::vector<Component*>& out) {
  for (auto& c : o->components()) out.push_back(c.get());
  for (Object* ch : o->children()) CollectSubtree(ch, out);
}
}  // namespace

// The first activation brings Awake and then OnEnable, later ones OnEnable alone. The hierarchy
// flags must be up to date before this runs, since they decide who is called.
void Runtime::ActivateSubtree(Object* o) {
  std::vector<Component*> list;
  CollectSubtree(o, list);
  std::stable_sort(list.begin(), list.end(), CallOrder);
  for (Component* c : list) {
    if (c->destroyed() || !c->object().activeInHierarchy()) continue;
    if (!c->awoken_) {
      c->awoken_ = true;
      pending_.push_back(c);
      toStart_.push_back(c);
      c->Awake();
    }
    if (c->enabled_ && !c->destroyed() && c->object().activeInHierarchy()) CallEnable(c);
  }
}

// Disable calls follow the tree from parent to child, not the execution order. The awoken and
// started marks stay, so a later activation repeats neither Awake nor Start.
void Runtime::DeactivateSubtree(Object* o) {
  std::vector<Component*> list;
  CollectSubtree(o, list);
  for (Component* c : list)
    if (c->enabledCalled_) CallDisable(c);
}

void Runtime::CallEnable(Component* c) {
  if (c->enabledCalled_) return;
  // Set before the call, so a nested activation from OnEnable cannot call it again. The flag also
  // pairs the calls: OnDisable runs only after an OnEnable.
  c->enabledCalled_ = true;
  c->OnEnable();
}

void Runtime::CallDisable(Component* c) {
  if (!c->enabledCalled_) return;
  // Cleared first, so an OnDisable that deactivates its own object does not run twice.
  c->enabledCalled_ = false;
  c->OnDisable();
}

// Moves new components into the per-call lists. It runs from RunStarts, between passes, because an
// insertion would shift the items that EachLive walks by index.
void Runtime::MergePending() {
  if (pending_.empty()) return;
  std::stable_sort(pending_.begin(), pending_.end(), CallOrder);
  // each list keeps call order: the pending ones of a kind are appended in order, then
  // merged in when they do not all come after the old ones
  for (CallList* list : {&fixedCalls_, &updateCalls_, &lateCalls_}) {
    std::vector<Component*>& v = list->items;
    const size_t old = v.size();
    for (Component* c : pending_)
      if (c->frameCalls_ & list->call) v.push_back(c);
    // With old orders 0, 10 and a new 5, the 5 belongs before the 10 and the halves are merged
    // into 0, 5, 10; a new 20 simply stays at the end. Both halves are already sorted, as
    // inplace_merge requires.
    if (old > 0 && old < v.size() && CallOrder(v[old], v[old - 1]))
      std::inplace_merge(v.begin(), v.begin() + static_cast<long>(old), v.end(), CallOrder);
  }
  pending_.clear();
}

void Runtime::RunStarts() {
  MergePending();
  // Start may create components; loop until none is left to start
  for (int guard = 0; guard < 64 && !toStart_.empty(); ++guard) {
    std::vector<Component*> list;
    // Components made by the Start calls below land in the emptied toStart_ and get the next
    // round. After 64 rounds the rest wait for the next start point, so a Start that keeps
    // creating components cannot hang the frame.
    list.swap(toStart_);
    std::stable_sort(list.begin(), list.end(), CallOrder);
    std::vector<Component*> later;
    for (Component* c : list) {
      if (!c->life_->alive || c->destroyPending_ || c->started_) continue;
      if (!Callable(c)) {
        later.push_back(c);  // starts when it is first enabled and active
        continue;
      }
      // EachLive skips a component until this is set, so no per-frame call comes before Start.
      c->started_ = true;
      c->Start();
    }
    MergePending();
    if (toStart_.empty()) {
      // Nothing new arrived, only components that cannot start yet. They are kept for a later
      // start point; another round now would find them unchanged.
      toStart_.swap(later);
      break;
    }
    toStart_.insert(toStart_.end(), later.begin(), later.end());
  }
}

template <class F>
void Runtime::EachLive(const CallList& list, F&& f) {
  // components that join during the pass (pending_) wait for the next start point
  const size_t n = list.items.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = list.items[i];
    // Checked just before each call, since an earlier one may have changed this component. Dead
    // entries can still be read here, because the lists are purged before their memory is freed.
    if (!c->started_ || !c->life_->alive || !Callable(c)) continue;
    f(c);
  }
}

// ---------------------------------------------------------------- frame

void Runtime::Frame(std::optional<double> realDt) {
  // An explicit duration wins over the platform's, which lets tests and scripted runs step by
  // exact amounts.
  const double dt = realDt ? *realDt : (platform_ ? platform_->FrameSeconds() : 1.0 / 60.0);
  time_.BeginFrame(dt);

  // 1. pump platform events into input state (presses stamped with their frame)
  input_->BeginFrame(time_.frameCount(), platform_ ? platform_->ScreenSize() : kLogicalSize);
  if (platform_) platform_->PumpEvents(*input_, quit_);
  if (onInput) onInput(*this);
  for (auto& [t, s] : systems_) s->AfterInput();

  // 2. deliver finished asset-catalogue loads (completion handlers, main thread)
  for (auto& [t, s] : systems_) s->DeliverLoads();

  // 3. start calls for components not yet started
  RunStarts();

  // 4. physics steps at a fixed step from the accumulator of scaled time
  while (time_.BeginFixedStep()) {
    EachLive(fixedCalls_, [](Component* c) { c->FixedUpdate(); });
    // Components made in FixedUpdate get their Start before the physics step of the same round.
    RunStarts();
    for (auto& [t, s] : systems_) s->PhysicsStep(time_.fixedDeltaTime());
    scheduler_.AfterPhysicsStep();
    time_.EndFixedStep();
    RunStarts();
  }
  // where bodies are drawn between their last two steps
  for (auto& [t, s] : systems_) s->AfterPhysicsSteps();

  // 5. per-frame calls, then systems that follow them (animators, audio)
  EachLive(updateCalls_, [](Component* c) { c->Update(); });
  // This also merges the newcomers into the lists: a component created in Update can get
  // LateUpdate in this very frame, but its first Update only in the next.
  RunStarts();
  for (auto& [t, s] : systems_) s->AfterUpdate();

  // 6. routines waiting on frames, game seconds, real seconds, predicates; timers
  scheduler_.FramePhase();
  RunStarts();

  // 7. late per-frame calls
  EachLive(lateCalls_, [](Component* c) { c->LateUpdate(); });
  RunStarts();

  // 8. draw: world by sorting order, then the canvas, then overlay labels
  DrawContext ctx;
  if (platform_ && platform_->BeginDraw(ctx)) {
    // Sorting a separate list of pointers leaves systems_ in the order of adding, which the other
    // phases follow. The stable sort keeps that order among systems with equal drawOrder.
    std::vector<System*> order;
    for (auto& [t, s] : systems_) order.push_back(s.get());
    std::stable_sort(order.begin(), order.end(), [](System* a, System* b) { return a->drawOrder() < b->drawOrder(); });
    for (System* s : order) s->Draw(ctx);
    platform_->EndDraw();
    ++platform_->drawnFrames;
    if (onDrawn) onDrawn(*this);
  }

  // 9. routines waiting for the end of the frame
  scheduler_.EndOfFramePhase();
  RunStarts();

  // 10. flush: carry out destroys, then a pending scene load
  for (auto& [t, s] : systems_) s->EndFrame();
  FlushDestroys();
  scheduler_.Sweep();
  // The load waits until the destroys of this frame are done, so they still take place in the old
  // scene. The second flush carries out what the calls made during the load have queued.
  if (scenes_->loadPending()) {
    scenes_->CarryOutPendingLoad();
    FlushDestroys();
    scheduler_.Sweep();
  }
  if (platform_ && !platform_->headless()) platform_->WaitForFrame(time_.targetFrameRate());
}

// ---------------------------------------------------------------- destruction

void Runtime::DestroyComponentNow(Component* c) {
  if (!c->life_->alive) return;
  if (c->enabledCalled_) CallDisable(c);
  // OnDestroy pairs with Awake: a component that never woke gets neither.
  if (c->awoken_) c->OnDestroy();
  // Comes after OnDestroy, so routines started from that call are stopped as well.
  scheduler_.StopAll(c);
  // Only marks the component dead. Its memory stays until the lists have dropped their pointers.
  c->life_->alive = false;
}

void Runtime::DestroyNow(Object* o) {
  if (!o->life_->alive) return;
  // A teardown gets here without Destroy, so the mark is set now; a Destroy of this object from
  // the calls below then queues nothing.
  o->destroyPending_ = true;
  std::vector<Object*> subtree;
  // The stack puts each parent ahead of its children: A with children B and C gives A, C, B.
  std::vector<Object*> stack{o};
  while (!stack.empty()) {
    Object* x = stack.back();
    stack.pop_back();
    subtree.push_back(x);
    for (Object* ch : x->children()) stack.push_back(ch);
  }
  // All disable calls of the subtree run before its first OnDestroy, so an OnDisable can still use
  // components elsewhere in the subtree that have not been destroyed yet.
  for (Object* x : subtree)
    for (auto& c : x->components())
      if (c->enabledCalled_) CallDisable(c.get());
  for (Object* x : subtree)
    for (auto& c : x->components()) {
      // A component destroyed on its own earlier in the same flush is still attached here and must
      // not get a second OnDestroy.
      if (!c->life_->alive) continue;
      if (c->awoken_) c->OnDestroy();
      scheduler_.StopAll(c.get());
      c->life_->alive = false;
    }
  for (Object* x : subtree) {
    // Systems are told after all component calls of the subtree are over, while the object is
    // still marked alive.
    for (auto& [t, s] : systems_) s->OnObjectDestroyed(*x);
    x->life_->alive = false;
  }
  liveDirty_ = true;
}

void Runtime::FlushDestroys() {
  // destroy calls may destroy more; loop until quiet
  while (!destroyQueue_.empty() || !destroyComponentQueue_.empty()) {
    std::vector<Component*> comps;
    comps.swap(destroyComponentQueue_);
    for (Component* c : comps) {
      if (!c->life_->alive) continue;
      DestroyComponentNow(c);
      liveDirty_ = true;
    }
    std::vector<Object*> objs;
    objs.swap(destroyQueue_);
    for (Object* o : objs) DestroyNow(o);
    if (!liveDirty_) continue;
    // drop dead entries from the call lists before their memory goes
    auto dead = [](Component* c) { return !c->life_->alive; };
    DropDeadCalls();
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(), dead), pending_.end());
    toStart_.erase(std::remove_if(toStart_.begin(), toStart_.end(), dead), toStart_.end());
    batchAwake_.erase(std::remove_if(batchAwake_.begin(), batchAwake_.end(), dead), batchAwake_.end());
    liveDirty_ = false;
    scheduler_.Sweep();
    for (Component* c : comps)
      if (!c->life_->alive) c->object().RemoveComponent(c);
    // Free each dead subtree from its top: an object whose parent died goes with it. All
    // are picked before any is freed: a parent queued before its child frees the child.
    std::vector<Object*> tops;
    for (Object* o : objs) {
      if (o->life_->alive) continue;
      Object* p = o->parent();
      // If A and its child B are both queued, A is picked because its parent is alive or a scene
      // holds it. B is not, because its parent A is dead, and B is freed along with A.
      if (p ? p->life_->alive : o->scene() != nullptr) tops.push_back(o);
    }
    for (Object* o : tops) {
      // detach from its parent or scene (the unique_ptr goes out of scope)
      if (Object* p = o->parent()) p->DetachChild(o);
      else o->scene()->DetachRoot(o);
    }
  }
}

// remove_if keeps the remaining entries in order, so the lists stay sorted as MergePending
// expects.
void Runtime::DropDeadCalls() {
  auto dead = [](Component* c) { return !c->life_->alive; };
  for (CallList* list : {&fixedCalls_, &updateCalls_, &lateCalls_})
    list->items.erase(std::remove_if(list->items.begin(), list->items.end(), dead), list->items.end());
}

void Runtime::ContentFault(std::string_view text) {
  // Every fault is counted and logged, but only the first text is kept, as later faults may follow
  // from it.
  if (contentFaults_++ == 0) firstContentFault_ = std::string(text);
  log_.Error(text);
}

void Runtime::AfterTeardown(std::function<void()> fn) {
  if (teardownDepth_ > 0) afterTeardown_.push_back(std::move(fn));
  else fn();
}

void Runtime::EndTeardown() {
  // Teardowns nest: the destructor holds depth 1 while each scene goes from 1 to 2 and back, so
  // the callbacks run once, after both scenes are gone.
  if (--teardownDepth_ > 0) return;
  // a callback may add another
  while (!afterTeardown_.empty()) {
    auto list = std::move(afterTeardown_);
    afterTeardown_.clear();
    for (auto& fn : list) fn();
  }
}

void Runtime::DestroySceneObjects(Scene& s) {
  ++teardownDepth_;
  auto rs = s.roots();
  // Destroys at once instead of queueing; the loop runs over a copy of the roots, taken before the
  // first destroy call.
  for (Object* r : rs) DestroyNow(r);
  auto dead = [](Component* c) { return !c->life_->alive; };
  DropDeadCalls();
  pending_.erase(std::remove_if(pending_.begin(), pending_.end(), dead), pending_.end());
  toStart_.erase(std::remove_if(toStart_.begin(), toStart_.end(), dead), toStart_.end());
  batchAwake_.erase(std::remove_if(batchAwake_.begin(), batchAwake_.end(), dead), batchAwake_.end());
  // Objects that were already queued have died with the scene, and their entries must go before
  // the memory does. Queued objects of the other scene are alive and stay in the queue.
  destroyQueue_.erase(
      std::remove_if(destroyQueue_.begin(), destroyQueue_.end(), [](Object* o) { return !o->Token()->alive; }),
      destroyQueue_.end());
  destroyComponentQueue_.erase(std::remove_if(destroyComponentQueue_.begin(), destroyComponentQueue_.end(), dead),
                               destroyComponentQueue_.end());
  scheduler_.Sweep();
  // Frees all trees of the scene in one go, which is why every list above had to be purged first.
  s.ownedRoots().clear();
  EndTeardown();
}

void Runtime::NotifySceneUnloading(Scene& s) {
  for (auto& [t, sys] : systems_) sys->OnSceneUnloading(s);
}

void Runtime::NotifySceneLoaded(Scene& s) {
  for (auto& [t, sys] : systems_) sys->OnSceneLoaded(s);
}

}  // namespace eng
