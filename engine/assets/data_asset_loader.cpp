/*
 * Builds a registered data asset from JSON. Load reads and parses the file and takes the expected
 * class from the context's kind; FromJson settles the class, creates the object and passes each
 * member of "fields" to its registered setter. The first error ends the load, and the partly
 * filled object is dropped with its shared pointer.
 */
#include "engine/assets/data_asset_loader.hpp"

#include <nlohmann/json.hpp>

#include "engine/assets/template_reader.hpp"
#include "engine/core/files.hpp"

namespace eng {

std::shared_ptr<Asset> DataAssetLoader::FromJson(const nlohmann::json& j, const std::string& typeName, LoadContext& ctx,
                                                 const std::string& file, std::string& err) {
  auto fail = [&](const std::string& p, const std::string& why) -> std::shared_ptr<Asset> {
    err = file + ": " + p + ": " + why;
    return nullptr;
  };
  if (!j.is_object()) return fail("/", "expected an object with \"fields\"");
  // The class may come from the caller, the file or both, but two names must agree and at least
  // one must be given.
  std::string cls = typeName;
  if (auto t = j.find("type"); t != j.end()) {
    if (!t->is_string()) return fail("/type", "expected a class name");
    if (!cls.empty() && t->get<std::string>() != cls)
      return fail("/type", "the file holds a " + t->get<std::string>() + ", the catalogue expects a " + cls);
    cls = t->get<std::string>();
  }
  if (cls.empty()) return fail("/type", "missing the data class name");
  const TypeInfo* ti = TypeRegistry::Get().Find(cls);
  if (!ti || ti->isComponent || !ti->createAsset) return fail("/type", "unknown data asset class \"" + cls + "\"");
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "type" && it.key() != "fields" && it.key()[0] != '_')
      return fail("/" + TemplateReader::EscapePointer(it.key()), "unknown member \"" + it.key() + "\"");
  auto asset = ti->createAsset();
  // Setters take an untyped pointer, and a base pointer need not have the same address as the full
  // object, so the type's own cast is preferred when it has one.
  void* target = ti->castAsset ? ti->castAsset(asset.get()) : asset.get();
  if (auto f = j.find("fields"); f != j.end()) {
    if (!f->is_object()) return fail("/fields", "expected an object of field values");
    for (auto it = f->begin(); it != f->end(); ++it) {
      const std::string p = "/fields/" + TemplateReader::EscapePointer(it.key());
      const FieldInfo* fi = ti->FindField(it.key());
      if (!fi) return fail(p, "unknown field \"" + it.key() + "\" of " + cls);
      std::string why = fi->set(target, *it, ctx);
      if (!why.empty()) {
        // A reason starting with '/' continues the pointer: "/2: expected a number" for the field
        // "speeds" becomes "/fields/speeds/2: expected a number". Going through fail would put ":
        // " in the middle.
        if (why[0] == '/') {
          err = file + ": " + p + why;
          return nullptr;
        }
        return fail(p, why);
      }
    }
  }
  // Runs after the last setter, and also when the file has no "fields" at all.
  if (ti->afterLoad) ti->afterLoad(target);
  return asset;
}

std::shared_ptr<Asset> DataAssetLoader::Load(const std::string& path, AssetLoadContext& ctx, std::string& err) {
  std::string why;
  auto text = files::Read(path, &why);
  if (!text) {
    err = path + ": cannot read the file" + (why.empty() ? "" : ": " + why);
    return nullptr;
  }
  nlohmann::json j;
  if (!TemplateReader::ParseText(*text, path, j, err)) return nullptr;
  const auto colon = ctx.kind.find(':');
  // "data:Config" gives "Config"; plain "data" gives an empty name, and the file must then name
  // its class.
  const std::string cls = colon == std::string::npos ? std::string() : ctx.kind.substr(colon + 1);
  return FromJson(j, cls, ctx, path, err);
}

}  // namespace eng
