/*
 * Exercises Rigidbody2D through the shared physics fixture: each test builds boxes, steps the
 * world and compares transforms, velocities or the underlying Box2D body with hand-worked values.
 * Changes made between steps, to fields, transforms, parents or components, are checked after
 * later steps, because stepping is what carries them into the simulation. Expected numbers rest on
 * a step of 0.02 s and on boxes sized by full width and height, so a 0.5 box reaches 0.25 from its
 * centre.
 */
#include <functional>

#include "physics_fixture.hpp"

namespace phys_test {

TEST_F(PhysicsFixture, BodyTypeSwitchesBetweenStaticAndDynamicAtRunTime) {
  Object* box = MakeBox("Box", {0, 5}, {0.5f, 0.5f}, true);
  auto* rb = box->GetComponent<Rigidbody2D>();
  Step(10);
  float y = Y(box);
  ASSERT_LT(y, 5.0f);

  rb->SetBodyType(RigidbodyType2D::Static);
  Step(20);
  EXPECT_FLOAT_EQ(Y(box), y);
  EXPECT_EQ(rb->velocity(), Vec2(0, 0));
  // Frozen, it is still solid: a second body lands on it.
  Object* top = MakeBox("Top", {0, y + 2}, {0.5f, 0.5f}, true);
  Step(60);
  // Two half heights of 0.25 put the upper centre 0.5 above the frozen one.
  EXPECT_NEAR(Y(top), y + 0.5f, 0.03f);

  rb->SetBodyType(RigidbodyType2D::Dynamic);
  // Box2D gives a static body zero mass, so the mass has to be set again on the way back to
  // Dynamic.
  EXPECT_FLOAT_EQ(rb->body()->GetMass(), 1.0f);
  Step(10);
  EXPECT_LT(Y(box), y - 0.1f);
}

TEST_F(PhysicsFixture, MovingTheTransformTeleportsTheBody) {
  Object* box = MakeBox("Box", {0, 0}, {0.5f, 0.5f}, true);
  auto* rb = box->GetComponent<Rigidbody2D>();
  rb->gravityScale = 0;
  rb->SetVelocity({3, 0});
  Step(10);
  EXPECT_NEAR(box->transform().position().x, 0.6f, 1e-3f);
  box->transform().SetPosition({100, 50, 2});
  // One step at 3 units/s adds 3 * 0.02 = 0.06, so x = 100.06 shows that the velocity survives the
  // teleport.
  Step(1);
  EXPECT_NEAR(box->transform().position().x, 100.06f, 1e-3f);
  EXPECT_NEAR(Y(box), 50.0f, 1e-4f);
  EXPECT_FLOAT_EQ(box->transform().position().z, 2.0f);  // depth is kept
}

TEST_F(PhysicsFixture, GravityScaleIsReadEveryStep) {
  world->SetGravity({0, -10});
  Object* box = MakeBox("Box", {0, 0}, {0.5f, 0.5f}, true);
  auto* rb = box->GetComponent<Rigidbody2D>();
  rb->gravityScale = 0;
  Step(10);
  EXPECT_FLOAT_EQ(rb->velocity().y, 0.0f);
  rb->gravityScale = 3;
  Step(10);
  // Ten steps last 0.2 s, so the speed is -10 * 3 * 0.2 = -6; the earlier weightless steps add
  // nothing.
  EXPECT_NEAR(rb->velocity().y, -10.0f * 3 * 0.2f, 1e-3f);
}

TEST_F(PhysicsFixture, CollidersAttachToTheBodyWhateverTheOrderOrDepth) {
  MakeBox("Ground", {0, 0}, {20, 1});
  // Collider first, body second.
  Object* a = MakeBox("A", {-3, 3}, {0.5f, 0.5f});
  // Stepping here makes A a plain collider in the running world before its Rigidbody2D arrives.
  Step();
  a->AddComponent<Rigidbody2D>()->mass = 4;
  // Body on the parent, collider on a child 1 unit below it.
  Object* parent = rt.CreateObject("Parent");
  parent->transform().SetPosition({3, 3, 0});
  auto* prb = parent->AddComponent<Rigidbody2D>();
  Object* feet = MakeBox("Feet", {3, 2}, {0.5f, 0.5f});
  // Feet is placed in world space first, so the 1 unit offset below the parent depends on
  // SetParent keeping the world position.
  feet->SetParent(parent);
  Step(80);
  EXPECT_NEAR(Y(a), 0.75f, 0.03f);
  EXPECT_NEAR(Y(parent), 1.75f, 0.03f);
  EXPECT_NEAR(Y(feet), 0.75f, 0.03f);
  // Ground, A and Parent have one body each; Feet adds none because its collider belongs to the
  // parent's body.
  EXPECT_EQ(world->bodyCount(), 3);
  EXPECT_FLOAT_EQ(a->GetComponent<Rigidbody2D>()->body()->GetMass(), 4.0f);
  EXPECT_EQ(feet->GetComponent<Collider2D>()->attachedRigidbody(), prb);
}

// The authored fields are read every step: written directly between steps (as game code
// does), each reaches the Box2D body at the next step, and again after being put back.
TEST_F(PhysicsFixture, BodyFieldsWrittenBetweenStepsReachTheBodyAtTheNextStep) {
  struct Case {
    const char* what;
    std::function<void(Rigidbody2D&, bool)> write;  // changed (true) or put back (false)
    // Looks at the Box2D body, not the component field, so it turns true only once a step has
    // copied the value over.
    std::function<bool(const b2Body&)> changed;
  } cases[] = {
      {"gravity scale", [](Rigidbody2D& r, bool on) { r.gravityScale = on ? 0.25f : 1; },
       [](const b2Body& b) { return b.GetGravityScale() == 0.25f; }},
      {"linear drag", [](Rigidbody2D& r, bool on) { r.linearDrag = on ? 2 : 0; },
       [](const b2Body& b) { return b.GetLinearDamping() == 2; }},
      {"angular drag", [](Rigidbody2D& r, bool on) { r.angularDrag = on ? 3 : 0.05f; },
       [](const b2Body& b) { return b.GetAngularDamping() == 3; }},
      {"fixed rotation", [](Rigidbody2D& r, bool on) { r.fixedRotation = !on; },
       [](const b2Body& b) { return !b.IsFixedRotation(); }},
      {"body type",
       [](Rigidbody2D& r, bool on) { r.bodyType = on ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic; },
       [](const b2Body& b) { return b.GetType() == b2_kinematicBody; }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Object* box = MakeBox("Box", {0, 5}, {0.5f, 0.5f}, true);
    auto* rb = box->GetComponent<Rigidbody2D>();
    Step();
    // Without this baseline, a predicate that was true from the start would make the next check
    // meaningless.
    ASSERT_FALSE(k.changed(*rb->body()));
    k.write(*rb, true);
    Step();
    EXPECT_TRUE(k.changed(*rb->body()));
    k.write(*rb, false);
    Step();
    EXPECT_FALSE(k.changed(*rb->body()));
    // The next case puts its box at the same spot, so this one must be gone first.
    rt.Destroy(box);
    Step();
  }
}

TEST_F(PhysicsFixture, RemovingTheBodyLeavesAStaticCollider) {
  Object* box = MakeBox("Box", {0, 3}, {0.5f, 0.5f}, true);
  Step(5);
  float y = Y(box);
  rt.Destroy(box->GetComponent<Rigidbody2D>());
  Step(20);
  EXPECT_FLOAT_EQ(Y(box), y);
  EXPECT_EQ(world->OverlapPoint({0, y}), box->GetComponent<Collider2D>());
  EXPECT_EQ(box->GetComponent<Collider2D>()->attachedRigidbody(), nullptr);
}

}  // namespace phys_test
