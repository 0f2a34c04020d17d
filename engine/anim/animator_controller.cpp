/*
 * Turns the JSON description of an animation state machine into an AnimatorController, and looks
 * up its states and parameters by name hash. Reading runs in dependency order: parameters, then
 * clips, then layers, because states refer to clips and conditions refer to parameters. The
 * readers fill the controller or layer passed to them and return false at the first error, with
 * JsonReader carrying the file, the JSON path and the message. References between parts are
 * checked here and stored as indices, with -1 meaning not found, so the vectors must keep their
 * order once they are filled.
 */
#include "engine/anim/animator_controller.hpp"

#include <nlohmann/json.hpp>

#include "engine/anim/animator.hpp"
#include "engine/anim/file_load_context.hpp"
#include "engine/anim/json_reader.hpp"
#include "engine/core/files.hpp"

namespace eng {

// Linear search by hash alone. ReadLayer also calls this on a half-filled layer to detect
// duplicates, so -1 is an ordinary answer and not an error.
int AnimatorLayer::FindState(int hash) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].hash == hash) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindParameter(int hash) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].hash == hash) return static_cast<int>(i);
  return -1;
}

// Hashes with the same function the loader uses to fill AnimatorParameter::hash; the two must stay
// the same or no name would be found.
int AnimatorController::FindParameter(std::string_view n) const { return FindParameter(Animator::StringToHash(n)); }

namespace {

using PT = AnimatorParameterType;
using CM = AnimatorConditionMode;

// A missing "parameters" key is valid and leaves the list empty. The array order becomes the
// parameter index that conditions store.
bool ReadParameters(JsonReader& r, const json& j, AnimatorController& c) {
  auto it = j.find("parameters");
  if (it == j.end()) return true;
  if (!it->is_array()) return r.Fail("/parameters", "expected an array of parameters");
  for (size_t i = 0; i < it->size(); ++i) {
    const json& pj = (*it)[i];
    std::string pp = "/parameters/" + std::to_string(i);
    if (!r.RequireObject(pj, pp) || !r.Members(pj, pp, {"name", "type", "default"})) return false;
    AnimatorParameter p;
    std::string type;
    if (!r.RequireString(pj, "name", pp, p.name) || !r.RequireString(pj, "type", pp, type)) return false;
    if (type == "float") p.type = PT::Float;
    else if (type == "int") p.type = PT::Int;
    else if (type == "bool") p.type = PT::Bool;
    else if (type == "trigger") p.type = PT::Trigger;
    else return r.Fail(pp + "/type", "unknown parameter type \"" + type + "\" (float, int, bool, trigger)");
    p.hash = Animator::StringToHash(p.name);
    // Compared by hash and before the push, so a parameter doesn't match itself. Two different
    // names with equal hashes are refused as well, which keeps a hash unique within the
    // controller.
    if (c.FindParameter(p.hash) >= 0) return r.Fail(pp + "/name", "parameter \"" + p.name + "\" appears twice");
    bool ok = true;
    // "default" is read into the field that belongs to the declared type; a trigger shares the
    // bool field.
    switch (p.type) {
      case PT::Float: ok = r.Number(pj, "default", pp, p.defaultFloat); break;
      case PT::Int: ok = r.Integer(pj, "default", pp, p.defaultInt); break;
      case PT::Bool:
      case PT::Trigger: ok = r.Bool(pj, "default", pp, p.defaultBool); break;
    }
    if (!ok) return false;
    c.parameters.push_back(std::move(p));
  }
  return true;
}

bool ReadClips(JsonReader& r, const json& j, LoadContext& ctx, std::string& err, AnimatorController& c) {
  auto it = j.find("clips");
  if (it == j.end()) return true;
  if (!it->is_object()) return r.Fail("/clips", "expected an object of named clips");
  for (auto& [name, cj] : it->items()) {
    auto clip = AnimationClip::FromJson(cj, ctx, err, "/clips/" + JsonReader::Token(name));
    if (!clip) return false;  // err already holds the clip's message
    // The clip's own name wins over the key for display, but the map is still filled by key. A
    // clip stored under "run" with the name "Run" is found by states only as "run".
    if (clip->name.empty()) clip->name = name;
    c.clips[name] = std::move(clip);
  }
  return true;
}

// Accepts three forms of "clip": absent or null, which leaves the state without one; an object,
// which defines a clip inline for this state; or a string, which names a clip.
bool ReadStateClip(JsonReader& r, const json& sj, const std::string& sp, LoadContext& ctx, std::string& err,
                   AnimatorController& c, AnimatorState& s) {
  auto it = sj.find("clip");
  if (it == sj.end() || it->is_null()) return true;
  if (it->is_object()) {
    s.clip = AnimationClip::FromJson(*it, ctx, err, sp + "/clip");
    if (!s.clip) return false;  // err holds the clip's own message
    if (s.clip->name.empty()) s.clip->name = s.name;
    return true;
  }
  if (!it->is_string()) return r.Fail(sp + "/clip", "expected a clip name, a clip address or a clip object");
  std::string name = it->get<std::string>();
  // Clips of this controller come before assets, so a local key hides an asset address spelled the
  // same. States naming the same key share one clip object.
  if (auto ci = c.clips.find(name); ci != c.clips.end()) {
    s.clip = ci->second;
    return true;
  }
  std::string why;
  auto a = ctx.ResolveAsset(name, why);
  // Casting a null pointer gives null, so the single test below covers both an unresolved asset
  // and one of another type; `a` then tells which message applies.
  s.clip = std::dynamic_pointer_cast<AnimationClip>(a);
  if (!s.clip)
    return r.Fail(sp + "/clip", a ? "asset \"" + name + "\" is not a clip"
                                  : "unknown clip \"" + name + "\"" + (why.empty() ? "" : " (" + why + ")"));
  return true;
}

bool ReadCondition(JsonReader& r, const json& cj, const std::string& cp, const AnimatorController& c,
                   AnimatorCondition& cond) {
  if (!r.RequireObject(cj, cp) || !r.Members(cj, cp, {"param", "mode", "threshold"})) return false;
  std::string param, mode;
  if (!r.RequireString(cj, "param", cp, param) || !r.RequireString(cj, "mode", cp, mode) ||
      !r.Number(cj, "threshold", cp, cond.threshold))
    return false;
  // Stored as an index: with parameters "speed" and "jump", a condition on "jump" gets 1. This is
  // why the parameters have to be complete before any layer is read.
  cond.parameter = c.FindParameter(param);
  if (cond.parameter < 0) return r.Fail(cp + "/param", "unknown parameter \"" + param + "\"");
  static const std::pair<const char*, CM> kModes[] = {{"If", CM::If},           {"IfNot", CM::IfNot},
                                                      {"Greater", CM::Greater}, {"Less", CM::Less},
                                                      {"Equals", CM::Equals},   {"NotEqual", CM::NotEqual}};
  bool known = false;
  for (auto& [n, m] : kModes)
    if (mode == n) {
      cond.mode = m;
      known = true;
    }
  if (!known) return r.Fail(cp + "/mode", "unknown mode \"" + mode + "\" (If, IfNot, Greater, Less, Equals, NotEqual)");
  PT t = c.parameters[static_cast<size_t>(cond.parameter)].type;
  bool fits = false;
  // Checks the mode against the parameter's type. Equals and NotEqual take only int, and IfNot
  // takes bool but not trigger, so "Greater" on a bool fails the load.
  switch (cond.mode) {
    case CM::If: fits = t == PT::Bool || t == PT::Trigger; break;
    case CM::IfNot: fits = t == PT::Bool; break;
    case CM::Greater:
    case CM::Less: fits = t == PT::Float || t == PT::Int; break;
    case CM::Equals:
    case CM::NotEqual: fits = t == PT::Int; break;
  }
  if (!fits) return r.Fail(cp + "/mode", "mode \"" + mode + "\" does not apply to parameter \"" + param + "\"");
  return true;
}

bool ReadTransition(JsonReader& r, const json& tj, const std::string& tp, const AnimatorController& c,
                    const AnimatorLayer& layer, bool fromAny, AnimatorTransition& t) {
  if (!r.RequireObject(tj, tp) ||
      !r.Members(tj, tp, {"to", "exitTime", "duration", "canTransitionToSelf", "conditions"}))
    return false;
  std::string to;
  if (!r.RequireString(tj, "to", tp, to)) return false;
  // The search covers this layer only, so a transition can't lead into another layer. The layer's
  // states must all be in place by now.
  t.to = layer.FindState(Animator::StringToHash(to));
  if (t.to < 0) return r.Fail(tp + "/to", "unknown state \"" + to + "\"");
  // The presence of the key is what counts: "exitTime": 0 is an exit time of zero, while leaving
  // it out means the transition doesn't wait for one.
  if (tj.contains("exitTime")) {
    t.hasExitTime = true;
    if (!r.Number(tj, "exitTime", tp, t.exitTime)) return false;
    if (t.exitTime < 0) return r.Fail(tp + "/exitTime", "must not be negative");
  }
  if (!r.Number(tj, "duration", tp, t.duration)) return false;
  if (t.duration < 0) return r.Fail(tp + "/duration", "must not be negative");
  if (!r.Bool(tj, "canTransitionToSelf", tp, t.canTransitionToSelf)) return false;
  if (auto it = tj.find("conditions"); it != tj.end()) {
    if (!it->is_array()) return r.Fail(tp + "/conditions", "expected an array of conditions");
    for (size_t i = 0; i < it->size(); ++i) {
      AnimatorCondition cond;
      if (!ReadCondition(r, (*it)[i], tp + "/conditions/" + std::to_string(i), c, cond)) return false;
      t.conditions.push_back(cond);
    }
  }
  // Something has to hold the transition back. From a state, an exit time alone is enough; from
  // any state it isn't, so {"to": "Idle", "exitTime": 1} is accepted under a state's "transitions"
  // and refused under "anyState".
  if (t.conditions.empty() && (!t.hasExitTime || fromAny))
    return r.Fail(
        tp, fromAny ? "an any-state transition needs conditions" : "a transition needs conditions or an exit time");
  return true;
}

// Serves both a state's "transitions" and a layer's "anyState"; fromAny selects the stricter rule
// in ReadTransition. The order in the file is kept in `out`.
bool ReadTransitions(JsonReader& r, const json& owner, const char* key, const std::string& ptr,
                     const AnimatorController& c, const AnimatorLayer& layer, bool fromAny,
                     std::vector<AnimatorTransition>& out) {
  auto it = owner.find(key);
  if (it == owner.end()) return true;
  if (!it->is_array()) return r.Fail(ptr + "/" + key, "expected an array of transitions");
  for (size_t i = 0; i < it->size(); ++i) {
    AnimatorTransition t;
    if (!ReadTransition(r, (*it)[i], ptr + "/" + key + "/" + std::to_string(i), c, layer, fromAny, t)) return false;
    out.push_back(std::move(t));
  }
  return true;
}

// Works in two passes over the states, then reads the any-state transitions and the default state,
// which both need the full state list.
bool ReadLayer(JsonReader& r, const json& lj, const std::string& lp, LoadContext& ctx, std::string& err,
               AnimatorController& c, AnimatorLayer& layer) {
  if (!r.RequireObject(lj, lp) || !r.Members(lj, lp, {"name", "weight", "states", "anyState", "defaultState"}))
    return false;
  if (!r.String(lj, "name", lp, layer.name) || !r.Number(lj, "weight", lp, layer.weight)) return false;
  auto st = lj.find("states");
  if (st == lj.end() || !st->is_array() || st->empty())
    return r.Fail(lp + "/states", "expected a non-empty array of states");
  // Names first, so transitions may point at states listed after them.
  for (size_t i = 0; i < st->size(); ++i) {
    const json& sj = (*st)[i];
    std::string sp = lp + "/states/" + std::to_string(i);
    if (!r.RequireObject(sj, sp) || !r.Members(sj, sp, {"name", "speed", "clip", "transitions"})) return false;
    AnimatorState s;
    if (!r.RequireString(sj, "name", sp, s.name) || !r.Number(sj, "speed", sp, s.speed)) return false;
    s.hash = Animator::StringToHash(s.name);
    if (layer.FindState(s.hash) >= 0) return r.Fail(sp + "/name", "state \"" + s.name + "\" appears twice");
    if (!ReadStateClip(r, sj, sp, ctx, err, c, s)) return false;
    // One push per array element, with any failure ending the read, keeps layer.states[i] paired
    // with element i. The second pass relies on that.
    layer.states.push_back(std::move(s));
  }
  for (size_t i = 0; i < st->size(); ++i) {
    std::string sp = lp + "/states/" + std::to_string(i);
    if (!ReadTransitions(r, (*st)[i], "transitions", sp, c, layer, false, layer.states[i].transitions)) return false;
  }
  if (!ReadTransitions(r, lj, "anyState", lp, c, layer, true, layer.anyState)) return false;
  std::string def;
  if (!r.String(lj, "defaultState", lp, def)) return false;
  // An empty name leaves defaultState at the value the layer was constructed with; a name that is
  // given must exist.
  if (!def.empty()) {
    layer.defaultState = layer.FindState(Animator::StringToHash(def));
    if (layer.defaultState < 0) return r.Fail(lp + "/defaultState", "unknown state \"" + def + "\"");
  }
  return true;
}

}  // namespace

// Returns null with the message in err on any failure; the partly built controller is released
// with its shared_ptr, so callers never get an incomplete one.
std::shared_ptr<AnimatorController> AnimatorController::FromJson(const json& j, LoadContext& ctx, std::string& err) {
  JsonReader r(ctx.file, err);
  if (!r.RequireObject(j, "") || !r.Members(j, "", {"name", "parameters", "clips", "layers"})) return nullptr;
  auto c = std::make_shared<AnimatorController>();
  if (!r.String(j, "name", "", c->name) || !ReadParameters(r, j, *c)) return nullptr;
  if (!ReadClips(r, j, ctx, err, *c)) return nullptr;
  auto layers = j.find("layers");
  // Unlike parameters and clips, layers are mandatory: a missing key, a wrong type and an empty
  // array all fail.
  if (layers == j.end() || !layers->is_array() || layers->empty()) {
    r.Fail("/layers", "expected a non-empty array of layers");
    return nullptr;
  }
  for (size_t i = 0; i < layers->size(); ++i) {
    AnimatorLayer layer;
    if (!ReadLayer(r, (*layers)[i], "/layers/" + std::to_string(i), ctx, err, *c, layer)) return nullptr;
    c->layers.push_back(std::move(layer));
  }
  return c;
}

// Parses the file and passes it to FromJson with a load context made for that path. A controller
// without a name of its own takes the one files::BaseName derives from the path.
std::shared_ptr<AnimatorController> AnimatorController::FromFile(const std::string& path, std::string& err) {
  auto j = JsonReader::ParseFile(path, err);
  if (!j) return nullptr;
  FileLoadContext ctx(path);
  auto c = FromJson(*j, ctx, err);
  if (c && c->name.empty()) c->name = files::BaseName(path);
  return c;
}

}  // namespace eng
