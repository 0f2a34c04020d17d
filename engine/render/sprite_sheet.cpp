/*
 * Cuts one texture into an ordered list of sprites, by equal cells or by the rectangles of a JSON
 * description. Load reads the file and its picture and passes both to FromJson, which checks the
 * values and then calls Grid or builds the frames itself. Both ways make their sprites through
 * Sprite::Part and share the one texture. FromJson stops at the first fault with nullptr and a
 * message, while Grid answers unusable input with an empty sheet.
 */
#include "engine/render/sprite_sheet.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/files.hpp"
#include "engine/core/json_text.hpp"

namespace eng {

namespace {

// err may be null, and then the message is dropped. Callers discard the false and return nullptr
// through the comma operator.
bool Fail(std::string* err, const std::string& msg) {
  if (err) *err = msg;
  return false;
}

// [a, b] or [a, b, c, d] of numbers into out; false on a wrong shape.
bool Numbers(const nlohmann::json& v, float* out, size_t n) {
  if (!v.is_array() || v.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    // A failure here can leave the earlier elements of out already overwritten, so callers give up
    // instead of using them.
    if (!v[i].is_number()) return false;
    out[i] = v[i].get<float>();
  }
  return true;
}

}  // namespace

std::shared_ptr<SpriteSheet> SpriteSheet::Grid(std::shared_ptr<Texture> t, int cellW, int cellH, float ppu, Vec2 pivot,
                                               const std::string& prefix) {
  auto sheet = std::make_shared<SpriteSheet>();
  sheet->texture = t;
  if (!t || cellW <= 0 || cellH <= 0) return sheet;
  // Integer division drops the partial cells: 200 x 130 pixels in 64 x 64 cells gives 3 columns
  // and 2 rows.
  int cols = t->width() / cellW, rows = t->height() / cellH;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      Rect rect{static_cast<float>(c * cellW), static_cast<float>(r * cellH), static_cast<float>(cellW),
                static_cast<float>(cellH)};
      // The index runs along the rows: with 3 columns, row 1, column 2 is number 5.
      sheet->sprites.push_back(Sprite::Part(t, rect, ppu, pivot, prefix + "_" + std::to_string(r * cols + c)));
    }
  return sheet;
}

std::shared_ptr<SpriteSheet> SpriteSheet::FromJson(std::shared_ptr<Texture> t, const nlohmann::json& j,
                                                   const std::string& source, std::string* err) {
  auto where = [&](const std::string& ptr, const std::string& what) {
    return "SpriteSheet: " + source + ": " + ptr + ": " + what;
  };
  if (!j.is_object()) return Fail(err, where("", "expected an object")), nullptr;
  if (!t) return Fail(err, where("/texture", "no texture")), nullptr;
  float ppu = 100;
  // operator[] on a const json needs an existing key, so each lookup in this function comes after
  // a contains check.
  if (j.contains("pixelsPerUnit")) {
    const nlohmann::json& v = j["pixelsPerUnit"];
    // Compared as double before narrowing to float, and written as a negated range so that NaN is
    // refused too.
    if (!v.is_number() || !(v.get<double>() >= kMinPixelsPerUnit && v.get<double>() <= kMaxPixelsPerUnit))
      return Fail(err, where("/pixelsPerUnit", "expected a number of pixels per unit from 0.001 to 100000")), nullptr;
    ppu = j["pixelsPerUnit"].get<float>();
  }
  float pv[2] = {0.5f, 0.5f};
  if (j.contains("pivot") && !Numbers(j["pivot"], pv, 2)) return Fail(err, where("/pivot", "expected [x, y]")), nullptr;
  Vec2 pivot{pv[0], pv[1]};

  if (j.contains("grid")) {
    float g[2];
    // Sizes are cut to whole pixels below, so 64.9 means 64; anything under 1 would become a zero
    // cell and is refused here. When both are present, "grid" wins over "frames".
    if (!Numbers(j["grid"], g, 2) || g[0] < 1 || g[1] < 1)
      return Fail(err, where("/grid", "expected [cellWidth, cellHeight] in pixels")), nullptr;
    std::string prefix = files::BaseName(source);
    if (auto dot = prefix.rfind('.'); dot != std::string::npos) prefix.resize(dot);
    return Grid(t, static_cast<int>(g[0]), static_cast<int>(g[1]), ppu, pivot, prefix);
  }
  if (!j.contains("frames") || !j["frames"].is_array())
    return Fail(err, where("", "needs \"grid\" or a \"frames\" array")), nullptr;

  auto sheet = std::make_shared<SpriteSheet>();
  sheet->texture = t;
  const auto& frames = j["frames"];
  for (size_t i = 0; i < frames.size(); ++i) {
    std::string ptr = "/frames/" + std::to_string(i);
    const auto& f = frames[i];
    if (!f.is_object()) return Fail(err, where(ptr, "expected an object")), nullptr;
    float r[4];
    if (!f.contains("rect") || !Numbers(f["rect"], r, 4) || r[2] <= 0 || r[3] <= 0)
      return Fail(err, where(ptr + "/rect", "expected [x, y, w, h] with w, h > 0")), nullptr;
    // Part would silently clip such a rectangle, so it has to be reported before the sprite is
    // made.
    if (r[0] < 0 || r[1] < 0 || r[0] + r[2] > t->width() || r[1] + r[3] > t->height())
      return Fail(err, where(ptr + "/rect", "lies outside the " + std::to_string(t->width()) + "x" +
                                                std::to_string(t->height()) + " texture")),
             nullptr;
    // A frame without its own pivot takes the sheet's, which is the centre unless the JSON sets
    // it.
    Vec2 fp = pivot;
    if (f.contains("pivot")) {
      float p[2];
      if (!Numbers(f["pivot"], p, 2)) return Fail(err, where(ptr + "/pivot", "expected [x, y]")), nullptr;
      fp = {p[0], p[1]};
    }
    std::string name = "frame_" + std::to_string(i);
    if (f.contains("name")) {
      if (!f["name"].is_string()) return Fail(err, where(ptr + "/name", "expected a string")), nullptr;
      name = f["name"].get<std::string>();
    }
    sheet->sprites.push_back(Sprite::Part(t, Rect{r[0], r[1], r[2], r[3]}, ppu, fp, name));
  }
  return sheet;
}

std::shared_ptr<SpriteSheet> SpriteSheet::Load(const std::string& path, std::string* err) {
  std::string readErr;
  auto text = files::Read(path, &readErr);
  if (!text) return Fail(err, "SpriteSheet: cannot read \"" + path + "\": " + readErr), nullptr;
  // With exceptions turned off, a syntax error comes back as a discarded value, tested next.
  nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
  if (j.is_discarded()) return Fail(err, "SpriteSheet: " + path + ": not valid JSON"), nullptr;
  // The object test comes first because "texture" is looked up by key; FromJson repeats it for
  // callers that bring their own JSON.
  if (!j.is_object() || !j.contains("texture") || !j["texture"].is_string())
    return Fail(err, "SpriteSheet: " + path + ": /texture: expected the picture's file name"), nullptr;
  std::string texErr;
  auto tex = Texture::Load(files::Join(files::DirName(path), j["texture"].get<std::string>()), &texErr);
  if (!tex) return Fail(err, "SpriteSheet: " + path + ": /texture: " + texErr), nullptr;
  return FromJson(tex, j, path, err);
}

void SpriteSheet::Cut() {
  std::string prefix = address.empty() ? "frame" : files::BaseName(address);
  // Grid returns a sheet even for a null texture or a zero cell size, so the result can be
  // dereferenced, and the old sprites are then replaced by an empty list.
  sprites = Grid(texture, cellWidth, cellHeight, pixelsPerUnit, pivot, prefix)->sprites;
}

std::shared_ptr<Sprite> SpriteSheet::Find(const std::string& name) const {
  // Names need not be unique, as frames may repeat one; the first in sheet order is returned.
  for (auto& s : sprites)
    if (s->name == name) return s;
  return nullptr;
}

}  // namespace eng
