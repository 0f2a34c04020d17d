/*
 * Connects the loaders and the catalogue to the engine. RegisterTypes fills the loader table
 * shared by the process, and Install adds a catalogue to one runtime and makes its scene manager
 * read scene files through it. Assets named in a scene are therefore resolved by the same
 * catalogue that serves other requests.
 */
#include "engine/assets/module.hpp"

#include "engine/assets/asset_catalogue.hpp"
#include "engine/assets/asset_loaders.hpp"
#include "engine/assets/data_asset_loader.hpp"
#include "engine/assets/json_asset.hpp"
#include "engine/assets/scene_file_loader.hpp"
#include "engine/assets/template_file_loader.hpp"
#include "engine/assets/template_reader.hpp"
#include "engine/core/files.hpp"
#include "engine/core/runtime.hpp"

namespace eng::assets {

void RegisterTypes(TypeRegistry&) {
  AssetLoaders::Register("template", &TemplateFileLoader::Load);
  AssetLoaders::Register("tiledmap", &TemplateFileLoader::LoadTiled);
  AssetLoaders::Register("data", &DataAssetLoader::Load);
  AssetLoaders::Register("json",
                         [](const std::string& path, AssetLoadContext&, std::string& err) -> std::shared_ptr<Asset> {
                           std::string why;
                           auto text = files::Read(path, &why);
                           if (!text) {
                             err = path + ": cannot read the file" + (why.empty() ? "" : ": " + why);
                             return nullptr;
                           }
                           auto a = std::make_shared<JsonAsset>();
                           if (!TemplateReader::ParseText(*text, path, a->value, err)) return nullptr;
                           return a;
                         });
}

void Install(Runtime& rt) {
  auto& catalogue = rt.AddSystem<AssetCatalogue>(rt);
  // The stored function holds the runtime and the catalogue by reference, so it must not be called
  // once either is gone.
  rt.scenes().SetFileLoader([&rt, &catalogue](const std::string& path, std::string& err) {
    // This context ends with the call; the builder holds the assets it needs in its own parsed
    // data.
    AssetLoadContext assets(rt, &catalogue);
    assets.file = path;
    auto build = SceneFileLoader::Prepare(rt, path, assets, err);
    // Warnings are logged even when Prepare failed and `build` is empty.
    for (auto& w : assets.warnings) rt.log().Warning(w);
    return build;
  });
}

}  // namespace eng::assets
