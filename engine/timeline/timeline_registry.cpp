/*
 * Keeps one process-wide list of kinds and moves authored field values between JSON and objects of
 * those kinds. Add hands the builder a kind to fill with fields; ApplyFields and WriteFields then
 * walk them through each field's set and get. A nested behaviour field finds its own kind by type
 * and comes back through the same two functions.
 */
#include "engine/timeline/timeline_registry.hpp"

namespace eng {

namespace {
// Kinds sit behind pointers, so a reference a builder holds stays good when a later registration
// grows the vector.
std::vector<std::unique_ptr<TimelineKind>>& Kinds() {
  static std::vector<std::unique_ptr<TimelineKind>> kinds;
  return kinds;
}
}  // namespace

TimelineKind& TimelineRegistry::Add(const std::string& name, TimelineRole role, std::type_index type) {
  // Registering again resets the kind in place: its address survives, its old fields and carries
  // do not. The same name under another role is a separate kind.
  for (auto& k : Kinds()) {
    if (k->role == role && k->name == name) {
      *k = TimelineKind{};
      k->name = name;
      k->role = role;
      k->type = type;
      return *k;
    }
  }
  auto k = std::make_unique<TimelineKind>();
  k->name = name;
  k->role = role;
  k->type = type;
  Kinds().push_back(std::move(k));
  return *Kinds().back();
}

const TimelineKind* TimelineRegistry::Find(TimelineRole role, const std::string& name) {
  for (auto& k : Kinds())
    if (k->role == role && k->name == name) return k.get();
  return nullptr;
}

const TimelineKind* TimelineRegistry::Find(std::type_index type) {
  for (auto& k : Kinds())
    if (k->type == type) return k.get();
  return nullptr;
}

std::vector<std::string> TimelineRegistry::Names(TimelineRole role) {
  std::vector<std::string> out;
  for (auto& k : Kinds())
    if (k->role == role) out.push_back(k->name);
  return out;
}

bool TimelineRegistry::ApplyFields(const TimelineKind& kind, void* obj, const json& fields, LoadContext& ctx,
                                   const std::string& pointer, std::vector<std::string>& faults) {
  // The list may arrive with faults from earlier calls, so success means that none were added
  // here. Fields that did apply stay applied even when the result is false.
  const size_t before = faults.size();
  if (!fields.is_object()) {
    faults.push_back(pointer + ": expected an object of fields, got " + std::string(fields.type_name()));
    return false;
  }
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    const std::string at = pointer + "/" + it.key();
    const FieldInfo* f = kind.FindField(it.key());
    if (!f) {
      faults.push_back(at + ": " + kind.name + " has no field \"" + it.key() + "\"");
      continue;
    }
    // With at = "/a", a nested "/Name: bad" becomes "/a/Name: bad", while a plain "bad" becomes
    // "/a: bad".
    std::string err = f->set(obj, it.value(), ctx);
    // Nested faults already start with their own pointer ("/Name: ...").
    if (!err.empty()) faults.push_back(err.front() == '/' ? at + err : at + ": " + err);
  }
  return faults.size() == before;
}

json TimelineRegistry::WriteFields(const TimelineKind& kind, const void* obj) {
  json out = json::object();
  for (auto& f : kind.fields) out[f.name] = f.get(obj);
  return out;
}

}  // namespace eng
