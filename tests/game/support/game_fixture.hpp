#pragma once
// A fresh headless game runtime for tests: every engine module installed, every game
// class registered, the player record forgotten, and a scratch folder for test content.
//
//   dichroma::test::GameRuntime g;
//   g.Write("GameConfig.json", R"({"Configs": [...]})");
//   g.SetManifest({{{"address", "GameConfig"}, {"file", "GameConfig.json"}, {"type", "data:Config"}}});
//   g.AddScene("L_1", [](eng::Runtime& rt, eng::Scene&) { ... });   // build list in call order
//   g.rt.scenes().LoadSceneNow("L_1");
//   g.rt.RunFrames(60);
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/assets/asset_catalogue.hpp"
#include "engine/core/files.hpp"
#include "engine/core/runtime.hpp"
#include "engine/engine.hpp"
#include "game/flow/game_manager.hpp"
#include "game/flow/player_data.hpp"
#include "game/game.hpp"
#include "game/player/player_movement.hpp"
#include "tests/game/support/scratch_dir.hpp"

namespace dichroma::test {

inline eng::RuntimeOptions HeadlessOptions(const std::string& contentDir = "") {
  eng::RuntimeOptions o;
  o.headless = true;
  o.contentDir = contentDir;
  o.randomSeed = 12345;
  o.hasRandomSeed = true;
  return o;
}

class GameRuntime {
 public:
  explicit GameRuntime(eng::RuntimeOptions o = HeadlessOptions()) : rt(PrepareOptions(o)) {
    PlayerData::Reset();
    eng::InstallEngine(rt);
    RegisterGameTypes();
    catalogue().SetSettledDelivery(true);  // as headless runs of the program do
    rt.log().SetQuiet(true);
  }
  ~GameRuntime() {
    PlayerData::Reset();
    if (gameContent_) ResetCharacterStatics();
  }

  // Scratch folder for test content; removed with the fixture.
  const std::string& dir() const { return dir_.path(); }
  // Write a file under dir() (folders made as needed); returns its full path.
  std::string Write(const std::string& rel, const std::string& content) {
    const std::string p = eng::files::Join(dir(), rel);
    eng::files::MakeDirs(eng::files::DirName(p));
    std::ofstream(p, std::ios::binary) << content;
    return p;
  }
  eng::AssetCatalogue& catalogue() { return *rt.Get<eng::AssetCatalogue>(); }
  // The game's own content from the source tree: its project file (scenes of the build,
  // physics, input), and its catalogue where the runtime did not read one at start.
  // A fault fails the calling test.
  // The character's class-wide colour and the speed list's position start fresh, as in a
  // new process, and are reset again when the fixture goes.
  void LoadGameContent() {
    gameContent_ = true;
    ResetCharacterStatics();
    ASSERT_TRUE(eng::LoadProject(rt, DICHROMA_CONTENT_DIR "/project.json"));
    if (!catalogue().manifest().Find("Player")) {
      ASSERT_TRUE(catalogue().LoadManifest(DICHROMA_CONTENT_DIR "/catalogue.json"));
    }
  }
  // Catalogue entries {address, file, type, labels}; files relative to dir().
  void SetManifest(const nlohmann::json& entries) {
    std::string err;
    if (!catalogue().SetManifest(nlohmann::json{{"assets", entries}}, dir(), "test manifest", &err))
      throw std::runtime_error("test manifest: " + err);
  }
  // Append a scene to the build list, made by code.
  void AddScene(const std::string& name, eng::SceneManager::Builder b) {
    auto list = rt.scenes().buildList();
    list.push_back({name, ""});
    rt.scenes().SetBuildList(list);
    rt.scenes().RegisterBuilder(name, std::move(b));
  }
  // Append a scene to the build list, read from a scene file under dir().
  void AddSceneFile(const std::string& name, const std::string& rel) {
    auto list = rt.scenes().buildList();
    list.push_back({name, eng::files::Join(dir(), rel)});
    rt.scenes().SetBuildList(list);
  }

 private:
  eng::RuntimeOptions PrepareOptions(eng::RuntimeOptions o) {
    if (o.contentDir.empty()) o.contentDir = dir_.path();
    return o;
  }
  static void ResetCharacterStatics() {
    PlayerMovement::ResetColourFlag();
    GameManager::_index = 0;
  }
  ScratchDir dir_;  // before rt: made first, removed last
  bool gameContent_ = false;

 public:
  eng::Runtime rt;
};

}  // namespace dichroma::test
