// Authored fields of the module's types, as the content loader applies them, and the
// development scene.
#include "engine/core/registry_fields.hpp"
#include "engine/render/dev_scene.hpp"
#include "engine/render/follow_camera.hpp"
#include "engine/render/sprite_sheet.hpp"
#include "render_fixture.hpp"

using namespace eng;

namespace {

// Resolves one asset address; no object references.
class FakeContext : public LoadContext {
 public:
  Object* ResolveObject(const std::string&) override { return nullptr; }
  // A hit leaves err untouched. A miss returns null and puts the address into err.
  std::shared_ptr<Asset> ResolveAsset(const std::string& address, std::string& err) override {
    auto it = assets.find(address);
    if (it != assets.end()) return it->second;
    err = "no asset " + address;
    return nullptr;
  }
  // Each test fills this before calling Apply, with keys spelled exactly like the addresses in its
  // JSON.
  std::map<std::string, std::shared_ptr<Asset>> assets;
};

class ModuleTest : public rtest::RenderTest {
 protected:
  // "" or the first field's error.
  std::string Apply(void* target, const char* type, const json& fields) {
    // The target is untyped, so the caller must pass an object of the type that the name stands
    // for; nothing here checks it.
    const TypeInfo* ti = TypeRegistry::Get().Find(type);
    if (!ti) return std::string("unregistered ") + type;
    for (auto& [k, v] : fields.items()) {
      const FieldInfo* f = ti->FindField(k);
      if (!f) return "no field " + k;
      // An empty string from a setter means success. The first refusal ends the loop with the
      // field name in front, so fields set before it keep their new values and afterLoad is not
      // run.
      if (auto e = f->set(target, v, ctx); !e.empty()) return k + ": " + e;
    }
    // Runs once, after the whole set of fields was accepted, so a hook can rely on several fields
    // together, such as a texture and its cell size.
    if (ti->afterLoad) ti->afterLoad(target);
    return {};
  }
  FakeContext ctx;
};

TEST_F(ModuleTest, ComponentFieldsApplyFromJson) {
  ctx.assets["Art/coin"] = Sprite::Whole(Texture::Solid(10, 10, 0, 0, 0));
  auto* s = rt.CreateObject("S")->AddComponent<SpriteRenderer>();
  EXPECT_EQ(Apply(s, "SpriteRenderer", json::parse(R"({"sprite": "Art/coin", "color": [1, 0, 0, 0.5],
      "materialColor": "#00FF00", "sortingOrder": -5, "flipX": true, "flipY": false, "size": [2, 1]})")),
            "");
  // Compares pointers: the renderer must share the very asset the context handed out.
  EXPECT_EQ(s->sprite, ctx.assets["Art/coin"]);
  EXPECT_EQ(s->color, (Color{1, 0, 0, 0.5f}));
  // Six hex digits carry no alpha, which then comes out as 1.
  EXPECT_EQ(s->GetMaterialColor(), (Color{0, 1, 0, 1}));
  EXPECT_EQ(s->sortingOrder, -5);
  EXPECT_TRUE(s->flipX);
  EXPECT_EQ(s->size, (Vec2{2, 1}));

  auto* m = rt.CreateObject("M")->AddComponent<Tilemap>();
  ctx.assets["Tiles/ground"] = Tileset::Make(Texture::Solid(16, 8, 0, 0, 0), 8, 8);
  EXPECT_EQ(Apply(m, "Tilemap", json::parse(R"({"tilesets": ["Tiles/ground"], "width": 2, "height": 2,
      "tiles": [1, 0, 0, 2], "cellSize": [0.5, 0.5], "color": [0, 0, 1, 0.4], "sortingOrder": 2})")),
            "");
  // The JSON lists the top row first while y counts up from the bottom. With width 2, [1, 0, 0, 2]
  // is "1 0" over "0 2", so the 1 sits at (0, 1) and the 2 at (1, 0).
  EXPECT_EQ(m->TileAt(0, 1), 1);
  EXPECT_EQ(m->TileAt(1, 0), 2);
  EXPECT_EQ(m->cellSize(), (Vec2{0.5f, 0.5f}));
  ASSERT_EQ(m->tilesets.size(), 1u);
  // The 16x8 sheet cut into 8x8 tiles holds two, gids 1 and 2, so gid 2 is the last one it can
  // answer for.
  EXPECT_TRUE(m->TilesetFor(2));

  auto* c = rt.CreateObject("C")->AddComponent<Camera>();
  EXPECT_EQ(Apply(c, "Camera", json::parse(R"({"orthographicSize": 8, "backgroundColor": "#102030"})")), "");
  EXPECT_EQ(c->orthographicSize, 8);
  auto* f = c->object().AddComponent<FollowCamera>();
  // A null target is accepted as a value, not reported as an object that failed to resolve.
  EXPECT_EQ(Apply(f, "FollowCamera", json::parse(R"({"offset": [1, 2, -10], "smoothTime": 0.3, "target": null})")), "");
  EXPECT_EQ(f->offset, (Vec3{1, 2, -10}));

  // Bad values are refused with the field named.
  EXPECT_NE(Apply(s, "SpriteRenderer", json::parse(R"({"sortingOrder": "front"})")).find("sortingOrder"),
            std::string::npos);
  EXPECT_NE(Apply(s, "SpriteRenderer", json::parse(R"({"sprite": "Art/none"})")).find("sprite"), std::string::npos);
  // The refused "front" left the value from the first Apply in place.
  EXPECT_EQ(s->sortingOrder, -5);
}

TEST_F(ModuleTest, DataAssetsCutTheirTextures) {
  ctx.assets["Art/tiles.png"] = Texture::Solid(34, 16, 0, 0, 0);
  // createAsset returns the general asset pointer. The static cast is valid only because the
  // registered name matches the type it is cast to.
  auto ts = std::static_pointer_cast<Tileset>(TypeRegistry::Get().Find("Tileset")->createAsset());
  EXPECT_EQ(Apply(ts.get(), "Tileset", json::parse(R"({"texture": "Art/tiles.png", "tileWidth": 16,
      "tileHeight": 16, "spacing": 2, "firstgid": 5})")),
            "");
  // Two 16 px tiles and the 2 px gap between them fill the 34 px width exactly. Counting from
  // firstgid 5 they are gids 5 and 6.
  EXPECT_EQ(ts->count(), 2);
  EXPECT_TRUE(ts->Contains(6));

  ctx.assets["Art/run.png"] = Texture::Solid(64, 32, 0, 0, 0);
  auto sheet = std::static_pointer_cast<SpriteSheet>(TypeRegistry::Get().Find("SpriteSheet")->createAsset());
  EXPECT_EQ(Apply(sheet.get(), "SpriteSheet", json::parse(R"({"texture": "Art/run.png", "cellWidth": 32,
      "cellHeight": 32, "pixelsPerUnit": 32, "pivot": [0.5, 0]})")),
            "");
  // 64 px at 32 px a cell gives two sprites, the second starting at x 32. At 32 pixels per unit
  // each is one unit square.
  ASSERT_EQ(sheet->size(), 2u);
  EXPECT_EQ(sheet->sprites[1]->rect, (Rect{32, 0, 32, 32}));
  EXPECT_EQ(sheet->sprites[1]->worldSize(), (Vec2{1, 1}));
}

TEST_F(ModuleTest, DevSceneHasACameraAndDrawsSolidAndGhostPieces) {
  // The builder has to be registered under the name before a scene of that name can be loaded.
  rt.scenes().RegisterBuilder("RenderDev", render::BuildDevScene);
  ASSERT_TRUE(rt.scenes().LoadSceneNow("RenderDev"));
  rt.Frame(1.0 / 60);
  Camera* cam = Camera::main(rt);
  ASSERT_TRUE(cam);
  // Lower bounds, so pieces can be added to the scene without touching this test.
  EXPECT_GE(rs->registry()->sprites.size(), 5u);
  EXPECT_GE(rs->registry()->tilemaps.size(), 2u);
  for (auto* s : rs->registry()->sprites) EXPECT_TRUE(s->isVisible()) << s->name();

  rtest::Canvas canvas(384, 216);
  canvas.Draw(*rs);
  // The red block at (-6, 0) and the 0.4 blue ghost at (-4, 0); 20 px a unit.
  auto red = canvas.At(192 - 120, 108), ghost = canvas.At(192 - 80, 108);
  // The probes are at x 72 and x 112, left of the centre column 192. Loose bounds leave room to
  // adjust the shades while still telling a solid piece from a faded one.
  EXPECT_GT(red.r, 150);
  EXPECT_LT(red.b, 100);
  EXPECT_GT(ghost.b, ghost.r);
  EXPECT_LT(ghost.b, 200);  // faded into the dark background
}

}  // namespace
