/*
 * Builds clips from JSON and answers what a clip shows at a given time. FromJson reads the clip's
 * own settings, then frames, curves and events, and derives the length last because it depends on
 * all three; the first error stops the load and the half-built clip is dropped. The readers
 * establish what playback relies on: a positive frame rate and length, at least one key per curve,
 * and key and event times in ascending order. At play time LocalTime maps running time into the
 * clip, and FrameAt and Evaluate take the result.
 */
#include "engine/anim/animation_clip.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/anim/animation_properties.hpp"
#include "engine/anim/file_load_context.hpp"
#include "engine/anim/json_reader.hpp"
#include "engine/core/files.hpp"
#include "engine/render/texture.hpp"

namespace eng {

// Finds the two keys around t by binary search, so the keys must ascend, and blends them linearly.
// Keys (0, 0) and (2, 10) give 2.5 at t = 0.5. An empty curve gives 0.
float AnimationCurve::Evaluate(float t) const {
  if (keys.empty()) return 0;
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // The first key later than t. Times at or outside the ends have returned above, so for a numeric
  // t both hi and the key before it exist. Of several keys at one time the last becomes lo, which
  // makes the value jump there.
  auto hi = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const Keyframe& k) { return x < k.time; });
  auto lo = hi - 1;
  float span = hi->time - lo->time;
  if (span <= 0) return hi->value;
  return lo->value + (hi->value - lo->value) * ((t - lo->time) / span);
}

// A one-shot clip stops at its length and a loop wraps: with length 2, t = 7.5 gives 2 in the
// first case and 1.5 in the second.
double AnimationClip::LocalTime(double t) const {
  const double len = length;
  if (!loop) return std::min(t, len);
  if (std::fabs(t) < len) return t;  // the first pass: fmod gives t itself
  // Later passes (a spinning pickup loops for minutes). The remainder t - n * len is exact
  // in double, so one fused multiply-add with the right n gives fmod's value without the
  // library's long division; n from the quotient is off by at most one, which the sign
  // or size of the remainder shows.
  if (!(t > 0) || !(len > 0) || !(t < len * 0x1p50)) return std::fmod(t, len);
  // For t = 7.5 and len = 2, n is 3 and r is 1.5. The branches below correct n by one when the
  // rounded quotient landed on the wrong side of a whole number: a negative r means n was too
  // large, r >= len that it was too small.
  const double n = std::floor(t / len);
  double r = std::fma(-n, len, t);
  if (r < 0) r = std::fma(-(n - 1), len, t);
  else if (r >= len) r = std::fma(-(n + 1), len, t);
  return r;
}

// Lets ApplyPose skip work while the same frame stays up. The caller relies on the span without
// looking again, so any doubt yields the empty one and costs only a fresh evaluation. At 10 frames
// a second and length 1, frame 3 of the first pass holds from about 0.300002 to 0.399998.
void AnimationClip::SteadySpan(int f, double t, double local, double& from, double& last) const {
  // The empty span stands until the checks below have passed, so an early return needs no further
  // writes.
  from = 1, last = 0;
  const double fr = frameRate, len = length;
  if (f < 0 || !(fr > 0) || !(len > 0) || !(t >= 0) || !(t < 1e9) || !(local >= 0)) return;
  // float(local) is off by at most 2^-24 of it, the product with the rate by as much
  // again: a micro-second per second of clip is some eight times that. The span's ends are
  // then checked: the frame shown never decreases within a pass (rounding, a positive
  // factor and floor all keep order), so ends showing f hold f between them.
  const double margin = 1e-6 * (1 + len);
  // Takes the same steps as ApplyPose (LocalTime, cast to float, FrameAt), so the ends meet the
  // same rounding as real playback.
  const auto shown = [this](double at) { return FrameAt(static_cast<float>(LocalTime(at))); };
  const double lo = f / fr + margin;
  double hi = (f + 1) / fr - margin;
  if (!loop) {
    // held at the length once reached: the frame shown there stays for good
    if (shown(len) == f) hi = std::numeric_limits<double>::infinity();
    if (lo <= hi && shown(lo) == f && (std::isinf(hi) || shown(hi) == f)) from = lo, last = hi;
    return;
  }
  // a loop's later passes start again from frame 0: the span ends before the pass does
  hi = std::min(hi, len - margin);
  // Shifts the span from clip time to run time. At t = 2.35 in a loop of length 1, local is 0.35
  // and pass is 2, so frame 3 at 10 a second holds from about 2.300002 to 2.399998.
  const double pass = t - local, a = pass + lo, b = pass + hi;
  // A span shorter than one pass can cross at most one pass boundary, and crossing it makes lb
  // smaller than la, which the next check sees.
  if (!(a <= b) || !(b - a < len)) return;
  const double la = LocalTime(a), lb = LocalTime(b);
  if (lb < la) return;  // the ends in two passes
  if (FrameAt(static_cast<float>(la)) != f || FrameAt(static_cast<float>(lb)) != f) return;
  from = a, last = b;
}

// Frame i covers the times from i / frameRate up to (i + 1) / frameRate. The clamp holds the last
// frame when the clip runs longer than its frames or rests at its end: 4 frames at 10 a second
// show frame 3 from 0.3 on.
int AnimationClip::FrameAt(float t) const {
  if (frames.empty()) return -1;
  int i = static_cast<int>(std::floor(t * frameRate));
  return std::clamp(i, 0, static_cast<int>(frames.size()) - 1);
}

namespace {

struct PropertyName {
  const char* name;
  CurveTarget target;
};
// ReadCurves looks here before the registered properties, so a handler registered under one of
// these names is not used by clips.
constexpr PropertyName kTransformProps[] = {
    {"position.x", CurveTarget::PositionX}, {"position.y", CurveTarget::PositionY},
    {"position.z", CurveTarget::PositionZ}, {"scale.x", CurveTarget::ScaleX},
    {"scale.y", CurveTarget::ScaleY},       {"scale.z", CurveTarget::ScaleZ},
    {"rotation", CurveTarget::Rotation},
};

// Succeeds only for an array of exactly n numbers. On failure out may be partly written, so
// callers must not use it.
bool ReadFloatArray(const json& v, float* out, size_t n) {
  if (!v.is_array() || v.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (!v[i].is_number()) return false;
    out[i] = v[i].get<float>();
  }
  return true;
}

// A texture from an address that names a texture or a sprite (its texture).
std::shared_ptr<Texture> TextureOf(const std::shared_ptr<Asset>& a) {
  // A null asset falls through both casts to nullptr, so a failed lookup can be passed straight
  // in.
  if (auto t = std::dynamic_pointer_cast<Texture>(a)) return t;
  if (auto s = std::dynamic_pointer_cast<Sprite>(a)) return s->texture;
  return nullptr;
}

// Clip-wide settings for rectangle frames; frames given by address do not use them.
struct FrameDefaults {
  std::shared_ptr<Texture> texture;
  Vec2 pivot{0.5f, 0.5f};
  float ppu = 100;
};

std::shared_ptr<Sprite> ReadRectFrame(JsonReader& r, const json& rectJ, const std::string& ptr, const FrameDefaults& d,
                                      Vec2 pivot, const std::string& clipName, size_t index) {
  float f[4];
  if (!ReadFloatArray(rectJ, f, 4)) {
    r.Fail(ptr, "expected a rectangle [x, y, w, h]");
    return nullptr;
  }
  if (!d.texture) {
    r.Fail(ptr, "a rectangle frame needs the clip's \"texture\"");
    return nullptr;
  }
  if (f[2] <= 0 || f[3] <= 0) {
    r.Fail(ptr, "rectangle width and height must be positive");
    return nullptr;
  }
  // A texture of width 0 skips the bounds test. Touching the edge is allowed: in a texture 64
  // wide, x = 48 with w = 16 fits and x = 49 does not.
  if (d.texture->width() > 0 &&
      (f[0] < 0 || f[1] < 0 || f[0] + f[2] > d.texture->width() || f[1] + f[3] > d.texture->height())) {
    r.Fail(ptr, "rectangle lies outside the " + std::to_string(d.texture->width()) + "x" +
                    std::to_string(d.texture->height()) + " texture");
    return nullptr;
  }
  auto s = std::make_shared<Sprite>();
  s->texture = d.texture;
  s->rect = {f[0], f[1], f[2], f[3]};
  s->pivot = pivot;
  s->pixelsPerUnit = d.ppu;
  s->name = clipName + "_" + std::to_string(index);
  return s;
}

// A sprite is used as found. A texture is wrapped whole and takes neither the pivot nor the
// pixelsPerUnit of the clip.
std::shared_ptr<Sprite> ReadSpriteAddress(JsonReader& r, const std::string& address, const std::string& ptr,
                                          LoadContext& ctx) {
  std::string why;
  auto a = ctx.ResolveAsset(address, why);
  if (!a) {
    r.Fail(ptr, why.empty() ? "sprite \"" + address + "\" not found" : why);
    return nullptr;
  }
  if (auto s = std::dynamic_pointer_cast<Sprite>(a)) return s;
  if (auto t = std::dynamic_pointer_cast<Texture>(a)) return Sprite::Whole(t);
  r.Fail(ptr, "asset \"" + address + "\" is not a sprite");
  return nullptr;
}

// Reads the clip-wide defaults first because rectangle frames need them while the array is walked.
// Frames are appended in file order, so the position in the array is the number FrameAt returns.
bool ReadFrames(JsonReader& r, const json& j, const std::string& ptr, LoadContext& ctx, AnimationClip& clip) {
  FrameDefaults d;
  std::string texAddress;
  if (!r.String(j, "texture", ptr, texAddress)) return false;
  if (!texAddress.empty()) {
    std::string why;
    auto a = ctx.ResolveAsset(texAddress, why);
    d.texture = TextureOf(a);
    // The asset pointer tells two failures apart: found but of another kind, or not resolved,
    // where why holds the reason.
    if (!d.texture) return r.Fail(ptr + "/texture", a ? "asset \"" + texAddress + "\" is not a texture" : why);
  }
  if (auto it = j.find("pivot"); it != j.end()) {
    float p[2];
    if (!ReadFloatArray(*it, p, 2)) return r.Fail(ptr + "/pivot", "expected [x, y]");
    d.pivot = {p[0], p[1]};
  }
  if (!r.Number(j, "pixelsPerUnit", ptr, d.ppu)) return false;
  if (d.ppu <= 0) return r.Fail(ptr + "/pixelsPerUnit", "must be positive");

  auto it = j.find("frames");
  // Frames are optional: a clip may consist of curves or events alone.
  if (it == j.end()) return true;
  if (!it->is_array()) return r.Fail(ptr + "/frames", "expected an array of frames");
  for (size_t i = 0; i < it->size(); ++i) {
    const json& f = (*it)[i];
    std::string fp = ptr + "/frames/" + std::to_string(i);
    std::shared_ptr<Sprite> s;
    if (f.is_string()) {
      s = ReadSpriteAddress(r, f.get<std::string>(), fp, ctx);
    } else if (f.is_array()) {
      s = ReadRectFrame(r, f, fp, d, d.pivot, clip.name, i);
    } else if (f.is_object()) {
      if (!r.Members(f, fp, {"sprite", "rect", "pivot"})) return false;
      // An address takes precedence: when "sprite" is present, "rect" is not read.
      if (f.contains("sprite")) {
        if (!f["sprite"].is_string()) return r.Fail(fp + "/sprite", "expected a sprite address");
        s = ReadSpriteAddress(r, f["sprite"].get<std::string>(), fp + "/sprite", ctx);
      } else if (f.contains("rect")) {
        Vec2 pivot = d.pivot;
        if (auto pv = f.find("pivot"); pv != f.end()) {
          float p[2];
          if (!ReadFloatArray(*pv, p, 2)) return r.Fail(fp + "/pivot", "expected [x, y]");
          pivot = {p[0], p[1]};
        }
        s = ReadRectFrame(r, f["rect"], fp + "/rect", d, pivot, clip.name, i);
      } else {
        return r.Fail(fp, "a frame needs \"sprite\" or \"rect\"");
      }
    } else {
      return r.Fail(fp, "expected a sprite address, a rectangle or an object");
    }
    // The helper that returned null has already reported the reason.
    if (!s) return false;
    clip.frames.push_back(std::move(s));
  }
  return true;
}

// Settles the target of each curve at load, so playback does not have to compare property names.
bool ReadCurves(JsonReader& r, const json& j, const std::string& ptr, AnimationClip& clip) {
  auto it = j.find("curves");
  if (it == j.end()) return true;
  if (!it->is_array()) return r.Fail(ptr + "/curves", "expected an array of curves");
  for (size_t i = 0; i < it->size(); ++i) {
    const json& c = (*it)[i];
    std::string cp = ptr + "/curves/" + std::to_string(i);
    if (!r.RequireObject(c, cp) || !r.Members(c, cp, {"path", "property", "keys"})) return false;
    AnimationCurve curve;
    if (!r.String(c, "path", cp, curve.path)) return false;
    if (!r.RequireString(c, "property", cp, curve.property)) return false;
    bool known = false;
    for (auto& p : kTransformProps)
      if (curve.property == p.name) {
        curve.target = p.target;
        known = true;
      }
    if (!known) {
      // Handlers must be registered before the clip is loaded. The pointer stays valid when more
      // are added later, because the table does not move its lists.
      curve.setters = AnimationProperties::Find(curve.property);
      if (!curve.setters)
        return r.Fail(cp + "/property", "unknown property \"" + curve.property +
                                            "\" (position.x/y/z, scale.x/y/z, rotation, alpha or a registered one)");
    }
    auto keys = c.find("keys");
    // At least one key is required: FromJson takes keys.back() for the clip's length.
    if (keys == c.end() || !keys->is_array() || keys->empty())
      return r.Fail(cp + "/keys", "expected a non-empty array of [time, value] keys");
    for (size_t k = 0; k < keys->size(); ++k) {
      const json& kj = (*keys)[k];
      std::string kp = cp + "/keys/" + std::to_string(k);
      Keyframe key;
      float tv[2];
      if (ReadFloatArray(kj, tv, 2)) {
        key = {tv[0], tv[1]};
      } else if (kj.is_object() && kj.contains("time") && kj.contains("value")) {
        if (!r.Members(kj, kp, {"time", "value"})) return false;
        if (!r.Number(kj, "time", kp, key.time) || !r.Number(kj, "value", kp, key.value)) return false;
      } else {
        return r.Fail(kp, "expected [time, value]");
      }
      if (key.time < 0) return r.Fail(kp, "key time must not be negative");
      // Equal times pass, which lets a curve jump: keys [1, 0] and [1, 5] step from 0 to 5 at time
      // 1. A time that went back would break the binary search in Evaluate.
      if (!curve.keys.empty() && key.time < curve.keys.back().time) return r.Fail(kp, "key times must ascend");
      curve.keys.push_back(key);
    }
    clip.curves.push_back(std::move(curve));
  }
  return true;
}

bool ReadEvents(JsonReader& r, const json& j, const std::string& ptr, AnimationClip& clip) {
  auto it = j.find("events");
  if (it == j.end()) return true;
  if (!it->is_array()) return r.Fail(ptr + "/events", "expected an array of events");
  for (size_t i = 0; i < it->size(); ++i) {
    const json& e = (*it)[i];
    std::string ep = ptr + "/events/" + std::to_string(i);
    if (!r.RequireObject(e, ep) || !r.Members(e, ep, {"time", "function", "int", "float", "string"})) return false;
    AnimationEvent ev;
    if (!e.contains("time")) return r.Fail(ep, "missing member \"time\"");
    if (!r.Number(e, "time", ep, ev.time) || !r.RequireString(e, "function", ep, ev.function) ||
        !r.Integer(e, "int", ep, ev.intParameter) || !r.Number(e, "float", ep, ev.floatParameter) ||
        !r.String(e, "string", ep, ev.stringParameter))
      return false;
    if (ev.time < 0) return r.Fail(ep + "/time", "must not be negative");
    clip.events.push_back(std::move(ev));
  }
  // The file may list events in any order, but FromJson takes back() as the latest and FireEvents
  // calls them in array order. The stable sort keeps file order among events at the same time.
  std::stable_sort(clip.events.begin(), clip.events.end(),
                   [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  return true;
}

}  // namespace

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const json& j, LoadContext& ctx, std::string& err,
                                                       const std::string& pointer) {
  JsonReader r(ctx.file, err);
  if (!r.RequireObject(j, pointer) || !r.Members(j, pointer,
                                                 {"name", "loop", "frameRate", "length", "texture", "pivot",
                                                  "pixelsPerUnit", "frames", "curves", "events"}))
    return nullptr;
  auto clip = std::make_shared<AnimationClip>();
  if (!r.String(j, "name", pointer, clip->name) || !r.Bool(j, "loop", pointer, clip->loop) ||
      !r.Number(j, "frameRate", pointer, clip->frameRate))
    return nullptr;
  if (clip->frameRate <= 0) {
    r.Fail(pointer + "/frameRate", "must be positive");
    return nullptr;
  }
  if (!ReadFrames(r, j, pointer, ctx, *clip) || !ReadCurves(r, j, pointer, *clip) || !ReadEvents(r, j, pointer, *clip))
    return nullptr;

  // The natural length is the longest of the three: 6 frames at 12 a second last 0.5 seconds, and
  // a last curve key at 0.75 stretches the clip to 0.75.
  float natural = static_cast<float>(clip->frames.size()) / clip->frameRate;
  for (auto& c : clip->curves) natural = std::max(natural, c.keys.back().time);
  for (auto& e : clip->events) natural = std::max(natural, e.time);
  clip->length = natural;
  if (j.contains("length")) {
    // A given length replaces the natural one and may cut frames and curves short, but not events;
    // an event exactly at the length is accepted.
    if (!r.Number(j, "length", pointer, clip->length)) return nullptr;
    if (!clip->events.empty() && clip->events.back().time > clip->length) {
      r.Fail(pointer + "/events", "an event lies after the clip's length " + std::to_string(clip->length));
      return nullptr;
    }
  }
  // Playback divides by the length, so zero must not get through. A clip whose only content is a
  // key at 0, with no length given, ends here.
  if (clip->length <= 0) {
    r.Fail(pointer + (j.contains("length") ? "/length" : ""),
           "the clip has no length: give \"length\", frames or curve keys after 0");
    return nullptr;
  }
  return clip;
}

std::shared_ptr<AnimationClip> AnimationClip::FromFile(const std::string& path, std::string& err) {
  auto j = JsonReader::ParseFile(path, err);
  if (!j) return nullptr;
  FileLoadContext ctx(path);
  auto clip = FromJson(*j, ctx, err);
  // Only a clip without a name of its own takes the file's, which the animator's warnings then
  // show.
  if (clip && clip->name.empty()) clip->name = files::BaseName(path);
  return clip;
}

}  // namespace eng
