/*
 * Checks the test runtime from end to end: a template written to the scratch folder is
 * instantiated through its catalogue address, next to a scene that is built by code and loaded by
 * name.
 */
#include <gtest/gtest.h>

#include "engine/render/camera.hpp"
#include "tests/game/support/game_fixture.hpp"

namespace {

// The fixture gives a runtime where catalogue content and scenes of the build work.
TEST(GameFixture, CatalogueAndScenesWork) {
  dichroma::test::GameRuntime g;
  g.Write("cam.json", R"({"name": "Cam", "components": [{"type": "Camera", "fields": {}}]})");
  g.SetManifest({{{"address", "Cam"}, {"file", "cam.json"}, {"type", "template"}, {"labels", {"cams"}}}});
  g.AddScene("Menu", [](eng::Runtime& rt, eng::Scene&) { rt.CreateObject("zero"); });
  ASSERT_TRUE(g.rt.scenes().LoadSceneNow("Menu"));
  auto h = g.catalogue().InstantiateAsync("Cam");
  // The load is asynchronous; status and result are read only once it has completed.
  h.WaitForCompletion();
  ASSERT_EQ(h.Status(), eng::AsyncStatus::Succeeded);
  ASSERT_TRUE(h.Result());
  EXPECT_NE(h.Result()->GetComponent<eng::Camera>(), nullptr);
  EXPECT_NE(g.rt.Find("zero"), nullptr);
  g.rt.RunFrames(3);
}

}  // namespace
