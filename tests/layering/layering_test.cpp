// The engine's layers read from the include lines of the source tree: modules never
// include each other round in a circle, each folder keeps out of what lies above it, and
// the whole JSON library stays in the files that parse or build JSON (a header that
// includes it makes every includer compile 130,000 more lines).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Include {
  std::string target;  // as written: "engine/core/math.hpp" or <SDL_render.h>'s "SDL_render.h"
  bool angle = false;
  int line = 0;
};

// Source files under root/dir (paths relative to root, '/' separated), sorted.
std::vector<std::string> Sources(const fs::path& root, const std::string& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(root / dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string ext = it->path().extension().string();
    if (it->is_regular_file() && (ext == ".hpp" || ext == ".cpp"))
      out.push_back(fs::relative(it->path(), root).generic_string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<Include> IncludesOf(const fs::path& file) {
  static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::vector<Include> out;
  std::ifstream in(file);
  std::string text;
  int n = 0;
  while (std::getline(in, text)) {
    ++n;
    std::smatch m;
    if (std::regex_search(text, m, kInclude)) out.push_back({m[2].str(), m[1].str() == "<", n});
  }
  return out;
}

bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }
bool IsHeader(const std::string& path) { return path.size() > 4 && path.compare(path.size() - 4, 4, ".hpp") == 0; }

// engine/<module>/... -> module ("" for the umbrella engine/engine.*)
std::string ModuleOf(const std::string& path) {
  if (!StartsWith(path, "engine/")) return "";
  const auto slash = path.find('/', 7);
  return slash == std::string::npos ? "" : path.substr(7, slash - 7);
}

class Layering : public ::testing::Test {
 protected:
  const fs::path root{DICHROMA_SOURCE_DIR};
};

TEST_F(Layering, EngineModulesNeverIncludeEachOtherInACircle) {
  // module -> module it includes -> the first include line that says so
  std::map<std::string, std::map<std::string, std::string>> edges;
  const auto files = Sources(root, "engine");
  ASSERT_GT(files.size(), 50u) << "the engine's sources were not found under " << root;
  for (const auto& f : files) {
    const std::string from = ModuleOf(f);
    if (from.empty()) continue;
    for (const auto& inc : IncludesOf(root / f)) {
      const std::string to = inc.angle ? "" : ModuleOf(inc.target);
      if (!to.empty() && to != from && !edges[from].count(to))
        edges[from][to] = f + ":" + std::to_string(inc.line) + " includes " + inc.target;
    }
  }
  // depth-first search; a module met again on the current path closes a circle
  std::vector<std::string> path;
  std::set<std::string> done;
  std::string circle;
  std::function<void(const std::string&)> visit = [&](const std::string& m) {
    if (!circle.empty() || done.count(m)) return;
    if (auto at = std::find(path.begin(), path.end(), m); at != path.end()) {
      for (auto it = at; it != path.end(); ++it) {
        const std::string& next = (it + 1 == path.end()) ? m : *(it + 1);
        circle += *it + " -> " + next + " (" + edges[*it][next] + ")\n";
      }
      return;
    }
    path.push_back(m);
    for (const auto& [to, why] : edges[m]) visit(to);
    path.pop_back();
    done.insert(m);
  };
  for (const auto& [m, _] : edges) visit(m);
  EXPECT_EQ(circle, "") << "engine modules include each other in a circle:\n" << circle;
  // the two that once did: input sits below core (the runtime owns and feeds the input)
  EXPECT_FALSE(edges["input"].count("core")) << edges["input"]["core"];
}

TEST_F(Layering, EachFolderKeepsOutOfWhatLiesAboveIt) {
  struct Rule {
    std::string scope;      // a folder ("engine/input/") or one file
    bool headersOnly;       // the rule binds the scope's headers only
    std::string forbidden;  // include target prefix
    std::string allowed;    // a prefix exempt from `forbidden` ("" none)
    const char* why;
  };
  const std::vector<Rule> rules = {
      {"engine/", false, "game/", "", "the engine never includes the game"},
      {"engine/base/", false, "engine/", "engine/base/", "the value types sit below every module"},
      {"engine/input/", false, "engine/core/", "", "input sits below core: the runtime owns and feeds it"},
      {"engine/core/", true, "engine/input/", "", "core's headers forward-declare Input; only runtime.cpp feeds it"},
      {"engine/core/system.hpp", false, "SDL_render.h", "", "a system names SDL_Renderer by a declaration"},
      {"engine/platform/", false, "engine/engine.hpp", "", "the platform links below the umbrella"},
      {"engine/physics/", false, "engine/render/camera.hpp", "",
       "the physics overlay maps through the draw pass's world view, not the camera"},
  };
  std::vector<std::string> files = Sources(root, "engine");
  ASSERT_FALSE(files.empty());
  for (const auto& rule : rules) {
    int inScope = 0;
    for (const auto& f : files) {
      if (!StartsWith(f, rule.scope) || (rule.headersOnly && !IsHeader(f))) continue;
      ++inScope;
      for (const auto& inc : IncludesOf(root / f))
        if (StartsWith(inc.target, rule.forbidden) && (rule.allowed.empty() || !StartsWith(inc.target, rule.allowed)))
          ADD_FAILURE() << f << ":" << inc.line << " includes " << inc.target << ": " << rule.why;
    }
    EXPECT_GT(inScope, 0) << rule.scope << " holds no source file: the rule checks nothing";
  }
}

TEST_F(Layering, OnlyTheNamedHeadersCarryTheWholeJsonLibrary) {
  // Headers that need JSON values whole (fields held by value, templates that read
  // them), each included only by .cpp files that parse or build JSON. Every other header
  // takes <nlohmann/json_fwd.hpp>.
  const std::set<std::string> allowed = {
      "engine/assets/json_asset.hpp",    "engine/assets/scene_file_loader.hpp", "engine/assets/tiled_importer.hpp",
      "engine/core/object_template.hpp", "engine/core/registry_fields.hpp",     "engine/timeline/timeline_registry.hpp",
      "game/core/record_traits.hpp",
  };
  std::map<std::string, std::vector<Include>> headers;
  for (const std::string dir : {"engine", "game"})
    for (const auto& f : Sources(root, dir))
      if (IsHeader(f)) headers[f] = IncludesOf(root / f);
  ASSERT_GT(headers.size(), 100u);
  // a header carries JSON when it includes the library or a header that carries it
  std::map<std::string, std::string> carries;  // header -> the include line that brings JSON
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& [h, incs] : headers) {
      if (carries.count(h)) continue;
      for (const auto& inc : incs)
        if ((inc.angle && inc.target == "nlohmann/json.hpp") || (!inc.angle && carries.count(inc.target))) {
          carries[h] = h + ":" + std::to_string(inc.line) + " includes " + inc.target;
          grew = true;
          break;
        }
    }
  }
  for (const auto& [h, why] : carries)
    EXPECT_TRUE(allowed.count(h)) << why << ": headers take <nlohmann/json_fwd.hpp>; the whole library goes "
                                  << "into the .cpp that parses (or one of the named JSON headers)";
  for (const auto& h : allowed) EXPECT_TRUE(headers.count(h)) << h << " is gone: drop it from the list";
}

}  // namespace
