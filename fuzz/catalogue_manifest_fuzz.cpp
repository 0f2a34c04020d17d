// Catalogue manifests: any JSON text is either a table of unique addresses or an error
// naming the source and a JSON pointer.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/assets/catalogue_manifest.hpp"
#include "fuzz/fuzz_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // The last argument turns off exceptions, so malformed text comes back as a discarded value and
  // ends the run early.
  auto j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) return 0;
  eng::CatalogueManifest m;
  std::string err;
  if (!m.Parse(j, "content", "catalogue.json", err)) {
    // rfind from position 0 is a prefix test; the slash begins the JSON pointer.
    FUZZ_CHECK(err.rfind("catalogue.json: /", 0) == 0, err.c_str());
    FUZZ_CHECK(m.entries().empty(), "a failed parse keeps no entries");
    return 0;
  }
  for (size_t i = 0; i < m.entries().size(); ++i) {
    const auto& e = m.entries()[i];
    FUZZ_CHECK(!e.address.empty() && !e.file.empty() && !e.type.empty(), "entries have all three strings");
    // Compares addresses of objects, not contents: if two entries shared an address, Find could
    // return just one of them and the other would fail here.
    FUZZ_CHECK(m.Find(e.address) == &e, "every address finds its own entry");
    FUZZ_CHECK(e.index == int(i), "index is manifest order");
    for (const auto& l : e.labels) FUZZ_CHECK(!m.Locate({l}, eng::MergeMode::Union).empty(), "labels locate");
  }
  return 0;
}
