/*
 * Sets component fields from JSON through the type registry, as loading authored data would, and
 * checks the stored value or the error text. Apply looks up the type and field by name, creates a
 * component outside any object and runs the field's setter on it.
 */
#include "engine/core/registry_fields.hpp"
#include "physics_fixture.hpp"

namespace phys_test {

namespace {

// Resolves nothing: the fields set here hold plain values, so no object or asset is needed.
struct NoRefs : LoadContext {
  Object* ResolveObject(const std::string&) override { return nullptr; }
  std::shared_ptr<Asset> ResolveAsset(const std::string&, std::string& err) override {
    err = "no assets here";
    return nullptr;
  }
};

// Applies one authored field to a fresh component of the named type; "" or the error.
std::string Apply(const char* type, const char* field, const json& value, Component*& out) {
  const TypeInfo* ti = TypeRegistry::Get().Find(type);
  if (!ti) return "unregistered";
  const FieldInfo* f = ti->FindField(field);
  if (!f) return "no field";
  // Owns the latest component so that the caller's pointer outlives the call. The next Apply that
  // finds its field destroys it, so the result must be read before then.
  static std::unique_ptr<Component> keep;
  keep = ti->createComponent();
  out = keep.get();
  NoRefs ctx;
  return f->set(out, value, ctx);
}

}  // namespace

TEST_F(PhysicsFixture, AuthoredFieldsReachTheComponents) {
  Component* c = nullptr;
  // ASSERT rather than EXPECT: on a failed lookup c stays null, and the next line would
  // dereference it.
  ASSERT_EQ(Apply("Rigidbody2D", "bodyType", "Static", c), "");
  EXPECT_EQ(static_cast<Rigidbody2D*>(c)->bodyType, RigidbodyType2D::Static);
  // An enum can be given by name or by number; 1 is Kinematic.
  ASSERT_EQ(Apply("Rigidbody2D", "bodyType", 1, c), "");
  EXPECT_EQ(static_cast<Rigidbody2D*>(c)->bodyType, RigidbodyType2D::Kinematic);
  ASSERT_EQ(Apply("BoxCollider2D", "size", json::array({2, 3}), c), "");
  EXPECT_EQ(static_cast<BoxCollider2D*>(c)->size, Vec2(2, 3));
  ASSERT_EQ(Apply("TilemapCollider2D", "isTrigger", true, c), "");
  EXPECT_TRUE(static_cast<Collider2D*>(c)->isTrigger);
  ASSERT_EQ(Apply("CircleCollider2D", "offset", json::array({1, -1}), c), "");
  EXPECT_EQ(static_cast<Collider2D*>(c)->offset, Vec2(1, -1));
  for (const char* t : {"PolygonCollider2D", "EdgeCollider2D"}) EXPECT_NE(TypeRegistry::Get().Find(t), nullptr) << t;

  EXPECT_NE(Apply("Rigidbody2D", "bodyType", "Sideways", c).find("unknown body type \"Sideways\""), std::string::npos);
  EXPECT_NE(Apply("Rigidbody2D", "bodyType", 7, c).find("out of range"), std::string::npos);
  EXPECT_NE(Apply("Rigidbody2D", "gravityScale", "heavy", c), "");
}

}  // namespace phys_test
