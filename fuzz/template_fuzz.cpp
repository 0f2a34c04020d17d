// Scene and template files: any text is read and checked into object trees, or
// rejected with "file: ..." naming the fault; nothing is made in the scene.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/assets/template_reader.hpp"
#include "engine/assets/template_validator.hpp"
#include "fuzz/fuzz_check.hpp"
#include "fuzz/fuzz_runtime.hpp"

namespace {

void CheckIds(const std::vector<const eng::ObjectTemplate*>& view, const eng::ObjectTemplate& t) {
  if (!t.id.empty()) FUZZ_CHECK(eng::TemplateValidator::Find(view, t.id) == &t, t.id.c_str());
  for (auto& c : t.children) CheckIds(view, c);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  eng::Runtime& rt = fuzz::SharedRuntime();
  const std::string file = "fuzz.scene";
  const std::string text(reinterpret_cast<const char*>(data), size);
  nlohmann::json j;
  std::string err;
  if (!eng::TemplateReader::ParseText(text, file, j, err)) {
    FUZZ_CHECK(err.rfind(file + ": bad JSON", 0) == 0, err.c_str());
    return 0;
  }
  auto find = [](const std::string& address, std::string& why) -> std::shared_ptr<const eng::Prefab> {
    if (address == "Spike") return fuzz::Spike();
    why = "not in the fuzz catalogue";
    return nullptr;
  };
  std::vector<eng::ObjectTemplate> roots;
  bool ok;
  if (j.is_object() && (j.contains("objects") || j.contains("settings"))) {
    nlohmann::json settings;
    ok = eng::TemplateReader::ReadScene(j, file, roots, settings, err, find);
  } else {
    roots.resize(1);
    ok = eng::TemplateReader::ReadObject(j, "", file, roots[0], err, find);
  }
  if (ok) {
    std::vector<const eng::ObjectTemplate*> view;
    for (auto& r : roots) view.push_back(&r);
    fuzz::NoAssets assets;
    ok = eng::TemplateValidator::Validate(rt, view, assets, file, err);
    // An accepted tree has unique ids, each finding its own object.
    if (ok)
      for (auto& r : roots) CheckIds(view, r);
  }
  if (!ok) FUZZ_CHECK(err.rfind(file + ": /", 0) == 0, err.c_str());
  return 0;
}
