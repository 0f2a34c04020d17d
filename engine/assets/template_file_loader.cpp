/*
 * Turns a template file or a Tiled map into a Prefab. Load picks the reading: Tiled maps go
 * through TiledImporter, which imports the map and then embeds templates, while other JSON goes
 * through TemplateReader. Both paths end in TemplateValidator before a Prefab is returned, and a
 * failure gives nullptr with the reason in err. The load context is shared along the way: it
 * resolves the addresses, and its deps are copied into the Prefab.
 */
#include "engine/assets/template_file_loader.hpp"

#include "engine/assets/template_reader.hpp"
#include "engine/assets/template_validator.hpp"
#include "engine/assets/tiled_importer.hpp"
#include "engine/core/files.hpp"

namespace eng {

namespace {

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::shared_ptr<Asset> FromTiledText(const std::string& text, const std::string& path, AssetLoadContext& ctx,
                                     std::string& err) {
  TiledImportOptions opts = TiledImportOptions::Defaults();
  opts.readFile = [](const std::string& p) { return files::Read(p); };
  TiledMap map;
  if (!TiledImporter::Import(text, path, opts, map, err)) return nullptr;
  auto find = [&ctx](const std::string& address, std::string& why) -> const Prefab* {
    auto a = ctx.ResolveAsset(address, why);
    auto* p = dynamic_cast<const Prefab*>(a.get());
    if (a && !p) why = "asset \"" + address + "\" is not a template";
    return p;
  };
  // Import leaves placeholders for objects whose kind is no component class. They are swapped for
  // template copies here, before validation, which has to see the final tree.
  if (!TiledImporter::EmbedTemplates(map, find, path, err)) return nullptr;
  // Copied before validation, so the warnings reach the context even when the map is then refused.
  for (auto& w : map.warnings) ctx.warnings.push_back(w);
  if (!TemplateValidator::Validate(ctx.runtime(), {&map.root}, ctx, path, err)) return nullptr;
  auto prefab = std::make_shared<Prefab>();
  prefab->root = std::move(map.root);
  prefab->file = path;
  prefab->deps = ctx.deps;
  return prefab;
}

}  // namespace

std::shared_ptr<Asset> TemplateFileLoader::LoadTiled(const std::string& path, AssetLoadContext& ctx, std::string& err) {
  std::string why;
  auto text = files::Read(path, &why);
  if (!text) {
    err = path + ": cannot read the file" + (why.empty() ? "" : ": " + why);
    return nullptr;
  }
  return FromTiledText(*text, path, ctx, err);
}

std::shared_ptr<Asset> TemplateFileLoader::Load(const std::string& path, AssetLoadContext& ctx, std::string& err) {
  std::string why;
  auto text = files::Read(path, &why);
  if (!text) {
    err = path + ": cannot read the file" + (why.empty() ? "" : ": " + why);
    return nullptr;
  }
  // The extension settles it without a parse. Other files are parsed here to look for
  // "tiledversion", and a map found that way is parsed again by the importer.
  if (EndsWith(path, ".tmj")) return FromTiledText(*text, path, ctx, err);
  nlohmann::json j;
  if (!TemplateReader::ParseText(*text, path, j, err)) return nullptr;
  if (j.is_object() && j.contains("tiledversion")) return FromTiledText(*text, path, ctx, err);
  auto prefab = std::make_shared<Prefab>();
  auto find = [&ctx](const std::string& address, std::string& why) -> std::shared_ptr<const Prefab> {
    auto a = ctx.ResolveAsset(address, why);
    auto p = std::dynamic_pointer_cast<const Prefab>(a);
    if (a && !p) why = "it is not a template";
    return p;
  };
  if (!TemplateReader::ReadObject(j, "", path, prefab->root, err, find)) return nullptr;
  // An instance keeps the name copied from its template, so the file name is used just when
  // neither member is given.
  if (!j.contains("name") && !j.contains("prefab")) {
    // Unnamed: the file's name without its extensions ("Player.prefab.json" -> "Player").
    std::string base = files::BaseName(path);
    prefab->root.name = base.substr(0, base.find('.'));
  }
  if (!TemplateValidator::Validate(ctx.runtime(), {&prefab->root}, ctx, path, err)) return nullptr;
  prefab->file = path;
  prefab->deps = ctx.deps;
  return prefab;
}

}  // namespace eng
