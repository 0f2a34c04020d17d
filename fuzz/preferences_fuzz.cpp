// Preference files: any content loads (bad files are set aside with a logged error);
// every integer member that fits an int is kept with its value, nothing else is.
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/preferences.hpp"
#include "fuzz/fuzz_check.hpp"

namespace {

const std::string& Dir() {
  // Made once per process and reused by each input; mkdtemp replaces the X characters in place, so
  // the template must be a writable array.
  static const std::string dir = [] {
    char tmpl[] = "/tmp/prefs_fuzz_XXXXXX";
    const char* d = mkdtemp(tmpl);
    if (!d) std::abort();
    return std::string(d);
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = Dir() + "/prefs.json";
  {
    // The inner scope closes the stream, so the bytes are on disk before Preferences opens the
    // file.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  eng::Log log;
  log.SetQuiet(true);
  {
    eng::Preferences prefs(file, &log);
    // Parses the same bytes independently to work out what Preferences should have kept.
    auto j = nlohmann::json::parse(std::string(reinterpret_cast<const char*>(data), size), nullptr, false);
    if (j.is_object()) {
      for (auto it = j.begin(); it != j.end(); ++it) {
        bool fits = false;
        long long v = 0;
        // Unsigned is tested first because is_number_integer is also true for unsigned values, and
        // one above the long long range would not survive the signed read. For 2147483648, fits is
        // false and v stays 0.
        if (it->is_number_unsigned()) {
          fits = it->get<unsigned long long>() <= static_cast<unsigned long long>(INT_MAX);
          v = fits ? static_cast<long long>(it->get<unsigned long long>()) : 0;
        } else if (it->is_number_integer()) {
          v = it->get<long long>();
          fits = v >= INT_MIN && v <= INT_MAX;
        }
        FUZZ_CHECK(prefs.HasKey(it.key()) == fits, it.key().c_str());
        if (fits) FUZZ_CHECK(prefs.GetInt(it.key(), -1) == v, it.key().c_str());
      }
    } else {
      // Reached by malformed text and also by valid JSON that is not an object, such as an array.
      FUZZ_CHECK(log.Contains(file), "a bad preference file is reported with its path");
    }
  }
  // Both files go, so the next input starts without leftovers from this one.
  std::remove(file.c_str());
  std::remove((file + ".bad").c_str());
  return 0;
}
