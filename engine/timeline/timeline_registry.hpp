#pragma once
// Track, clip and behaviour kinds that timeline files may name, with their authored
// fields. Game code registers its own kinds once per process, e.g.
//
//   TimelineRegistry::RegisterTrack<DialogTrack>("DialogTrack").Carries("DialogClip");
//   TimelineRegistry::RegisterClip<DialogClip>("DialogClip").Field("DialogBehaviour", &DialogClip::DialogBehaviour);
//   TimelineRegistry::RegisterBehaviour<DialogBehaviour>("DialogBehaviour")
//       .Field("Name", &DialogBehaviour::Name).Field("duration", &DialogBehaviour::duration);
//
// Field types are those of eng::FieldTraits, plus registered behaviour types (a nested
// JSON object filled field by field). Registering a name again replaces the kind.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/registry.hpp"
#include "engine/core/registry_fields.hpp"
#include "engine/timeline/clip_asset.hpp"
#include "engine/timeline/track_asset.hpp"

namespace eng {

enum class TimelineRole { Track, Clip, Behaviour };

struct TimelineKind {
  std::string name;
  TimelineRole role = TimelineRole::Clip;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<TrackAsset>()> createTrack;
  std::function<std::unique_ptr<ClipAsset>()> createClip;
  std::vector<FieldInfo> fields;
  std::vector<std::string> carries;  // track kinds: clip kinds allowed on it (empty: any)
  const FieldInfo* FindField(const std::string& n) const {
    for (auto& f : fields)
      if (f.name == n) return &f;
    return nullptr;
  }
};

template <class T>
class TimelineKindBuilder;

class TimelineRegistry {
 public:
  template <class T>
  static TimelineKindBuilder<T> RegisterTrack(const std::string& name) {
    static_assert(std::is_base_of_v<TrackAsset, T>, "track kinds derive from TrackAsset");
    auto& k = Add(name, TimelineRole::Track, typeid(T));
    k.createTrack = [] { return std::unique_ptr<TrackAsset>(new T()); };
    return TimelineKindBuilder<T>(k);
  }
  template <class T>
  static TimelineKindBuilder<T> RegisterClip(const std::string& name) {
    static_assert(std::is_base_of_v<ClipAsset, T>, "clip kinds derive from ClipAsset");
    auto& k = Add(name, TimelineRole::Clip, typeid(T));
    k.createClip = [] { return std::unique_ptr<ClipAsset>(new T()); };
    return TimelineKindBuilder<T>(k);
  }
  // Behaviour types used as fields of clip kinds (the clip's template behaviour).
  template <class T>
  static TimelineKindBuilder<T> RegisterBehaviour(const std::string& name) {
    static_assert(std::is_base_of_v<PlayableBehaviour, T>, "behaviour kinds derive from PlayableBehaviour");
    return TimelineKindBuilder<T>(Add(name, TimelineRole::Behaviour, typeid(T)));
  }

  static const TimelineKind* Find(TimelineRole role, const std::string& name);
  static const TimelineKind* Find(std::type_index type);
  static std::vector<std::string> Names(TimelineRole role);

  // Apply a JSON object of field values to obj. Each fault is appended as
  // "<pointer>/<field>: reason"; unknown fields are faults too. True when none.
  static bool ApplyFields(const TimelineKind& kind, void* obj, const json& fields, LoadContext& ctx,
                          const std::string& pointer, std::vector<std::string>& faults);
  static json WriteFields(const TimelineKind& kind, const void* obj);

 private:
  static TimelineKind& Add(const std::string& name, TimelineRole role, std::type_index type);
};

template <class T>
class TimelineKindBuilder {
 public:
  explicit TimelineKindBuilder(TimelineKind& kind) : kind_(kind) {}

  template <class F>
  TimelineKindBuilder& Field(const char* name, F T::*member) {
    FieldInfo fi;
    fi.name = name;
    if constexpr (std::is_base_of_v<PlayableBehaviour, F>) {
      // Nested behaviour: start from the member's current values, so fields the file
      // leaves out keep their defaults.
      fi.typeName = "behaviour";
      fi.set = [member](void* obj, const json& v, LoadContext& ctx) -> std::string {
        const TimelineKind* k = TimelineRegistry::Find(typeid(F));
        if (!k) return "its behaviour type is not registered (TimelineRegistry::RegisterBehaviour)";
        if (!v.is_object()) return "expected an object of behaviour fields, got " + std::string(v.type_name());
        F tmp = static_cast<T*>(obj)->*member;
        std::vector<std::string> faults;
        if (!TimelineRegistry::ApplyFields(*k, &tmp, v, ctx, "", faults)) return faults.front();
        static_cast<T*>(obj)->*member = std::move(tmp);
        return {};
      };
      fi.get = [member](const void* obj) -> json {
        const TimelineKind* k = TimelineRegistry::Find(typeid(F));
        return k ? TimelineRegistry::WriteFields(*k, &(static_cast<const T*>(obj)->*member)) : json(nullptr);
      };
    } else {
      fi = MakeField(name, member);
    }
    kind_.fields.push_back(std::move(fi));
    return *this;
  }
  // Track kinds: a clip kind this track may carry (call once per kind).
  TimelineKindBuilder& Carries(const std::string& clipKind) {
    kind_.carries.push_back(clipKind);
    return *this;
  }
  TimelineKind& kind() { return kind_; }

 private:
  TimelineKind& kind_;
};

}  // namespace eng
