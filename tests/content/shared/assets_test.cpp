// Every asset of the shared manifest loads cleanly, and the speed list, link rooms and
// tilesets agree with each other.
#include <fstream>

#include "engine/core/object_template.hpp"
#include "engine/render/tileset.hpp"
#include "game/flow/config.hpp"
#include "game/maps/link_room_name.hpp"
#include "tests/content/shared/shared_fixture.hpp"

namespace dichroma::test {
namespace {

nlohmann::json ReadJson(const std::string& path) {
  std::ifstream f(path);
  return nlohmann::json::parse(f);
}

TEST_F(SharedContent, EveryListedAssetLoadsWithoutFaults) {
  const auto manifest = ReadJson(DICHROMA_SOURCE_DIR "/content/catalogue/shared.json");
  ASSERT_GT(manifest["assets"].size(), 0u);
  for (const auto& e : manifest["assets"]) {
    const std::string address = e["address"];
    auto h = g.catalogue().LoadAssetAsync<eng::Asset>(address);
    h.WaitForCompletion();
    EXPECT_EQ(h.Status(), eng::AsyncStatus::Succeeded) << address << ": " << h.Error();
    h.Release();
  }
  rt.RunFrames(1);
  EXPECT_EQ(Faults(), std::vector<std::string>{});
}

TEST_F(SharedContent, SpeedListIsWholeDescendingSpeedsEachWithALinkRoom) {
  auto h = g.catalogue().LoadAssetAsync<Config>("GameConfig");
  h.WaitForCompletion();
  ASSERT_TRUE(h.Result());
  const auto& configs = h.Result()->Configs;
  ASSERT_EQ(configs.size(), 5u);
  auto rooms = g.catalogue().LoadAssetsAsync<eng::Prefab>("link");
  rooms.WaitForCompletion();
  for (size_t i = 0; i < configs.size(); ++i) {
    const ConfigInfo& c = configs[i];
    SCOPED_TRACE("entry " + std::to_string(i));
    EXPECT_FLOAT_EQ(c.Speed, 10.0f - static_cast<float>(i));
    EXPECT_GT(c.Gravity, 0);
    EXPECT_GT(c.SpringForce.y, 15) << "a spring must lift higher than a jump (jump force 15)";
    EXPECT_GT(c.Bump, 0);
    EXPECT_LT(c.Bump, c.Speed);
    EXPECT_GT(c.BumpTime, 0);
    // A jump (15 up) must clear at least 3 units of pit at every speed, with room to spare.
    const float air = 2 * 15.0f / (9.81f * c.Gravity);
    EXPECT_GT(c.Speed * air, 6.0f);
    LinkRoomChoice room = ChooseLinkRoom(rooms.Result(), c.Speed);
    ASSERT_TRUE(room.room);
    EXPECT_TRUE(room.exact) << "no link room for speed " << c.Speed;
    EXPECT_TRUE(room.hasLength);
    EXPECT_FLOAT_EQ(room.length, 30);
  }
}

// A Tiled map resolves tile ids by the firstgid it lists for each tileset, the game by
// the catalogue tileset's own firstgid: the external Tiled tilesets carry the address,
// and the link rooms list each at the catalogue's firstgid.
TEST_F(SharedContent, TiledTilesetsMatchTheirCatalogueTilesets) {
  const std::string dir = DICHROMA_SOURCE_DIR "/content/shared/tiles/";
  std::map<std::string, int> firstgid;
  for (std::string name : {"Ground", "Red", "Blue"}) {
    const auto tsj = ReadJson(dir + name + ".tsj");
    ASSERT_TRUE(tsj.contains("properties"));
    const std::string address = tsj["properties"][0]["value"];
    EXPECT_EQ(address, "Tiles/" + name);
    auto h = g.catalogue().LoadAssetAsync<eng::Tileset>(address);
    h.WaitForCompletion();
    ASSERT_TRUE(h.Result()) << address;
    EXPECT_EQ(h.Result()->count(), tsj["tilecount"].get<int>()) << address;
    firstgid[name + ".tsj"] = h.Result()->firstgid;
  }
  for (int s = 6; s <= 10; ++s) {
    const auto map =
        ReadJson(std::string(DICHROMA_SOURCE_DIR "/content/maps/links/link-") + std::to_string(s) + "-30.tmj");
    for (const auto& ts : map["tilesets"]) {
      const std::string src = ts["source"];
      const std::string file = src.substr(src.rfind('/') + 1);
      ASSERT_TRUE(firstgid.count(file)) << src;
      EXPECT_EQ(ts["firstgid"].get<int>(), firstgid[file]) << "link-" << s << ": " << src;
    }
  }
}

}  // namespace
}  // namespace dichroma::test
