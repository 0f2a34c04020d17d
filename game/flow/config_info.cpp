#include "game/flow/config_info.hpp"

#include "engine/core/registry_fields.hpp"

namespace eng {

bool FieldTraits<dichroma::ConfigInfo>::Read(const json& v, dichroma::ConfigInfo& o, LoadContext& ctx,
                                             std::string& err) {
  if (!v.is_object()) {
    err = "expected an object (Speed, Gravity, SpringForce, Bump, BumpTime), got " + std::string(v.type_name());
    return false;
  }
  for (auto it = v.begin(); it != v.end(); ++it) {
    const std::string& k = it.key();
    bool ok;
    if (k == "Speed") ok = FieldTraits<float>::Read(*it, o.Speed, ctx, err);
    else if (k == "Gravity") ok = FieldTraits<float>::Read(*it, o.Gravity, ctx, err);
    else if (k == "SpringForce") ok = FieldTraits<Vec2>::Read(*it, o.SpringForce, ctx, err);
    else if (k == "Bump") ok = FieldTraits<float>::Read(*it, o.Bump, ctx, err);
    else if (k == "BumpTime") ok = FieldTraits<float>::Read(*it, o.BumpTime, ctx, err);
    else {
      // a misspelt member would silently leave a 0 speed or gravity
      err = "unknown member";
      ok = false;
    }
    if (!ok) {
      err = "/" + k + ": " + err;
      return false;
    }
  }
  return true;
}

json FieldTraits<dichroma::ConfigInfo>::Write(const dichroma::ConfigInfo& c) {
  return json{{"Speed", c.Speed},
              {"Gravity", c.Gravity},
              {"SpringForce", FieldTraits<Vec2>::Write(c.SpringForce)},
              {"Bump", c.Bump},
              {"BumpTime", c.BumpTime}};
}

}  // namespace eng
