/*
 * Plays a controller's state machine on one object. Advance binds a swapped controller, then takes
 * the layers in index order, and StepLayer moves the clock, fires events, tests transitions and
 * writes the pose. Event handlers may call back into the animator, so Enter and Rebind raise
 * stamp_, and code that has just fired an event compares it before using its references again.
 * valuesVersion_ counts parameter changes and lets a layer skip transitions already known to fail.
 * Queries and setters call EnsureBound first, so a controller assigned directly to the field takes
 * effect at the next use.
 */
#include "engine/anim/animator.hpp"

#include <algorithm>
#include <cmath>

#include "engine/anim/animation_events.hpp"
#include "engine/anim/animation_properties.hpp"
#include "engine/anim/animation_system.hpp"
#include "engine/core/registry_fields.hpp"
#include "engine/core/runtime.hpp"
#include "engine/render/sprite_renderer.hpp"

namespace eng {

namespace {
// Writes component `axis` (0 x, 1 y, 2 z); false when it already held v (no transform touch).
bool SetAxis(Vec3& vec, int axis, float v) {
  float& c = axis == 0 ? vec.x : axis == 1 ? vec.y : vec.z;
  if (c == v) return false;
  c = v;
  return true;
}
using PT = AnimatorParameterType;
using CM = AnimatorConditionMode;

// Entering a state at time t fires the events at exactly t.
constexpr double kEntryEpsilon = 1e-9;
// Loop passes checked for events in one frame (a tiny clip under a huge frame step).
constexpr double kMaxPassesPerFrame = 1000;

// Gives currentStateName something to refer to when there is no state; a local string would be
// gone by the time the reference is read.
const std::string kNoName;

// Warnings are keyed by name hash; these keep states, events and paths apart from parameters.
constexpr int kStateWarning = 0x2545f491;
constexpr int kEventWarning = 0x68e31da4;
constexpr int kPathWarning = 0x5bd1e995;

const char* ParamTypeName(PT t) {
  switch (t) {
    case PT::Float: return "float";
    case PT::Int: return "int";
    case PT::Bool: return "bool";
    case PT::Trigger: return "trigger";
  }
  return "?";
}
}  // namespace

// Compares hashes rather than text, using the same hash by which Play finds states.
bool AnimatorStateInfo::IsName(std::string_view name) const { return Animator::StringToHash(name) == shortNameHash; }

void Animator::OnEnable() {
  // Registers once for the animator's life, since a second entry would advance it twice a frame.
  // Without an AnimationSystem the flag stays false and the next enable tries again.
  if (registered_) return;
  if (auto* sys = runtime().Get<AnimationSystem>()) {
    sys->Add(*this);
    registered_ = true;
  }
}

// ---------------- controller ----------------

void Animator::SetController(const std::shared_ptr<AnimatorController>& c) {
  // The field can be assigned directly, so it may equal c while bound_ still holds the old
  // controller. Only when both match is there nothing to do.
  if (c == controller && c == bound_) return;
  controller = c;
  Rebind();
}

AnimatorController* Animator::runtimeAnimatorController() const {
  EnsureBound();
  return bound_.get();
}

// Const so that plain queries can bring the run state in line with the field.
void Animator::EnsureBound() const {
  if (controller != bound_) Rebind();
}

// Builds the run state for the current controller and carries over what still fits. A parameter
// keeps its value if the new controller has one of the same hash and type; a layer keeps its state
// and time if the layer at the same index has a state of the same hash. The rest starts from
// defaults.
void Animator::Rebind() const {
  // Held in a local until the end: the old parameter and state lists are read below, and this may
  // be the last reference to them.
  auto old = std::move(bound_);
  auto oldValues = std::move(values_);
  auto oldLayers = std::move(layers_);
  bound_ = controller;
  values_.clear();
  layers_.clear();
  // Raised even when the new controller is null, so that an event pass in progress notices and
  // stops.
  ++stamp_;
  ++valuesVersion_;
  if (!bound_) return;

  values_.resize(bound_->parameters.size());
  for (size_t i = 0; i < bound_->parameters.size(); ++i) {
    const auto& p = bound_->parameters[i];
    Value& v = values_[i];
    v.f = p.defaultFloat;
    v.i = p.defaultInt;
    v.b = p.defaultBool;
    if (!old) continue;
    int o = old->FindParameter(p.hash);
    if (o >= 0 && old->parameters[static_cast<size_t>(o)].type == p.type) v = oldValues[static_cast<size_t>(o)];
  }

  layers_.resize(bound_->layers.size());
  for (size_t li = 0; li < layers_.size(); ++li) {
    const AnimatorLayer& layer = bound_->layers[li];
    int state = layer.defaultState;
    // Starting just below 0 lets a fresh state fire its events at 0.
    double time = 0, from = -kEntryEpsilon;
    if (old && li < oldLayers.size() && oldLayers[li].state >= 0 && li < old->layers.size()) {
      const auto& was = old->layers[li].states[static_cast<size_t>(oldLayers[li].state)];
      if (int same = layer.FindState(was.hash); same >= 0) {
        state = same;
        time = oldLayers[li].time;
        from = oldLayers[li].eventFrom;
      }
    }
    Enter(li, state, time);
    // Enter has set this just below time, which would repeat an event lying exactly there. If an
    // event at 0.5 has fired and the time is 0.5, the carried value 0.5 excludes it.
    layers_[li].eventFrom = from;
  }
}

// time is in seconds. This only sets up the run: events and pose are left to StepLayer, so after
// Play they wait for the next Advance.
void Animator::Enter(size_t li, int state, double time) const {
  LayerRun& run = layers_[li];
  run.state = state;
  run.time = time;
  run.eventFrom = time - kEntryEpsilon;
  // -1 matches no state, so the transitions are tested afresh.
  run.idleState = -1;
  ++stamp_;
  BindCurves(li);
}

// Resolves the child paths once per entry into a state. The bindings point into the clip's curves,
// so they hold only while bound_ keeps that clip, and a child added later is not found before the
// next entry.
void Animator::BindCurves(size_t li) const {
  LayerRun& run = layers_[li];
  run.bindings.clear();
  const auto& clip = bound_->layers[li].states[static_cast<size_t>(run.state)].clip;
  if (!clip) return;
  for (const auto& c : clip->curves) {
    Object* target = c.path.empty() ? &object() : object().Find(c.path);
    if (!target)
      if (FirstWarning(StringToHash(c.path) ^ kPathWarning))
        Warn("Animator on \"" + name() + "\": clip \"" + clip->name + "\" animates missing child \"" + c.path + "\"");
    // A missing child keeps its place with an empty handle, which ApplyPose skips.
    run.bindings.push_back({&c, Handle<Object>(target)});
  }
}

// ---------------- parameters ----------------

bool Animator::FirstWarning(int key) const {
  if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return false;
  warned_.push_back(key);
  return true;
}

void Animator::Warn(const std::string& text) const { runtime().log().Warning(text); }

// Common gate of the setters and getters: a slot is handed out only when the parameter exists with
// the wanted type; otherwise the result is nullptr, with one warning per id. The pointer goes into
// values_, which Rebind replaces, so it must not be kept.
Animator::Value* Animator::Slot(int id, std::string_view name, PT want) const {
  EnsureBound();
  int i = bound_ ? bound_->FindParameter(id) : -1;
  if (i >= 0 && bound_->parameters[static_cast<size_t>(i)].type == want) return &values_[static_cast<size_t>(i)];
  // Called every frame by game code: the message is built only the first time.
  if (!FirstWarning(id)) return nullptr;
  std::string label = name.empty() ? "with hash " + std::to_string(id) : "\"" + std::string(name) + "\"";
  if (!bound_) Warn("Animator on \"" + this->name() + "\" has no controller (parameter " + label + ")");
  else if (i < 0) Warn("Animator on \"" + this->name() + "\": parameter " + label + " does not exist");
  else
    Warn("Animator on \"" + this->name() + "\": parameter " + label + " is a " +
         ParamTypeName(bound_->parameters[static_cast<size_t>(i)].type) + ", not a " + ParamTypeName(want));
  return nullptr;
}

// A write that changes a value lets the transitions be tested again (see LayerRun::idleState).
void Animator::SetBoolImpl(int id, std::string_view n, bool v) {
  if (Value* s = Slot(id, n, PT::Bool)) {
    if (s->b != v) ++valuesVersion_;
    s->b = v;
  }
}
void Animator::SetFloatImpl(int id, std::string_view n, float v) {
  if (Value* s = Slot(id, n, PT::Float)) {
    if (!(s->f == v)) ++valuesVersion_;  // a NaN counts as a change every time
    s->f = v;
  }
}
void Animator::SetIntImpl(int id, std::string_view n, int v) {
  if (Value* s = Slot(id, n, PT::Int)) {
    if (s->i != v) ++valuesVersion_;
    s->i = v;
  }
}
void Animator::SetTriggerImpl(int id, std::string_view n, bool v) {
  // A trigger uses the bool slot, and StepLayer clears it when a transition that tests it is
  // taken.
  if (Value* s = Slot(id, n, PT::Trigger)) {
    if (s->b != v) ++valuesVersion_;
    s->b = v;
  }
}
bool Animator::GetBoolImpl(int id, std::string_view n) const {
  // A trigger asked for here fails the type check and reads as false, with a warning.
  Value* s = Slot(id, n, PT::Bool);
  return s && s->b;
}
float Animator::GetFloatImpl(int id, std::string_view n) const {
  Value* s = Slot(id, n, PT::Float);
  return s ? s->f : 0.0f;
}
int Animator::GetIntImpl(int id, std::string_view n) const {
  Value* s = Slot(id, n, PT::Int);
  return s ? s->i : 0;
}

bool Animator::HasParameter(std::string_view n) const {
  EnsureBound();
  // Accepts a parameter of any type and logs nothing, unlike the getters.
  return bound_ && bound_->FindParameter(n) >= 0;
}

// ---------------- states ----------------

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
  EnsureBound();
  // The name is looked up here so that the warning can show it. A bad layer or a missing
  // controller falls through to the hash version, which reports it.
  if (bound_ && layer >= 0 && static_cast<size_t>(layer) < layers_.size() &&
      bound_->layers[static_cast<size_t>(layer)].FindState(StringToHash(stateName)) < 0) {
    if (FirstWarning(StringToHash(stateName) ^ kStateWarning))
      Warn("Animator on \"" + name() + "\": state \"" + std::string(stateName) + "\" not found in layer " +
           std::to_string(layer));
    return;
  }
  Play(StringToHash(stateName), layer, normalizedTime);
}

void Animator::Play(int stateHash, int layer, float normalizedTime) {
  EnsureBound();
  if (!bound_ || layer < 0 || static_cast<size_t>(layer) >= layers_.size()) {
    if (FirstWarning(stateHash ^ kStateWarning ^ layer))
      Warn("Animator on \"" + name() + "\": cannot play a state on layer " + std::to_string(layer) +
           (bound_ ? "" : " (no controller)"));
    return;
  }
  const AnimatorLayer& l = bound_->layers[static_cast<size_t>(layer)];
  int s = l.FindState(stateHash);
  if (s < 0) {
    if (FirstWarning(stateHash ^ kStateWarning))
      Warn("Animator on \"" + name() + "\": no state with hash " + std::to_string(stateHash) + " in layer " +
           std::to_string(layer));
    return;
  }
  // Enters even a state that is already playing, which restarts it. normalizedTime is a fraction
  // of the state's length: 0.5 in a clip of 3 seconds starts at 1.5 seconds.
  Enter(static_cast<size_t>(layer), s, normalizedTime * StateLength(l.states[static_cast<size_t>(s)]));
}

int Animator::layerCount() const {
  EnsureBound();
  return static_cast<int>(layers_.size());
}

const std::string& Animator::currentStateName(int layer) const {
  EnsureBound();
  if (!bound_ || layer < 0 || static_cast<size_t>(layer) >= layers_.size()) return kNoName;
  return bound_->layers[static_cast<size_t>(layer)]
      .states[static_cast<size_t>(layers_[static_cast<size_t>(layer)].state)]
      .name;
}

bool Animator::IsInState(std::string_view stateName, int layer) const {
  // Without a controller the info is a default one, and its hash must not count as a match.
  return GetCurrentAnimatorStateInfo(layer).shortNameHash == StringToHash(stateName) && bound_;
}

float Animator::normalizedTime(int layer) const { return GetCurrentAnimatorStateInfo(layer).normalizedTime; }

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  EnsureBound();
  AnimatorStateInfo info;
  if (!bound_ || layer < 0 || static_cast<size_t>(layer) >= layers_.size()) return info;
  const LayerRun& run = layers_[static_cast<size_t>(layer)];
  const AnimatorState& s = bound_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(run.state)];
  double len = StateLength(s);
  info.shortNameHash = s.hash;
  info.length = static_cast<float>(len);
  // Neither wrapped nor capped: 2.5 means halfway through the third pass of a loop, and a one-shot
  // clip goes on past 1.
  info.normalizedTime = static_cast<float>(run.time / len);
  info.speed = s.speed;
  info.loop = s.clip && s.clip->loop;
  return info;
}

// A state without a clip counts as one second long, so exit times work there too and equal
// seconds. Callers divide by the result, and clips read from JSON have a length above 0.
double Animator::StateLength(const AnimatorState& s) const { return s.clip ? s.clip->length : 1.0; }

// ---------------- playing ----------------

void Animator::Advance(float dt) {
  if (!isActiveAndEnabled() || destroyed()) return;
  EnsureBound();
  if (!bound_) return;
  // A zero step still runs the layers below, so a parameter change can cause a transition while
  // time stands still.
  double d = static_cast<double>(dt) * speed;
  if (!(d > 0)) d = 0;  // negative and NaN steps hold the pose
  // An event that swaps or drops the controller ends the pass (FireEvents keeps it alive
  // while the event runs).
  for (size_t li = 0; li < bound_->layers.size(); ++li)
    if (!StepLayer(li, d)) return;
}

// Runs one layer for one frame. False means that an event changed or stopped the animator; layer
// and state may then refer to a controller already released, so the function leaves at once
// without touching them.
bool Animator::StepLayer(size_t li, double d) {
  const AnimatorLayer& layer = bound_->layers[li];
  const AnimatorState& state = layer.states[static_cast<size_t>(layers_[li].state)];
  // Normally the previous time, but just below the start time after Enter, so events at the very
  // start fire too.
  double from = layers_[li].eventFrom;
  double prev = layers_[li].time;
  double cur = prev + d * std::max(0.0f, state.speed);
  // Stored before the events fire: a handler that asks for the time sees the new one, and a
  // handler that calls Play does not have its start time overwritten.
  layers_[li].time = cur;
  // A layer of weight 0 still keeps time and takes transitions, but fires no events and writes no
  // pose.
  bool applied = layer.weight > 0;

  uint64_t stamp = stamp_;
  if (applied && state.clip && !state.clip->events.empty() && !FireEvents(*state.clip, from, cur, stamp)) return false;
  layers_[li].eventFrom = cur;

  const AnimatorTransition* taken = nullptr;
  int here = layers_[li].state;
  LayerRun& run = layers_[li];
  // Transitions without an exit time depend on the parameters alone: none passed in this
  // state with these values, so none passes now.
  const bool idle = run.idleState == here && run.idleVersion == valuesVersion_;
  if (!idle) {
    const double len = StateLength(state);
    // Counted in passes of the state: 1.25 seconds into a clip of 0.5 is 2.5.
    const double fromN = from / len, curN = cur / len;
    // Notes that a transition with an exit time was seen. Such a transition can pass through time
    // alone, so the state must not be marked idle.
    bool timed = false;
    // Any-state transitions are tested before the state's own, and within a list the first that
    // passes wins.
    for (const auto& t : layer.anyState) {
      // Without this, an any-state transition whose condition stays true would enter its own
      // target again on every step.
      if (t.to == here && !t.canTransitionToSelf) continue;
      timed = timed || t.hasExitTime;
      if (Passes(t, fromN, curN)) {
        taken = &t;
        break;
      }
    }
    if (!taken)
      for (const auto& t : state.transitions) {
        timed = timed || t.hasExitTime;
        if (Passes(t, fromN, curN)) {
          taken = &t;
          break;
        }
      }
    if (!taken && !timed) {
      run.idleState = here;
      run.idleVersion = valuesVersion_;
    }
  }
  if (taken) {
    // Only the transition taken uses up its triggers. A later layer no longer sees them in this
    // frame. The new version makes idle layers test again, since a cleared trigger can satisfy an
    // IfNot condition.
    for (const auto& c : taken->conditions)
      if (bound_->parameters[static_cast<size_t>(c.parameter)].type == PT::Trigger) {
        values_[static_cast<size_t>(c.parameter)].b = false;
        ++valuesVersion_;
      }
    // A layer takes at most one transition per step, and the new state starts at 0: time by which
    // the old one overran is not carried over.
    Enter(li, taken->to, 0);
    // The new state shows its first pose and fires its events at 0 in this frame.
    const AnimatorState& next = layer.states[static_cast<size_t>(taken->to)];
    // Enter has raised stamp_, so the earlier copy would look like an interruption.
    stamp = stamp_;
    if (applied && next.clip && !FireEvents(*next.clip, layers_[li].eventFrom, 0, stamp)) return false;
    layers_[li].eventFrom = 0;
  }
  if (applied) ApplyPose(li);
  return true;
}

// Requires the exit time, if there is one, and all conditions together. A transition with neither
// passes at once.
bool Animator::Passes(const AnimatorTransition& t, double prevN, double curN) const {
  // With exit time 0.75, a step from 1.7 to 1.8 takes the floors from 0 to 1 and passes. From 1.8
  // to 1.9 both are 1, so a condition that turns true only then has to wait for 2.75.
  if (t.hasExitTime) {
    if (curN < t.exitTime) return false;
    // Below 1 the exit time comes round again on every pass; from 1 on it holds once reached.
    if (t.exitTime < 1 && std::floor(curN - t.exitTime) <= std::floor(prevN - t.exitTime)) return false;
  }
  for (const auto& c : t.conditions) {
    const Value& v = values_[static_cast<size_t>(c.parameter)];
    bool isInt = bound_->parameters[static_cast<size_t>(c.parameter)].type == PT::Int;
    float num = isInt ? static_cast<float>(v.i) : v.f;
    bool ok = false;
    switch (c.mode) {
      case CM::If: ok = v.b; break;
      case CM::IfNot: ok = !v.b; break;
      case CM::Greater: ok = num > c.threshold; break;
      case CM::Less: ok = num < c.threshold; break;
      // The threshold is a float; rounding makes 2.9999 match 3, where a plain cast would cut it
      // to 2.
      case CM::Equals: ok = v.i == static_cast<int>(std::lround(c.threshold)); break;
      case CM::NotEqual: ok = v.i != static_cast<int>(std::lround(c.threshold)); break;
    }
    if (!ok) return false;
  }
  return true;
}

// Fires the events in (from, to], so a step that starts where the last one ended does not repeat
// any. In a loop of length 1 with an event at 0.25, a step from 0.9 to 1.4 checks passes 0 and 1:
// 0.25 lies behind from, and 1.25 fires. False means that a handler interrupted the animator.
bool Animator::FireEvents(const AnimationClip& clip, double from, double to, uint64_t stamp) {
  if (clip.events.empty() || to <= from) return true;
  double len = clip.length;
  double firstPass = 0, lastPass = 0;
  if (clip.loop) {
    // The entry epsilon puts `from` just below 0: there is no pass before the first.
    firstPass = std::max(0.0, std::floor(from / len));
    lastPass = std::floor(to / len);
    // Under a huge step the earliest passes are dropped and the latest kept.
    firstPass = std::max(firstPass, lastPass - kMaxPassesPerFrame);
  }
  // Events may swap or drop the controller, and the clip with it: hold it until the pass ends.
  std::shared_ptr<AnimatorController> keep;
  for (double pass = firstPass; pass <= lastPass; ++pass) {
    double base = pass * len;
    for (size_t i = 0; i < clip.events.size(); ++i) {
      const AnimationEvent& ev = clip.events[i];
      double at = base + ev.time;
      if (at <= from || at > to) continue;
      // Taken only when an event is due, so steps without one do not touch the reference count.
      if (!keep) keep = bound_;
      if (AnimationEvents::Dispatch(object(), ev) == 0)
        if (FirstWarning(StringToHash(ev.function) ^ kEventWarning))
          Warn("Animator on \"" + name() + "\": no component takes the event \"" + ev.function + "\" of clip \"" +
               clip.name + "\"");
      // The call may have played another state, swapped the controller or disabled us.
      if (stamp != stamp_ || !isActiveAndEnabled() || destroyed()) return false;
    }
  }
  return true;
}

// Writes the pose at the layer's current time. Layers come in index order, so where two write the
// same value the later one wins.
void Animator::ApplyPose(size_t li) {
  LayerRun& run = layers_[li];
  const AnimationClip* clip = bound_->layers[li].states[static_cast<size_t>(run.state)].clip.get();
  if (!clip) return;
  // Most animators flip sprite frames at 8-12 a second: in between there is nothing to do.
  const bool framesOnly = run.bindings.empty();
  // At 10 frames a second and 60 updates, about five calls in six end here.
  if (framesOnly && clip == run.poseClip && run.time >= run.poseFrom && run.time <= run.poseLast &&
      StillShows(run.poseSprite))
    return;
  const double local = clip->LocalTime(run.time);
  float lt = static_cast<float>(local);
  if (int f = clip->FrameAt(lt); f >= 0) {
    const auto& frame = clip->frames[static_cast<size_t>(f)];
    ShowFrame(frame);
    // Cleared first, so the shortcut above applies only to a clip without curves shown by a
    // SpriteRenderer. Curves have to be evaluated at each new time, and StillShows cannot check a
    // UI image.
    run.poseClip = nullptr;
    if (framesOnly && frameTarget_) {
      run.poseClip = clip;
      run.poseSprite = frame.get();
      clip->SteadySpan(f, run.time, local, run.poseFrom, run.poseLast);
    }
  }
  for (const Binding& b : run.bindings) {
    Object* o = b.target.Get();
    if (!o) continue;
    float v = b.curve->Evaluate(lt);
    Transform& tr = o->transform();
    switch (b.curve->target) {
      case CurveTarget::PositionX:
      case CurveTarget::PositionY:
      case CurveTarget::PositionZ: {
        Vec3 p = tr.localPosition();
        // The position targets are declared in a row, so the difference is the axis: PositionY
        // gives 1. Changing one axis of a fresh copy keeps what curves on the other axes have
        // written.
        if (SetAxis(p, int(b.curve->target) - int(CurveTarget::PositionX), v)) tr.SetLocalPosition(p);
        break;
      }
      case CurveTarget::ScaleX:
      case CurveTarget::ScaleY:
      case CurveTarget::ScaleZ: {
        Vec3 s = tr.localScale();
        if (SetAxis(s, int(b.curve->target) - int(CurveTarget::ScaleX), v)) tr.SetLocalScale(s);
        break;
      }
      case CurveTarget::Rotation:
        if (tr.localRotation() != v) tr.SetLocalRotation(v);
        break;
      case CurveTarget::Named:
        // Written on each call without comparing, since the handlers offer no way to read the old
        // value.
        if (b.curve->setters) AnimationProperties::Apply(*b.curve->setters, *o, v);
        break;
    }
  }
}

// Detects a sprite replaced by other code, so that ApplyPose writes the frame again. The version
// is compared before the target is followed, because a changed component list may mean that the
// renderer is gone. The sprite argument is only compared, not dereferenced.
bool Animator::StillShows(const Sprite* sprite) {
  return frameTarget_ && frameTargetVersion_ == object().componentsVersion() && !frameTarget_->destroyed() &&
         frameTarget_->sprite.get() == sprite;
}

void Animator::ShowFrame(const std::shared_ptr<Sprite>& sprite) {
  // The object's first SpriteRenderer (what GetComponent finds), looked up again only
  // when its components change or the one found is being destroyed.
  Object& o = object();
  if (frameTargetVersion_ != o.componentsVersion() || (frameTarget_ && frameTarget_->destroyed())) {
    frameTarget_ = o.GetComponent<SpriteRenderer>();
    frameTargetVersion_ = o.componentsVersion();
  }
  if (!frameTarget_) {
    AnimationProperties::ApplySprite(o, sprite);  // a UI image, or nothing
    return;
  }
  if (frameTarget_->sprite != sprite) frameTarget_->sprite = sprite;
}

// Accepts the name or its number. Anything else leaves o as it was and sets err.
bool FieldTraits<AnimatorUpdateMode>::Read(const json& v, AnimatorUpdateMode& o, LoadContext&, std::string& err) {
  if (v == "Normal" || v == 0) o = AnimatorUpdateMode::Normal;
  else if (v == "UnscaledTime" || v == 1) o = AnimatorUpdateMode::UnscaledTime;
  else {
    err = "expected \"Normal\" or \"UnscaledTime\", got " + v.dump();
    return false;
  }
  return true;
}

// Writes the name form, which Read accepts back.
json FieldTraits<AnimatorUpdateMode>::Write(const AnimatorUpdateMode& m) {
  return m == AnimatorUpdateMode::Normal ? "Normal" : "UnscaledTime";
}

}  // namespace eng
