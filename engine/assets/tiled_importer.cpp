/*
 * Turns the JSON of an orthogonal Tiled map into one ObjectTemplate tree, changing pixels with y
 * down into world units with y up. Import calls ImportMap, which reads the map's numbers and
 * properties, then the tilesets, then the layers; TileLayer and MapObject add children to the
 * root. They share a Ctx with the scale, tilesets, error and output. An object whose kind is not a
 * component class becomes a placeholder plus a TiledPlacement, and EmbedTemplates must run
 * afterwards to replace it with a copy of the template. Custom properties become component fields
 * through ApplyProps.
 */
#include "engine/assets/tiled_importer.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "engine/assets/template_reader.hpp"
#include "engine/assets/template_validator.hpp"
#include "engine/core/files.hpp"
#include "engine/core/json_text.hpp"
#include "engine/core/registry.hpp"

namespace eng {

using nlohmann::json;

// One shared instance, handed out by reference, so a change made through it is seen by later
// imports that start from a copy of it.
TiledImportOptions& TiledImportOptions::Defaults() {
  static TiledImportOptions d;
  return d;
}

namespace {

struct Tileset {
  uint32_t firstgid = 1;
  std::string name;
  json properties = json::array();
  std::string pointer;
};

// A custom property as ReadProps leaves it; `pointer` says where it stood in the file, for
// messages made long after reading.
struct Prop {
  std::string name;
  json value;
  std::string pointer;
};

// State of one import. The first three members are references, so it must not outlive the
// arguments of the call that made it.
struct Ctx {
  const std::string& file;
  const TiledImportOptions& opts;
  TiledMap& out;
  std::vector<Tileset> tilesets;
  float tw = 1, th = 1, ppu = 1;
  float originPy = 0;  // Tiled pixel y that becomes world y 0 (the map's bottom edge)
  std::string err;
  // Grid cells of the tile layers read so far: the whole map gets one layer's limit, else
  // a few hundred bytes of empty chunks far apart would claim gigabytes.
  long long cells = 0;
  // Returns false so that callers can record the error and leave in one statement. The message
  // stays in `err` here until ImportMap copies it out.
  bool Fail(const std::string& pointer, const std::string& why) {
    err = file + ": " + pointer + ": " + why;
    return false;
  }
  void Warn(const std::string& pointer, const std::string& why) {
    out.warnings.push_back(file + ": " + pointer + ": " + why);
  }
};

std::string Key(const std::string& base, const std::string& k) { return base + "/" + TemplateReader::EscapePointer(k); }

// An absent key gives the fallback and succeeds; a value of another type, or one
// ContentNumberProblem objects to, gives false. The caller words the error.
bool GetNumber(const json& j, const char* key, double& out, double fallback) {
  auto it = j.find(key);
  if (it == j.end()) {
    out = fallback;
    return true;
  }
  if (!it->is_number()) return false;
  out = it->get<double>();
  return ContentNumberProblem(out).empty();
}

// Optional members of one type: absent keeps `out`; present with another type fails with
// the member's pointer (nlohmann's value() would throw with no hint of where).
bool OptString(Ctx& c, const json& j, const char* key, const std::string& pointer, std::string& out) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  if (!it->is_string()) return c.Fail(Key(pointer, key), std::string("expected a string, got ") + it->type_name());
  out = it->get<std::string>();
  return true;
}
bool OptBool(Ctx& c, const json& j, const char* key, const std::string& pointer, bool& out) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  if (!it->is_boolean())
    return c.Fail(Key(pointer, key), std::string("expected true or false, got ") + it->type_name());
  out = it->get<bool>();
  return true;
}

// Members Tiled writes (1.8 to 1.11); anything else is most likely a hand edit gone wrong.
// Said as a warning: a newer Tiled may add members this importer can do without.
constexpr const char* kMapMembers[] = {
    "backgroundcolor", "class",      "compressionlevel", "editorsettings", "height",       "hexsidelength",
    "infinite",        "layers",     "nextlayerid",      "nextobjectid",   "orientation",  "parallaxoriginx",
    "parallaxoriginy", "properties", "renderorder",      "staggeraxis",    "staggerindex", "tiledversion",
    "tileheight",      "tilesets",   "tilewidth",        "type",           "version",      "width"};
constexpr const char* kTilesetMembers[] = {"backgroundcolor",  "class",        "columns",    "fillmode",
                                           "firstgid",         "grid",         "image",      "imageheight",
                                           "imagewidth",       "margin",       "name",       "objectalignment",
                                           "properties",       "source",       "spacing",    "terrains",
                                           "tilecount",        "tiledversion", "tileheight", "tileoffset",
                                           "tilerendersize",   "tiles",        "tilewidth",  "transformations",
                                           "transparentcolor", "type",         "version",    "wangsets"};

template <size_t N>
void WarnUnknown(const json& j, const char* const (&known)[N], const std::function<void(const std::string&)>& warn) {
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool ok = false;
    for (const char* k : known) ok = ok || it.key() == k;
    if (!ok) warn(it.key());
  }
}

// Gives [r, g, b, a] in 0..1. The alpha pair stands first in the long form but last in the result:
// "#80FF0000" becomes about [1, 0, 0, 0.5]. An empty string is an unset colour and gives null,
// which callers have to handle. `out` is untouched on failure.
bool ParseHexColor(const std::string& s, json& out) {
  // Tiled writes "#AARRGGBB", or "#RRGGBB" when opaque.
  if (s.empty()) {
    out = nullptr;
    return true;
  }
  if (s[0] != '#' || (s.size() != 7 && s.size() != 9)) return false;
  auto hex = [&](size_t i, float& v) {
    unsigned x = 0;
    for (size_t k = i; k < i + 2; ++k) {
      char c = s[k];
      x *= 16;
      if (c >= '0' && c <= '9') x += unsigned(c - '0');
      else if (c >= 'a' && c <= 'f') x += unsigned(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') x += unsigned(c - 'A' + 10);
      else return false;
    }
    v = float(x) / 255.0f;
    return true;
  };
  float a = 1, r, g, b;
  size_t p = 1;
  if (s.size() == 9) {
    if (!hex(1, a)) return false;
    p = 3;
  }
  if (!hex(p, r) || !hex(p + 2, g) || !hex(p + 4, b)) return false;
  out = json::array({r, g, b, a});
  return true;
}

// Objects take their id from here and object properties their ref, so both sides match: 7 gives
// "tiled:7" in either place.
std::string RefId(long long id) { return "tiled:" + std::to_string(id); }

// Custom properties as field values (FORMAT.md, "Properties").
bool ReadProps(Ctx& c, const json& owner, const std::string& pointer, std::vector<Prop>& out) {
  auto it = owner.find("properties");
  if (it == owner.end()) return true;
  const std::string base = pointer + "/properties";
  if (it->is_object()) {  // Tiled before 1.2: a plain name -> value map
    for (auto p = it->begin(); p != it->end(); ++p) out.push_back({p.key(), *p, Key(base, p.key())});
    return true;
  }
  if (!it->is_array()) return c.Fail(base, "expected an array of properties");
  for (size_t i = 0; i < it->size(); ++i) {
    const json& p = (*it)[i];
    const std::string pp = base + "/" + std::to_string(i);
    if (!p.is_object() || !p.contains("name") || !p["name"].is_string() || !p.contains("value"))
      return c.Fail(pp, "expected a property with a name and a value");
    std::string type = "string";
    if (!OptString(c, p, "type", pp, type)) return false;
    const json& v = p["value"];
    // Starts as the raw value; colours and object ids are the two types rewritten below. A type
    // not listed there passes through as it is.
    json value = v;
    if (type == "int") {
      if (!v.is_number_integer()) return c.Fail(pp + "/value", "expected an integer");
    } else if (type == "float") {
      if (!v.is_number()) return c.Fail(pp + "/value", "expected a number");
      if (const std::string why = ContentNumberProblem(v.get<double>()); !why.empty())
        return c.Fail(pp + "/value", why);
    } else if (type == "bool") {
      if (!v.is_boolean()) return c.Fail(pp + "/value", "expected true or false");
    } else if (type == "color") {
      if (!v.is_string() || !ParseHexColor(v.get<std::string>(), value))
        return c.Fail(pp + "/value", "expected a colour \"#AARRGGBB\"");
      if (value.is_null()) continue;  // unset colour
    } else if (type == "object") {
      if (!v.is_number_integer()) return c.Fail(pp + "/value", "expected an object id");
      // Tiled writes 0 for "no object", so it becomes null rather than a ref to "tiled:0".
      value = v.get<long long>() == 0 ? json(nullptr) : json{{"ref", RefId(v.get<long long>())}};
    } else if (type == "string" || type == "file") {
      if (!v.is_string()) return c.Fail(pp + "/value", "expected a string");
    }
    out.push_back({p["name"].get<std::string>(), value, pp});
  }
  return true;
}

// Removes the first property of that name, so ApplyProps will not offer it to a component or warn
// about it. It is copied into `holder` because erase would leave a pointer into the vector aimed
// at something else; the result is valid until `holder` is reused.
const Prop* TakeProp(std::vector<Prop>& props, const std::string& name, Prop& holder) {
  for (auto it = props.begin(); it != props.end(); ++it)
    if (it->name == name) {
      holder = *it;
      props.erase(it);
      return &holder;
    }
  return nullptr;
}

const TypeInfo* FindComponentType(const std::string& name) {
  const TypeInfo* t = TypeRegistry::Get().Find(name);
  return (t && t->isComponent && t->createComponent) ? t : nullptr;
}

// One component per class: a second request returns the one already there, so "components": "A, A"
// adds one. The pointer is good until something is next added to o.components, which may move the
// elements.
ComponentTemplate* AddComponent(ObjectTemplate& o, const TypeInfo* t, const std::string& pointer) {
  for (auto& ct : o.components)
    if (ct.type == t) return &ct;
  ComponentTemplate ct;
  ct.type = t;
  ct.pointer = pointer;
  o.components.push_back(std::move(ct));
  return &o.components.back();
}

// "components": "A, B" adds those classes.
bool AddListed(Ctx& c, ObjectTemplate& o, std::vector<Prop>& props) {
  Prop holder;
  const Prop* p = TakeProp(props, "components", holder);
  if (!p) return true;
  if (!p->value.is_string()) return c.Fail(p->pointer, "expected a comma-separated list of component classes");
  const std::string list = p->value.get<std::string>();
  size_t start = 0;
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    std::string name = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    // For a blank name find_first_not_of gives npos, so erase empties the string; in the next line
    // npos + 1 wraps to 0, which is harmless on it. Empty entries, as in "A,,B", are then skipped.
    name.erase(0, name.find_first_not_of(" \t"));
    name.erase(name.find_last_not_of(" \t") + 1);
    if (!name.empty()) {
      const TypeInfo* t = FindComponentType(name);
      if (!t) return c.Fail(p->pointer + "/value", "unknown component class \"" + name + "\"");
      AddComponent(o, t, p->pointer);
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return true;
}

// Property -> field: "Class.field" targets one component, a plain name the first
// component of the object that has such a field.
void ApplyProps(Ctx& c, std::vector<ComponentTemplate>& comps, const std::vector<Prop>& props) {
  // Splits at the first dot: "Health.max" sets `max` on Health alone. One property sets one field,
  // and a later property for the same field replaces the value. Values are stored unchecked, since
  // the validator tests them against the field.
  for (auto& p : props) {
    std::string cls, field = p.name;
    if (auto dot = p.name.find('.'); dot != std::string::npos) {
      cls = p.name.substr(0, dot);
      field = p.name.substr(dot + 1);
    }
    bool done = false;
    for (auto& ct : comps) {
      if (!cls.empty() && ct.type->name != cls) continue;
      if (ct.type->FindField(field)) {
        ct.fields[field] = p.value;
        done = true;
        break;
      }
    }
    if (!done) c.Warn(p.pointer, "property \"" + p.name + "\" matches no field of the object's components");
  }
}

const FieldInfo* FieldOf(const ComponentTemplate& ct, const char* name) { return ct.type->FindField(name); }

// Collects 6 bits per character and takes a byte off whenever 8 are ready. "AQ==" gives 0 and 16,
// 12 bits together, so the byte is 16 >> 4 = 1 and the 4 spare bits are dropped. Bits shifted out
// at the top of `buf` belong to bytes already stored.
bool DecodeBase64(const std::string& in, std::vector<uint8_t>& out) {
  auto val = [](char ch) -> int {
    if (ch >= 'A' && ch <= 'Z') return ch - 'A';
    if (ch >= 'a' && ch <= 'z') return ch - 'a' + 26;
    if (ch >= '0' && ch <= '9') return ch - '0' + 52;
    if (ch == '+') return 62;
    if (ch == '/') return 63;
    return -1;
  };
  unsigned buf = 0;
  int bits = 0;
  for (char ch : in) {
    if (ch == '=') break;
    if (ch == '\n' || ch == '\r' || ch == ' ') continue;
    int v = val(ch);
    if (v < 0) return false;
    buf = (buf << 6) | unsigned(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(uint8_t((buf >> bits) & 0xFF));
    }
  }
  return true;
}

// Tile ids of one data block, as stored (flip flags included).
bool ReadData(Ctx& c, const json& owner, const std::string& pointer, size_t count, std::vector<uint32_t>& out) {
  // Accepts an array of ids or base64 text, and in the end insists on exactly `count` ids, because
  // TileLayer indexes the result by width and height without further checks.
  auto d = owner.find("data");
  const std::string dp = pointer + "/data";
  if (d == owner.end()) return c.Fail(pointer, "tile layer without data");
  out.clear();
  if (d->is_array()) {
    for (size_t i = 0; i < d->size(); ++i) {
      const json& v = (*d)[i];
      if (!v.is_number_unsigned() && !(v.is_number_integer() && v.get<long long>() >= 0))
        return c.Fail(dp + "/" + std::to_string(i), "expected a tile id");
      const unsigned long long raw = v.get<unsigned long long>();
      if (raw > 0xFFFFFFFFull) return c.Fail(dp + "/" + std::to_string(i), "tile id out of range");
      out.push_back(uint32_t(raw));
    }
  } else if (d->is_string()) {
    // The default "csv" makes string data without a stated encoding fail the check below.
    std::string enc = "csv", comp;
    if (!OptString(c, owner, "encoding", pointer, enc) || !OptString(c, owner, "compression", pointer, comp))
      return false;
    if (enc != "base64") return c.Fail(pointer + "/encoding", "expected \"base64\" for string data");
    if (!comp.empty())
      return c.Fail(pointer + "/compression",
                    "compressed tile data (" + comp + ") is not supported; save as CSV or uncompressed base64");
    std::vector<uint8_t> bytes;
    if (!DecodeBase64(d->get<std::string>(), bytes) || bytes.size() % 4) return c.Fail(dp, "bad base64 tile data");
    // Four bytes per id, lowest first: 5, 0, 0, 128 gives 0x80000005, which is 5 with the top bit
    // set.
    for (size_t i = 0; i + 3 < bytes.size(); i += 4) {
      uint32_t v = uint32_t(bytes[i]) | uint32_t(bytes[i + 1]) << 8 | uint32_t(bytes[i + 2]) << 16 |
                   uint32_t(bytes[i + 3]) << 24;
      out.push_back(v);
    }
  } else {
    return c.Fail(dp, "expected an array of tile ids or base64 text");
  }
  if (out.size() != count)
    return c.Fail(dp, "expected " + std::to_string(count) + " tile ids, got " + std::to_string(out.size()));
  return true;
}

// Finds the tileset with the highest firstgid not above `gid`, whatever order the list is in: with
// firstgids 1 and 101, gid 100 belongs to the first and 101 to the second. Gives nullptr when gid
// lies below them all.
const Tileset* TilesetOf(const Ctx& c, uint32_t gid) {
  const Tileset* best = nullptr;
  for (auto& t : c.tilesets)
    if (t.firstgid <= gid && (!best || t.firstgid > best->firstgid)) best = &t;
  return best;
}

// Leaves `out` alone when it fails, so a caller may set a default and ignore the result.
bool GetInt(const json& j, const char* key, long long& out) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_number_integer()) return false;
  out = it->get<long long>();
  return true;
}

// Adds one child holding the layer's tiles, collider and extra components. `offX` and `offY`
// already include this layer's own offset, but `visible` is the parents' flag; the layer's own is
// read here.
bool TileLayer(Ctx& c, const json& L, const std::string& pointer, float offX, float offY, bool visible) {
  // Gather cells (x, y in tiles, y down) into one dense grid over their bounds.
  struct Block {
    long long x, y, w, h;
    std::vector<uint32_t> ids;
  };
  // Checked one by one before any product or sum, so the bounds below cannot overflow:
  // W, H < 2^30 and W * H < 2^60.
  constexpr long long kMaxCells = 1 << 24, kMaxCoord = 1 << 28;
  // The order of the tests matters: width and height are bounded before they are multiplied, so
  // the product is at most 2^48.
  auto InRange = [&](const Block& b) {
    return b.w >= 0 && b.h >= 0 && b.w <= kMaxCells && b.h <= kMaxCells && b.w * b.h <= kMaxCells &&
           b.x >= -kMaxCoord && b.x <= kMaxCoord && b.y >= -kMaxCoord && b.y <= kMaxCoord;
  };
  const std::string rangeWhy = "expected a width and height of at most " + std::to_string(kMaxCells) +
                               " tiles, at x and y within +-" + std::to_string(kMaxCoord);
  std::vector<Block> blocks;
  auto ch = L.find("chunks");
  if (ch != L.end()) {
    if (!ch->is_array()) return c.Fail(pointer + "/chunks", "expected an array of chunks");
    for (size_t i = 0; i < ch->size(); ++i) {
      const json& k = (*ch)[i];
      const std::string kp = pointer + "/chunks/" + std::to_string(i);
      Block b;
      if (!k.is_object() || !GetInt(k, "x", b.x) || !GetInt(k, "y", b.y) || !GetInt(k, "width", b.w) ||
          !GetInt(k, "height", b.h))
        return c.Fail(kp, "expected a chunk with x, y, width and height");
      if (!InRange(b)) return c.Fail(kp, rangeWhy);
      // Encoding and compression stand on the layer, not on its chunks, so they are copied in for
      // ReadData to find beside the data.
      json wrapped = k;
      std::string enc = "csv";
      if (!OptString(c, L, "encoding", pointer, enc)) return false;
      wrapped["encoding"] = enc;
      if (L.contains("compression")) wrapped["compression"] = L["compression"];
      if (!ReadData(c, wrapped, kp, size_t(b.w * b.h), b.ids)) return false;
      blocks.push_back(std::move(b));
    }
  } else {
    Block b{0, 0, 0, 0, {}};
    if (!GetInt(L, "width", b.w) || !GetInt(L, "height", b.h))
      return c.Fail(pointer, "expected a tile layer with width and height");
    // Optional, so the results are ignored and an absent value stays 0.
    GetInt(L, "x", b.x);
    GetInt(L, "y", b.y);
    if (!InRange(b)) return c.Fail(pointer, rangeWhy);
    if (!ReadData(c, L, pointer, size_t(b.w * b.h), b.ids)) return false;
    blocks.push_back(std::move(b));
  }
  // Smallest rectangle round the blocks, with the max edges exclusive. Chunks 16 wide at x = -16
  // and x = 0 give minX = -16, maxX = 16 and W = 32.
  long long minX = LLONG_MAX, minY = LLONG_MAX, maxX = LLONG_MIN, maxY = LLONG_MIN;
  for (auto& b : blocks) {
    minX = std::min(minX, b.x);
    minY = std::min(minY, b.y);
    maxX = std::max(maxX, b.x + b.w);
    maxY = std::max(maxY, b.y + b.h);
  }
  // An empty chunk list would leave the extreme start values, and subtracting those overflows.
  if (blocks.empty()) minX = minY = maxX = maxY = 0;
  const long long W = maxX - minX, H = maxY - minY;
  if (W * H > kMaxCells) return c.Fail(pointer, "tile layer too large");
  // Added after the layer's own limit has passed and checked before the grid is allocated, so
  // memory is claimed just for accepted sizes.
  c.cells += W * H;
  if (c.cells > kMaxCells)
    return c.Fail(pointer, "the map's tile layers hold more than " + std::to_string(kMaxCells) + " cells in all");
  std::vector<uint32_t> grid(size_t(W * H), 0);
  std::vector<const Tileset*> used;
  for (auto& b : blocks)
    for (long long y = 0; y < b.h; ++y)
      for (long long x = 0; x < b.w; ++x) {
        const uint32_t raw = b.ids[size_t(y * b.w + x)];
        // The flags are removed to look up the tileset; what is left as 0 means no tile and leaves
        // the cell empty.
        const uint32_t gid = raw & ~TiledImporter::kFlipMask;
        if (!gid) continue;
        const Tileset* ts = TilesetOf(c, gid);
        if (!ts) return c.Fail(pointer, "tile id " + std::to_string(gid) + " belongs to no tileset");
        if (std::find(used.begin(), used.end(), ts) == used.end()) used.push_back(ts);
        // Rows top first, as Tiled writes them; the object sits at the bottom-left corner.
        const long long gx = b.x + x - minX, gy = b.y + y - minY;
        // Rows follow one another in the grid: with minX = -16, minY = 0 and W = 32, tile (3, 2)
        // lands at gx = 19, gy = 2, index 2 * 32 + 19 = 83.
        grid[size_t(gy * W + gx)] = c.opts.keepFlipFlags ? raw : gid;
      }

  ObjectTemplate o;
  o.name = "Tiles";
  bool shown = true;
  if (!OptString(c, L, "name", pointer, o.name) || !OptBool(c, L, "visible", pointer, shown)) return false;
  o.pointer = pointer;
  o.active = visible && shown;
  // Lower-left corner of the grid in world units. On a map 10 rows high with 16-pixel tiles and 16
  // pixels per unit, originPy is 160; a layer reaching down to row 10 gets y = 0, and an offset of
  // 16 pixels down gives y = -1.
  o.position = {(float(minX) * c.tw + offX) / c.ppu, (c.originPy - (float(maxY) * c.th + offY)) / c.ppu, 0};
  std::vector<Prop> props;
  if (!ReadProps(c, L, pointer, props)) return false;

  const TypeInfo* layerType = nullptr;
  for (auto& n : c.opts.tileLayerTypes)
    if ((layerType = FindComponentType(n))) break;
  if (layerType) {
    ComponentTemplate* ct = AddComponent(o, layerType, pointer);
    // Writes just the fields the class has, because the validator refuses a component with an
    // unknown field. Tile layer classes may therefore differ in what they take.
    auto set = [&](const char* name, json v) {
      if (FieldOf(*ct, name)) ct->fields[name] = std::move(v);
    };
    set("width", W);
    set("height", H);
    set("tiles", grid);
    if (const FieldInfo* f = FieldOf(*ct, "cellSize"))
      ct->fields["cellSize"] =
          f->typeName == std::string("Vec2") ? json::array({c.tw / c.ppu, c.th / c.ppu}) : json(c.th / c.ppu);
    // Tilesets are catalogue assets named by the Tiled tileset's property "address".
    std::sort(used.begin(), used.end(), [](auto* a, auto* b) { return a->firstgid < b->firstgid; });
    // Kept in step: entry i of one belongs to entry i of the other, lowest firstgid first after
    // the sort. A tileset without an address is left out of both.
    json addresses = json::array();
    json firsts = json::array();
    for (const Tileset* ts : used) {
      std::string address;
      for (auto& p : ts->properties)
        if (p.is_object() && p.contains("name") && p["name"] == "address" && p.contains("value") &&
            p["value"].is_string())
          address = p["value"].get<std::string>();
      if (!address.empty()) {
        addresses.push_back(address);
        firsts.push_back(ts->firstgid);
      } else {
        c.Warn(ts->pointer, "tileset \"" + ts->name + "\" has no \"address\" property naming its catalogue asset");
      }
    }
    if (FieldOf(*ct, "tilesets")) ct->fields["tilesets"] = addresses;
    else if (FieldOf(*ct, "tileset") && !addresses.empty()) ct->fields["tileset"] = addresses[0];
    // the map's own numbering of its tilesets, which Tiled may change on save
    set("firstgids", firsts);
    if (!used.empty()) set("firstgid", used[0]->firstgid);
    double opacity = 1;
    GetNumber(L, "opacity", opacity, 1);
    json tint = json::array({1.0f, 1.0f, 1.0f, 1.0f});
    // The colour is written when the opacity is not 1 or a valid tint is given; otherwise the
    // component keeps its own.
    bool tinted = opacity != 1;
    if (L.contains("tintcolor") && L["tintcolor"].is_string() &&
        ParseHexColor(L["tintcolor"].get<std::string>(), tint) && !tint.is_null())
      tinted = true;
    // An empty tint string was parsed to null; white is put back so that the alpha below can be
    // multiplied.
    if (tint.is_null()) tint = json::array({1.0f, 1.0f, 1.0f, 1.0f});
    if (tinted && FieldOf(*ct, "color")) {
      // Opacity scales the tint's own alpha: "#80FF0000" at opacity 0.5 ends near 0.25.
      tint[3] = tint[3].get<float>() * float(opacity);
      ct->fields["color"] = tint;
    }
  } else {
    c.Warn(pointer, "no tile layer component class is registered; layer \"" + o.name + "\" gets no tiles");
  }
  Prop holder;
  const Prop* coll = TakeProp(props, "collider", holder);
  if (coll && !coll->value.is_boolean()) return c.Fail(coll->pointer, "expected true or false");
  // No property means the layer collides; "collider": false is the way to opt out.
  if (!coll || coll->value.get<bool>()) {
    const TypeInfo* collType = nullptr;
    for (auto& n : c.opts.tileColliderTypes)
      if ((collType = FindComponentType(n))) break;
    if (collType) AddComponent(o, collType, pointer);
    else c.Warn(pointer, "no tile collider component class is registered; layer \"" + o.name + "\" does not collide");
  }
  // Here "color" is a name looked up in the options, not a field value, so it is taken out before
  // ApplyProps. A property of Tiled's colour type arrives as an array and is refused. `holder` is
  // reused, so `coll` must not be read from here on.
  if (const Prop* col = TakeProp(props, "color", holder)) {
    if (!col->value.is_string())
      return c.Fail(col->pointer, "expected a colour name such as \"red\", \"blue\" or \"none\"");
    const std::string name = col->value.get<std::string>();
    auto it = c.opts.colorComponents.find(name);
    if (it != c.opts.colorComponents.end()) {
      for (auto& cls : it->second) {
        const TypeInfo* t = FindComponentType(cls);
        if (!t)
          return c.Fail(col->pointer, "component class \"" + cls + "\" for colour \"" + name + "\" is not registered");
        AddComponent(o, t, col->pointer);
      }
    } else if (name != "none" && !name.empty()) {
      c.Warn(col->pointer, "no components are set up for colour \"" + name + "\"");
    }
  }
  if (!AddListed(c, o, props)) return false;
  ApplyProps(c, o.components, props);
  c.out.root.children.push_back(std::move(o));
  return true;
}

// Adds one child: with a component when the kind names a class, as a placeholder for
// EmbedTemplates when it names something else, or without either when it has no kind.
bool MapObject(Ctx& c, const json& J, const std::string& pointer, float offX, float offY, bool visible) {
  if (!J.is_object()) return c.Fail(pointer, "expected an object");
  if (J.contains("template"))
    return c.Fail(pointer + "/template", "Tiled object templates (.tx) are not supported; use the kind instead");
  ObjectTemplate o;
  o.pointer = pointer;
  long long id = 0;
  if (GetInt(J, "id", id)) o.id = RefId(id);
  // Tiled 1.9 renamed "type" to "class".
  std::string kind;
  std::string kindPtr = pointer + "/type";
  // A non-empty "class" wins; an empty one falls back to "type".
  if (J.contains("class") && J["class"].is_string() && !J["class"].get<std::string>().empty()) {
    kind = J["class"].get<std::string>();
    kindPtr = pointer + "/class";
  } else if (J.contains("type") && J["type"].is_string()) {
    kind = J["type"].get<std::string>();
  }
  std::string name;
  bool shown = true, point = false;
  if (!OptString(c, J, "name", pointer, name) || !OptBool(c, J, "visible", pointer, shown) ||
      !OptBool(c, J, "point", pointer, point))
    return false;
  o.name = !name.empty() ? name : !kind.empty() ? kind : "Object";
  o.active = visible && shown;
  double x, y, w, h, rot;
  if (!GetNumber(J, "x", x, 0) || !GetNumber(J, "y", y, 0) || !GetNumber(J, "width", w, 0) ||
      !GetNumber(J, "height", h, 0) || !GetNumber(J, "rotation", rot, 0))
    return c.Fail(pointer, "expected numbers within -1e+06..1e+06 for x, y, width, height and rotation");
  // A rectangle sits at its centre (rotated about its top-left corner as Tiled does); a
  // point or tile object at its x, y.
  double px = x, py = y;
  // Worked in pixels, y down. A 32 x 16 rectangle at (100, 50) has its centre at (116, 58)
  // unrotated; turned by 90 degrees the centre is (92, 66).
  if (!J.contains("gid") && !point && (w > 0 || h > 0)) {
    const double a = rot * 3.14159265358979323846 / 180.0;
    px += std::cos(a) * w / 2 - std::sin(a) * h / 2;
    py += std::sin(a) * w / 2 + std::cos(a) * h / 2;
  }
  // Flips y: pixel (116, 58) on a map 160 pixels high at 16 pixels per unit becomes (7.25, 6.375).
  o.position = {float((px + offX) / c.ppu), float((c.originPy - (py + offY)) / c.ppu), 0};
  o.rotation = float(-rot);  // Tiled turns clockwise
  std::vector<Prop> props;
  if (!ReadProps(c, J, pointer, props)) return false;
  if (!AddListed(c, o, props)) return false;

  if (!kind.empty()) {
    // A registered component class is preferred, so a catalogue template of the same name is not
    // reached from here.
    if (const TypeInfo* t = FindComponentType(kind)) {
      ComponentTemplate* ct = AddComponent(o, t, pointer);
      // Set before ApplyProps, so a custom "size" property can replace the drawn size.
      if (const FieldInfo* f = FieldOf(*ct, "size"); f && f->typeName == std::string("Vec2") && (w > 0 || h > 0))
        ct->fields["size"] = json::array({float(w / c.ppu), float(h / c.ppu)});
    } else {
      TiledPlacement p;
      // An index, since later pushes may move the children in memory. EmbedTemplates finds the
      // placeholder by it, so the children must keep their order until then.
      p.child = c.out.root.children.size();
      p.kind = kind;
      p.pointer = kindPtr;
      // Kept for later: the fields they name may belong to the template's components, which are
      // known once the template is found.
      for (auto& pr : props) p.properties.emplace_back(pr.name, pr.value);
      c.out.templates.push_back(std::move(p));
      c.out.root.children.push_back(std::move(o));
      return true;
    }
  }
  ApplyProps(c, o.components, props);
  c.out.root.children.push_back(std::move(o));
  return true;
}

// Walks layers in file order and recurses into groups. Offsets add up from parent to child and a
// hidden group hides what is in it; the results are flat children of the root, so both have to be
// passed down.
bool Layers(Ctx& c, const json& owner, const std::string& pointer, float offX, float offY, bool visible) {
  auto it = owner.find("layers");
  if (it == owner.end()) return true;
  if (!it->is_array()) return c.Fail(pointer + "/layers", "expected an array of layers");
  for (size_t i = 0; i < it->size(); ++i) {
    const json& L = (*it)[i];
    const std::string lp = pointer + "/layers/" + std::to_string(i);
    if (!L.is_object() || !L.contains("type") || !L["type"].is_string())
      return c.Fail(lp, "expected a layer with a type");
    double ox, oy;
    if (!GetNumber(L, "offsetx", ox, 0) || !GetNumber(L, "offsety", oy, 0))
      return c.Fail(lp, "expected numeric offsets");
    const float lx = offX + float(ox), ly = offY + float(oy);
    bool shown = true;
    if (!OptBool(c, L, "visible", lp, shown)) return false;
    const bool vis = visible && shown;
    const std::string type = L["type"].get<std::string>();
    if (type == "tilelayer") {
      // Gets the parents' `visible`, not `vis`, as TileLayer applies the layer's own flag itself.
      if (!TileLayer(c, L, lp, lx, ly, visible)) return false;
    } else if (type == "objectgroup") {
      auto objs = L.find("objects");
      if (objs == L.end()) continue;
      if (!objs->is_array()) return c.Fail(lp + "/objects", "expected an array of objects");
      for (size_t k = 0; k < objs->size(); ++k)
        if (!MapObject(c, (*objs)[k], lp + "/objects/" + std::to_string(k), lx, ly, vis)) return false;
    } else if (type == "group") {
      if (!Layers(c, L, lp, lx, ly, vis)) return false;
    } else {
      c.Warn(lp, "layer of type \"" + type + "\" is skipped");
    }
  }
  return true;
}

// Fills c.tilesets, one entry per tileset in the map. The first tile id is read from the map's
// entry, also when the rest comes from an external file named by "source".
bool Tilesets(Ctx& c, const json& map) {
  auto it = map.find("tilesets");
  if (it == map.end()) return true;
  if (!it->is_array()) return c.Fail("/tilesets", "expected an array of tilesets");
  for (size_t i = 0; i < it->size(); ++i) {
    const json& t = (*it)[i];
    const std::string tp = "/tilesets/" + std::to_string(i);
    long long first = 0;
    if (!t.is_object() || !GetInt(t, "firstgid", first) || first < 1)
      return c.Fail(tp + "/firstgid", "expected a first tile id of 1 or more");
    Tileset ts;
    ts.firstgid = uint32_t(first);
    ts.pointer = tp;
    const json* body = &t;
    json external;
    // faults inside an external tileset name that file and the pointer inside it
    std::string where = tp, prefix;
    if (t.contains("source")) {
      if (!t["source"].is_string()) return c.Fail(tp + "/source", "expected a file name");
      const std::string src = t["source"].get<std::string>();
      const std::string dir = files::DirName(c.file);
      // A relative source is joined to the map's folder; an absolute one, or one from a map
      // without a folder, is used as written.
      const std::string path =
          (src.empty() || src[0] == '/' || dir.empty() || dir == ".") ? src : files::Join(dir, src);
      std::optional<std::string> text;
      // Without a reader in the options `text` stays empty and an external tileset fails as
      // unreadable.
      if (c.opts.readFile) text = c.opts.readFile(path);
      if (!text) return c.Fail(tp + "/source", "cannot read tileset \"" + path + "\"");
      std::string perr;
      if (!TemplateReader::ParseText(*text, path, external, perr)) return c.Fail(tp + "/source", perr);
      if (!external.is_object()) return c.Fail(tp + "/source", "tileset \"" + path + "\" is not a JSON object");
      // From here name and properties come from the external file; `external` is declared outside
      // the block so that `body` stays valid.
      body = &external;
      where = tp + "/source";
      prefix = path + ": ";
    }
    // Reports the fault at the map's pointer and, for an external file, adds that file's name and
    // the pointer inside it, as in "/tilesets/0/source: tiles.tsj: /name: expected a string".
    auto bad = [&](const std::string& inner, const std::string& why) {
      return prefix.empty() ? c.Fail(tp + inner, why)
                            : c.Fail(where, prefix + (inner.empty() ? "/" : inner) + ": " + why);
    };
    WarnUnknown(*body, kTilesetMembers, [&](const std::string& k) {
      c.Warn(where, prefix + "/" + k + ": unknown member of a Tiled tileset, ignored");
    });
    if (auto n = body->find("name"); n != body->end()) {
      if (!n->is_string()) return bad("/name", std::string("expected a string, got ") + n->type_name());
      ts.name = n->get<std::string>();
    }
    if (auto pr = body->find("properties"); pr != body->end()) {
      if (!pr->is_array()) return bad("/properties", "expected an array of properties");
      for (size_t k = 0; k < pr->size(); ++k) {
        const json& p = (*pr)[k];
        const std::string pp = "/properties/" + std::to_string(k);
        if (!p.is_object() || !p.contains("name") || !p["name"].is_string())
          return bad(pp, "expected a property with a name and a value");
        // the catalogue address of the tileset: without it the layer draws nothing
        if (p["name"] == "address" && !(p.contains("value") && p["value"].is_string()))
          return bad(pp + "/value", "expected the tileset's catalogue address (a string)");
      }
      ts.properties = *pr;
    }
    c.tilesets.push_back(std::move(ts));
  }
  return true;
}

}  // namespace

namespace {
bool ImportMap(const std::string& text, const std::string& file, const TiledImportOptions& opts, TiledMap& out,
               std::string& err);
}  // namespace

// On a JSON exception `out` is reset; after an ordinary failure it may hold a partly built map, so
// it is usable after true alone.
bool TiledImporter::Import(const std::string& text, const std::string& file, const TiledImportOptions& opts,
                           TiledMap& out, std::string& err) {
  // Members of an unexpected JSON type deep inside the map must not escape as exceptions.
  try {
    return ImportMap(text, file, opts, out, err);
  } catch (const nlohmann::json::exception& e) {
    out = TiledMap{};
    err = file + ": malformed map: " + e.what();
    return false;
  }
}

namespace {
bool ImportMap(const std::string& text, const std::string& file, const TiledImportOptions& opts, TiledMap& out,
               std::string& err) {
  out = TiledMap{};
  json map;
  if (!TemplateReader::ParseText(text, file, map, err)) return false;
  Ctx c{file, opts, out, {}, 1, 1, 1, 0, {}};
  auto fail = [&](const std::string& p, const std::string& why) {
    c.Fail(p, why);
    err = c.err;
    return false;
  };
  if (!map.is_object()) return fail("/", "expected a Tiled map object");
  std::string orientation;
  if (!OptString(c, map, "orientation", "", orientation)) {
    err = c.err;
    return false;
  }
  if (orientation != "orthogonal") return fail("/orientation", "only orthogonal maps are supported");
  WarnUnknown(map, kMapMembers,
              [&](const std::string& k) { c.Warn("/" + k, "unknown member of a Tiled map, ignored"); });
  double tw, th, rows;
  if (!GetNumber(map, "tilewidth", tw, 0) || !GetNumber(map, "tileheight", th, 0) || tw <= 0 || th <= 0)
    return fail("/tilewidth", "expected positive tile sizes");
  if (!GetNumber(map, "height", rows, 0) || rows < 0) return fail("/height", "expected the map height in tiles");
  c.tw = float(tw);
  c.th = float(th);
  // Pixel y of the map's bottom edge, set before the layers use it: 10 rows of 16 pixels give 160.
  c.originPy = float(rows * th);
  std::vector<Prop> props;
  if (!ReadProps(c, map, "", props)) {
    err = c.err;
    return false;
  }
  Prop holder;
  // By default one tile is one unit high. The range check below keeps a custom value above 0, as
  // positions and sizes are divided by it.
  c.ppu = c.th;
  if (const Prop* p = TakeProp(props, "pixelsPerUnit", holder)) {
    if (!p->value.is_number() ||
        !(p->value.get<double>() >= kMinPixelsPerUnit && p->value.get<double>() <= kMaxPixelsPerUnit))
      return fail(p->pointer, "expected a number of pixels per unit from 0.001 to 100000");
    c.ppu = p->value.get<float>();
  }
  out.pixelsPerUnit = c.ppu;
  // Cut at the first dot, so "level1.map.tmj" gives "level1"; a name that starts with a dot leaves
  // nothing and "Map" is used.
  std::string base = files::BaseName(file);
  if (auto dot = base.find('.'); dot != std::string::npos) base = base.substr(0, dot);
  out.root.name = base.empty() ? "Map" : base;
  if (const Prop* p = TakeProp(props, "name", holder)) {
    if (!p->value.is_string()) return fail(p->pointer, "expected a string");
    out.root.name = p->value.get<std::string>();
  }
  out.root.pointer = "";
  // The order counts: TileLayer looks tile ids up in the finished tileset list and keeps pointers
  // into it while it works, so tilesets come first.
  if (!Tilesets(c, map) || !AddListed(c, out.root, props) || !Layers(c, map, "", 0, 0, true)) {
    err = c.err;
    return false;
  }
  ApplyProps(c, out.root.components, props);
  return true;
}

}  // namespace

// Replaces each placeholder from MapObject by a copy of the template its kind names, in the same
// place among the children. On failure some may already be replaced, so the map should then be
// dropped.
bool TiledImporter::EmbedTemplates(TiledMap& map,
                                   const std::function<const Prefab*(const std::string&, std::string&)>& find,
                                   const std::string& file, std::string& err) {
  std::vector<std::string> warnings;
  for (size_t n = 0; n < map.templates.size(); ++n) {
    const TiledPlacement& pl = map.templates[n];
    ObjectTemplate& holder = map.root.children.at(pl.child);
    std::string why;
    const Prefab* prefab = find(pl.kind, why);
    if (!prefab) {
      err = file + ": " + pl.pointer + ": kind \"" + pl.kind +
            "\" is neither a component class nor a catalogue template" + (why.empty() ? "" : " (" + why + ")");
      return false;
    }
    ObjectTemplate copy = prefab->root;
    // Refs inside the copy point at its own objects: re-aim them at ids unique in the map.
    TemplateReader::Relocate(copy, (holder.id.empty() ? "tiled:#" + std::to_string(n) : holder.id) + "/", holder.id);

    // MapObject names an unnamed object after its kind, so a name equal to the kind counts as none
    // given and the template's name stays.
    if (holder.name != pl.kind) copy.name = holder.name;
    // The place comes from the map, but z from the template, as MapObject sets z to 0.
    copy.position = {holder.position.x, holder.position.y, copy.position.z};
    copy.rotation = holder.rotation;
    copy.active = copy.active && holder.active;
    copy.pointer = holder.pointer;
    for (auto& ct : holder.components) copy.components.push_back(ct);
    std::vector<Prop> props;
    for (auto& [k, v] : pl.properties) props.push_back({k, v, pl.pointer});
    TiledImportOptions none;
    // Made for its Warn, which adds to map.warnings; ApplyProps does not use the scale or the
    // tilesets, so their values here do not matter.
    Ctx c{file, none, map, {}, 1, 1, 1, 0, {}};
    ApplyProps(c, copy.components, props);
    holder = std::move(copy);
  }
  map.templates.clear();
  return true;
}

}  // namespace eng
