/*
 * Forwards both JSON directions of a ConfigInfo to RecordTraits, so reading and writing share one
 * record implementation and no field is named here.
 */
#include "game/flow/config_info.hpp"

#include "game/core/record_traits.hpp"

namespace eng {

bool FieldTraits<dichroma::ConfigInfo>::Read(const json& v, dichroma::ConfigInfo& o, LoadContext& ctx,
                                             std::string& err) {
  return dichroma::RecordTraits<dichroma::ConfigInfo>::Read(v, o, ctx, err);
}

json FieldTraits<dichroma::ConfigInfo>::Write(const dichroma::ConfigInfo& c) {
  return dichroma::RecordTraits<dichroma::ConfigInfo>::Write(c);
}

}  // namespace eng
