/*
 * Sends two record types through eng::FieldTraits and back, then feeds their readers malformed
 * JSON and checks how the error text begins. ReadFault turns one failed read into its message, so
 * the faults can stand in a table.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/collect/collection_config.hpp"
#include "game/flow/config_info.hpp"

namespace dichroma::test {
namespace {

// Resolves nothing: the members read here are numbers, a vector and a name, so a lookup that was
// made by mistake would yield null.
struct NoRefs : eng::LoadContext {
  eng::Object* ResolveObject(const std::string&) override { return nullptr; }
  std::shared_ptr<eng::Asset> ResolveAsset(const std::string&, std::string& err) override {
    err = "no assets";
    return nullptr;
  }
};

// Gives the reader's message, or an empty string when the read succeeds. A bad value that is
// wrongly accepted therefore still fails its case, because no expected text is empty.
template <class T>
std::string ReadFault(const eng::json& v) {
  NoRefs ctx;
  T o{};
  std::string err;
  return eng::FieldTraits<T>::Read(v, o, ctx, err) ? "" : err;
}

// The speed entries and the collectable counts share one member reader: what is written
// reads back, absent members keep their defaults, and every fault names the member.
TEST(RecordMembers, SpeedEntriesAndCollectableCountsReadBackAndNameTheirFaults) {
  NoRefs ctx;
  std::string err;
  ConfigInfo c{10, 3, {0, 18}, 4, 0.5f}, c2;
  ASSERT_TRUE(eng::FieldTraits<ConfigInfo>::Read(eng::FieldTraits<ConfigInfo>::Write(c), c2, ctx, err)) << err;
  EXPECT_EQ(c2.Speed, 10);
  EXPECT_EQ(c2.SpringForce.y, 18);
  EXPECT_EQ(c2.BumpTime, 0.5f);
  CollectionConfigData d{"L_3", 7}, d2;
  ASSERT_TRUE(
      eng::FieldTraits<CollectionConfigData>::Read(eng::FieldTraits<CollectionConfigData>::Write(d), d2, ctx, err));
  EXPECT_EQ(d2.LevelName, "L_3");
  EXPECT_EQ(d2.CollectionCount, 7);
  ConfigInfo partial;
  ASSERT_TRUE(eng::FieldTraits<ConfigInfo>::Read(eng::json{{"Speed", 8}}, partial, ctx, err));
  EXPECT_EQ(partial.Speed, 8);
  EXPECT_EQ(partial.Gravity, 0);

  struct Case {
    std::string fault, want;
  };
  // Member names are case sensitive: "speed" is refused even beside a valid "Speed". Faults in a
  // member start with "/" and its name; a value that is no object has no such path.
  const Case cases[] = {
      {ReadFault<ConfigInfo>(eng::json{{"Speed", 10}, {"speed", 9}}), "/speed: unknown member"},
      {ReadFault<ConfigInfo>(eng::json{{"SpringForce", "up"}}), "/SpringForce: expected an array or object"},
      {ReadFault<ConfigInfo>(eng::json::array({10})),
       "expected an object {Speed, Gravity, SpringForce, Bump, BumpTime}, got array"},
      {ReadFault<CollectionConfigData>(eng::json{{"LevelName", "L_1"}, {"Count", 3}}), "/Count: unknown member"},
      {ReadFault<CollectionConfigData>(eng::json{{"CollectionCount", "3"}}), "/CollectionCount: expected"},
      {ReadFault<CollectionConfigData>(eng::json("L_1")),
       "expected an object {LevelName, CollectionCount}, got string"},
  };
  // With start position 0, rfind can match only at index 0, so this tests a prefix and leaves the
  // rest of the message free.
  for (const Case& k : cases) EXPECT_EQ(k.fault.rfind(k.want, 0), 0u) << k.fault << " / " << k.want;
}

}  // namespace
}  // namespace dichroma::test
