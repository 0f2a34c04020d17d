/*
 * Turns an asset reference into a nested catalogue load and keeps the result in `deps`; an address
 * resolved twice is listed twice.
 */
#include "engine/assets/asset_load_context.hpp"

#include "engine/assets/asset_catalogue.hpp"

namespace eng {

std::shared_ptr<Asset> AssetLoadContext::ResolveAsset(const std::string& address, std::string& err) {
  if (!catalogue_) {
    err = "asset \"" + address + "\": no asset catalogue";
    return nullptr;
  }
  auto a = catalogue_->LoadNow(address, err);
  if (a) deps.push_back(a);
  return a;
}

}  // namespace eng
