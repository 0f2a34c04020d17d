/*
 * Reads timelines from JSON and reports everything wrong with them as text that names the place in
 * the file. LoadFile logs what ReadFile finds; ReadFile parses the text, unwraps the catalogue
 * form and hands the body to FromJson, which passes the tracks on to ReadTracks. Kind names are
 * looked up in the TimelineRegistry, so kinds must be registered before a file is read. A fault
 * normally costs only the track or clip it is in, while an unreadable file or a body that is not
 * an object yields no timeline.
 */
#include "engine/timeline/timeline_asset.hpp"

#include <algorithm>

#include "engine/core/files.hpp"
#include "engine/core/json_text.hpp"
#include "engine/core/log.hpp"
#include "engine/timeline/timeline_registry.hpp"

namespace eng {

namespace {

// Timeline files refer to no scene objects; asset addresses fail unless a caller supplies
// a context of its own.
class NoRefsContext : public LoadContext {
 public:
  Object* ResolveObject(const std::string&) override { return nullptr; }
  std::shared_ptr<Asset> ResolveAsset(const std::string& address, std::string& err) override {
    err = "asset \"" + address + "\" cannot be resolved here (no asset catalogue)";
    return nullptr;
  }
};

// Ends an unknown kind message with the valid choices, such as "known: A, B".
std::string KnownList(TimelineRole role) {
  std::string s;
  for (auto& n : TimelineRegistry::Names(role)) s += (s.empty() ? "" : ", ") + n;
  return s.empty() ? "none registered" : "known: " + s;
}

// Returns false only when the value makes its owner unusable. An absent optional key returns true
// and leaves out at its default, and a rejected value leaves out unchanged too.
bool ReadSeconds(const json& o, const char* key, double& out, bool required, bool positive, const std::string& at,
                 std::vector<std::string>& faults) {
  auto it = o.find(key);
  if (it == o.end()) {
    if (required) faults.push_back(at + ": missing \"" + key + "\" (seconds)");
    return !required;
  }
  if (!it->is_number()) {
    faults.push_back(at + "/" + key + ": expected a number of seconds, got " + std::string(it->type_name()));
    return false;
  }
  double v = it->get<double>();
  // The comparisons are negated so that NaN, which fails every comparison, is rejected as well.
  if (positive ? !(v > 0) : !(v >= 0)) {
    faults.push_back(at + "/" + key + ": expected " + (positive ? "more than 0" : "0 or more") + " seconds, got " +
                     std::to_string(v));
    return false;
  }
  out = v;
  return true;
}

bool ReadName(const json& o, const char* key, std::string& out, const std::string& at,
              std::vector<std::string>& faults) {
  auto it = o.find(key);
  if (it == o.end()) return true;
  if (!it->is_string()) {
    faults.push_back(at + "/" + key + ": expected a string, got " + std::string(it->type_name()));
    return false;
  }
  out = it->get<std::string>();
  return true;
}

// A clip; false (and faults) when it has to be left out.
bool ReadClip(const json& c, const TimelineKind& track, LoadContext& ctx, const std::string& at, TimelineClip& out,
              std::vector<std::string>& faults) {
  if (!c.is_object()) {
    faults.push_back(at + ": expected a clip object, got " + std::string(c.type_name()));
    return false;
  }
  auto t = c.find("type");
  if (t == c.end() || !t->is_string()) {
    faults.push_back(at + "/type: missing clip kind name");
    return false;
  }
  const std::string kindName = t->get<std::string>();
  const TimelineKind* kind = TimelineRegistry::Find(TimelineRole::Clip, kindName);
  if (!kind) {
    faults.push_back(at + "/type: unknown clip kind \"" + kindName + "\" (" + KnownList(TimelineRole::Clip) + ")");
    return false;
  }
  // A track kind with an empty carries list takes clips of any kind.
  if (!track.carries.empty() &&
      std::find(track.carries.begin(), track.carries.end(), kindName) == track.carries.end()) {
    faults.push_back(at + "/type: a " + track.name + " does not carry " + kindName + " clips");
    return false;
  }
  // Each reader is called before its result is joined with ok, so one fault doesn't hide the next
  // and all of a clip's faults are reported together.
  bool ok = ReadSeconds(c, "start", out.start, false, false, at, faults);
  ok = ReadSeconds(c, "duration", out.duration, true, true, at, faults) && ok;
  ok = ReadName(c, "name", out.displayName, at, faults) && ok;
  // The asset must exist before its fields can be applied to it. It may be left half filled when
  // false is returned; the caller then drops the clip.
  out.asset = kind->createClip();
  out.asset->kindName = kindName;
  if (auto f = c.find("fields"); f != c.end())
    ok = TimelineRegistry::ApplyFields(*kind, out.asset.get(), *f, ctx, at + "/fields", faults) && ok;
  return ok;
}

}  // namespace

// The authored length can extend the timeline but not cut it: with clips ending at 8, an authored
// 10 gives 10 and an authored 5 gives 8. Without clips the authored length alone counts.
double TimelineAsset::duration() const {
  double end = 0;
  for (auto& t : tracks)
    for (auto& c : t->clips) end = std::max(end, c.end());
  return std::max(end, authoredDuration);
}

void TimelineAsset::Finish() {
  for (auto& t : tracks) t->SortClips();
}

void TimelineAsset::ReadTracks(const json& v, LoadContext& ctx, const std::string& pointer,
                               std::vector<std::string>& faults) {
  // Reading replaces the earlier tracks, even when v turns out not to be an array.
  tracks.clear();
  if (!v.is_array()) {
    faults.push_back(pointer + ": expected an array of tracks, got " + std::string(v.type_name()));
    return;
  }
  for (size_t i = 0; i < v.size(); ++i) {
    // Builds the place used in messages, such as /tracks/2, to which clips add /clips/0 and the
    // member name.
    const std::string at = pointer + "/" + std::to_string(i);
    const json& tj = v[i];
    if (!tj.is_object()) {
      faults.push_back(at + ": expected a track object, got " + std::string(tj.type_name()));
      continue;
    }
    auto t = tj.find("type");
    if (t == tj.end() || !t->is_string()) {
      faults.push_back(at + "/type: missing track kind name");
      continue;
    }
    const TimelineKind* kind = TimelineRegistry::Find(TimelineRole::Track, t->get<std::string>());
    if (!kind) {
      faults.push_back(at + "/type: unknown track kind \"" + t->get<std::string>() + "\" (" +
                       KnownList(TimelineRole::Track) + ")");
      continue;
    }
    auto track = kind->createTrack();
    track->kindName = kind->name;
    bool ok = ReadName(tj, "name", track->name, at, faults);
    if (auto m = tj.find("muted"); m != tj.end()) {
      if (m->is_boolean()) track->muted = m->get<bool>();
      else {
        faults.push_back(at + "/muted: expected true or false");
        ok = false;
      }
    }
    if (auto f = tj.find("fields"); f != tj.end())
      ok = TimelineRegistry::ApplyFields(*kind, track.get(), *f, ctx, at + "/fields", faults) && ok;
    // A track with a bad name, muted flag or field is dropped whole, and its clips are not looked
    // at. A bad clip further down costs only itself.
    if (!ok) continue;
    // Leaving out clips is allowed and gives an empty track.
    auto clips = tj.find("clips");
    if (clips != tj.end() && !clips->is_array()) {
      faults.push_back(at + "/clips: expected an array of clips, got " + std::string(clips->type_name()));
      continue;
    }
    if (clips != tj.end()) {
      for (size_t j = 0; j < clips->size(); ++j) {
        TimelineClip clip;
        if (ReadClip((*clips)[j], *kind, ctx, at + "/clips/" + std::to_string(j), clip, faults))
          track->clips.push_back(std::move(clip));
      }
    }
    tracks.push_back(std::move(track));
  }
  Finish();
}

// Returns null only when doc is not an object; other faults still give a timeline, if perhaps an
// empty one. Members starting with an underscore are passed over without a fault.
std::shared_ptr<TimelineAsset> TimelineAsset::FromJson(const json& doc, LoadContext& ctx,
                                                       std::vector<std::string>& faults) {
  if (!doc.is_object()) {
    faults.push_back(": expected a timeline object, got " + std::string(doc.type_name()));
    return nullptr;
  }
  auto tl = std::make_shared<TimelineAsset>();
  // a misspelt "duraton" would silently cut the timeline at its last clip
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "duration" && it.key() != "tracks" && it.key().rfind('_', 0) != 0)
      faults.push_back("/" + it.key() + ": unknown member (duration, tracks)");
  // A bad duration is reported and the default kept, so the length then follows from the clips.
  if (auto d = doc.find("duration"); d != doc.end()) {
    if (d->is_number() && d->get<double>() >= 0) tl->authoredDuration = d->get<double>();
    else faults.push_back("/duration: expected 0 or more seconds");
  }
  auto tr = doc.find("tracks");
  if (tr == doc.end()) faults.push_back(": missing \"tracks\"");
  else tl->ReadTracks(*tr, ctx, "/tracks", faults);
  return tl;
}

std::shared_ptr<TimelineAsset> TimelineAsset::ReadFile(const std::string& path, LoadContext& ctx,
                                                       std::vector<std::string>& faults, std::string& err) {
  std::string why;
  auto text = files::Read(path, &why);
  if (!text) {
    err = path + ": cannot read: " + why;
    return nullptr;
  }
  // Depth is checked on the raw text, so a document nested too deeply never reaches the parser.
  if (JsonTooDeep(*text) != std::string::npos) {
    err = path + ": not valid JSON: nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    return nullptr;
  }
  // With exceptions turned off, a syntax error comes back as a discarded value.
  json doc = json::parse(*text, nullptr, false);
  if (doc.is_discarded()) {
    err = path + ": not valid JSON: " + JsonSyntaxProblem(*text);
    return nullptr;
  }
  // As a catalogue data asset the timeline sits in {"type": "TimelineAsset", "fields": {...}}.
  const json* body = &doc;
  std::string at;
  // The presence of fields marks the wrapped form. A missing type is accepted there, but a
  // different one is refused.
  if (doc.is_object() && doc.contains("fields")) {
    if (auto t = doc.find("type"); t != doc.end() && *t != "TimelineAsset") {
      err = path + ": /type: expected \"TimelineAsset\", got " + t->dump();
      return nullptr;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
      if (it.key() != "type" && it.key() != "fields" && it.key().rfind('_', 0) != 0)
        faults.push_back(path + ": /" + it.key() + ": unknown member (type, fields)");
    body = &doc["fields"];
    at = "/fields";
  }
  // Set before the body is read, because the context is passed on to the code that applies fields.
  ctx.file = path;
  std::vector<std::string> found;
  auto tl = FromJson(*body, ctx, found);
  // Faults about the body itself start with a colon and need a place put before it: a missing
  // tracks member reads "(root): missing" in a bare file and "/fields: missing" in a wrapped one.
  // The others start with a slash and get the /fields prefix only when wrapped.
  for (auto& f : found) faults.push_back(path + ": " + (f.front() == ':' ? (at.empty() ? "(root)" : at) + f : at + f));
  if (!tl) {
    // FromJson gives up only on a document that is not an object, and says so last
    err = faults.empty() ? path + ": not a timeline" : faults.back();
    // The last fault has become err, so it is taken off the list to keep callers from reporting it
    // twice.
    if (!faults.empty()) faults.pop_back();
    return nullptr;
  }
  tl->address = path;
  return tl;
}

std::shared_ptr<TimelineAsset> TimelineAsset::LoadFile(const std::string& path, Log& log, LoadContext* ctx) {
  // Stands in when the caller has no context; a file that names assets then gets a fault for each
  // address it tries to resolve.
  NoRefsContext none;
  std::vector<std::string> faults;
  std::string err;
  auto tl = ReadFile(path, ctx ? *ctx : none, faults, err);
  // Faults are logged even when the timeline loads, since they tell which parts were left out.
  for (auto& f : faults) log.Error("timeline " + f);
  if (!tl) log.Error("timeline " + err);
  return tl;
}

}  // namespace eng
