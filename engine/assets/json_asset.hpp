#pragma once
// A JSON file handed out as it is (manifest type "json").
#include <nlohmann/json.hpp>

#include "engine/core/asset.hpp"

namespace eng {

class JsonAsset : public Asset {
 public:
  nlohmann::json value;
};

}  // namespace eng
