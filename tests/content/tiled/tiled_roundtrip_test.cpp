// Every map in content/maps must survive a round trip through the real Tiled editor
// (Debian's tiled, exporting offscreen), so level designers can open and save it there:
// tile layers, objects and properties come back as they were.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/files.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::vector<fs::path> MapFiles() {
  std::vector<fs::path> out;
  const fs::path root = fs::path(DICHROMA_SOURCE_DIR) / "content" / "maps";
  // The directory iterator throws on a missing folder; an empty list lets the test skip instead.
  if (!fs::exists(root)) return out;
  for (auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file() && e.path().extension() == ".tmj") out.push_back(e.path());
  return out;
}

// The shell's exit status is 0 when tiled is found on the PATH, so nothing has to be started to
// find out.
bool HaveTiled() { return std::system("command -v tiled >/dev/null 2>&1") == 0; }

json ReadJson(const fs::path& p) {
  // An unreadable file gives a null value and malformed JSON a discarded one, since exceptions are
  // turned off for parsing.
  auto text = eng::files::Read(p.string());
  return text ? json::parse(*text, nullptr, false) : json();
}

// Properties as name -> (type, value); Tiled may reorder them.
json Props(const json& holder) {
  // Keyed by name, so order does not count in the comparison. A missing list equals an empty one,
  // and a missing type counts as "string".
  json out = json::object();
  if (holder.contains("properties"))
    for (auto& p : holder["properties"]) out[p.value("name", "")] = {p.value("type", "string"), p["value"]};
  return out;
}

// Tiled 1.8 names an object's kind "type"; "class" came later and is dropped by it.
std::string Kind(const json& o) {
  // An empty class falls through to "type". A kind stored only as "class" is read here from the
  // source map but comes back empty from an export that dropped it, so the comparison fails.
  if (o.contains("class") && o["class"].is_string() && !o["class"].get<std::string>().empty()) return o["class"];
  return o.value("type", "");
}

// A tile as (tileset file or name, id within it): Tiled renumbers a map's first ids on
// save, so raw global ids may change while the tiles stay the same.
using TileRef = std::pair<std::string, long>;
// Turns one map's global ids into TileRefs. Each map needs its own instance, as the first ids
// belong to that file.
struct Numbering {
  std::vector<std::pair<long, std::string>> sets;  // first id, tileset
  explicit Numbering(const json& map) {
    for (auto& t : map.value("tilesets", json::array())) {
      // An external tileset is known by its file name alone, because the folder part is relative
      // to where the map is saved.
      std::string name =
          t.contains("source") ? fs::path(t["source"].get<std::string>()).filename().string() : t.value("name", "");
      sets.emplace_back(t.value("firstgid", 1L), name);
    }
  }
  TileRef Of(long gid) const {
    // The top four bits are flip and rotation flags, not part of the id. They are taken off for
    // the lookup and put back into the result, so a tile that lost its flip still compares as
    // different.
    const long flips = gid & 0xF0000000L;
    gid &= 0x0FFFFFFFL;
    if (gid == 0) return {"", 0};
    const std::pair<long, std::string>* best = nullptr;
    // The owner is the tileset with the highest first id not above gid, whatever the order of the
    // list. With first ids 1 and 101, gid 105 is id 4 of the second.
    for (auto& s : sets)
      if (s.first <= gid && (!best || s.first > best->first)) best = &s;
    return best ? TileRef{best->second, (gid - best->first) | flips} : TileRef{"?", gid};
  }
};

// Layers are paired by position, so a changed order is a failure. A failed ASSERT ends this call
// only; the caller goes on with its next layer or map.
void CompareLayers(const json& a, const json& b, const std::string& where, const Numbering& na, const Numbering& nb) {
  ASSERT_EQ(a.size(), b.size()) << where << ": layer count";
  for (size_t i = 0; i < a.size(); ++i) {
    const json& la = a[i];
    const json& lb = b[i];
    const std::string at = where + ": layer \"" + la.value("name", "") + "\"";
    EXPECT_EQ(la.value("name", ""), lb.value("name", "")) << at;
    EXPECT_EQ(la.value("type", ""), lb.value("type", "")) << at;
    EXPECT_EQ(Props(la), Props(lb)) << at << ": properties";
    // Absent fields are read as their defaults on both sides, so leaving out a default value is no
    // difference.
    EXPECT_EQ(la.value("visible", true), lb.value("visible", true)) << at;
    if (la.value("type", "") == "tilelayer") {
      ASSERT_TRUE(la.contains("data") && lb.contains("data")) << at << ": tile data";
      ASSERT_EQ(la["data"].size(), lb["data"].size()) << at << ": tile count";
      // ASSERT stops at the first wrong tile, which keeps a shifted layer from printing a message
      // for each cell.
      for (size_t t = 0; t < la["data"].size(); ++t)
        ASSERT_EQ(na.Of(la["data"][t].get<long>()), nb.Of(lb["data"][t].get<long>())) << at << ": tile " << t;
    } else if (la.value("type", "") == "objectgroup") {
      ASSERT_EQ(la["objects"].size(), lb["objects"].size()) << at << ": object count";
      for (size_t o = 0; o < la["objects"].size(); ++o) {
        const json& oa = la["objects"][o];
        const json& ob = lb["objects"][o];
        const std::string ot = at + ": object " + std::to_string(oa.value("id", 0));
        EXPECT_EQ(oa.value("name", ""), ob.value("name", "")) << ot;
        EXPECT_EQ(Kind(oa), Kind(ob)) << ot << ": kind (use \"type\", Tiled 1.8 drops \"class\")";
        for (const char* k : {"x", "y", "width", "height", "rotation"})
          EXPECT_DOUBLE_EQ(oa.value(k, 0.0), ob.value(k, 0.0)) << ot << ": " << k;
        EXPECT_EQ(oa.value("point", false), ob.value("point", false)) << ot;
        EXPECT_EQ(Props(oa), Props(ob)) << ot << ": properties";
      }
    } else if (la.value("type", "") == "group") {
      // Passing the path so far as `where` makes a nested failure name its enclosing groups.
      CompareLayers(la["layers"], lb["layers"], at, na, nb);
    }
  }
}

TEST(TiledRoundTrip, EveryMapComesBackUnchanged) {
  const auto maps = MapFiles();
  if (maps.empty()) GTEST_SKIP() << "no maps under content/maps yet";
  ASSERT_TRUE(HaveTiled()) << "Debian's tiled is needed (tools/setup.sh installs it)";
  // mkdtemp writes the unique name over the X's in place, so the string must be mutable and is
  // turned into a path only afterwards.
  std::string t = (fs::temp_directory_path() / "tiled-rt-XXXXXX").string();
  ASSERT_NE(mkdtemp(t.data()), nullptr);
  const fs::path out = t;
  for (auto& m : maps) {
    // Only the file name is kept, so maps of the same name in different folders share this path.
    // That works because each export is compared before the next is made.
    const fs::path exported = out / m.filename();
    const std::string cmd = "QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=" + out.string() + " tiled --export-map json '" +
                            m.string() + "' '" + exported.string() + "' >/dev/null 2>&1";
    const int rc = std::system(cmd.c_str());
    // system() returns a wait status, which has to be decoded before it can be compared with an
    // exit code.
    ASSERT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << m << ": tiled could not export it";
    const json a = ReadJson(m), b = ReadJson(exported);
    ASSERT_FALSE(a.is_discarded() || b.is_discarded()) << m;
    EXPECT_EQ(a.value("width", 0), b.value("width", 0)) << m;
    EXPECT_EQ(a.value("height", 0), b.value("height", 0)) << m;
    EXPECT_EQ(a.value("tilewidth", 0), b.value("tilewidth", 0)) << m;
    EXPECT_EQ(Props(a), Props(b)) << m << ": map properties";
    CompareLayers(a["layers"], b["layers"], m.filename().string(), Numbering(a), Numbering(b));
  }
  // Reached when no ASSERT in this body has failed; otherwise the folder stays behind with the
  // exports made so far.
  fs::remove_all(out);
}

}  // namespace
