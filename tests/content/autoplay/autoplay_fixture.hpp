#pragma once
// The real content in a fresh headless runtime with the autoplayer, for replays of the
// stored solutions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/asset_catalogue.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/log.hpp"
#include "engine/engine.hpp"
#include "game/autoplay/autoplayer.hpp"
#include "game/autoplay/module_trial.hpp"
#include "game/flow/config.hpp"
#include "game/flow/game_manager.hpp"
#include "game/flow/speed_controller.hpp"
#include "game/maps/map_moduel.hpp"
#include "game/player/player_movement.hpp"
#include "tests/content/game_content.hpp"
#include "tests/content/story_levels.hpp"

namespace dichroma::test {

class AutoplayContent : public GameContent<> {
 protected:
  Autoplayer* autoplayer = nullptr;

  void SetUp() override {
    GameContent::SetUp();
    if (HasFatalFailure()) return;
    autoplayer = &rt.AddSystem<Autoplayer>(rt);
  }

  // Catalogue addresses carrying the label, in manifest order.
  std::vector<std::string> Labelled(const std::string& label) {
    std::vector<std::string> out;
    for (const auto& e : g.catalogue().manifest().entries())
      if (e.HasKey(label) && e.address != label) out.push_back(e.address);
    return out;
  }
  struct Run {
    bool completed = false;  // the goal was reached (its panel or the ending shows)
    bool dead = false;
    float x = 0;            // the character's x when the run ended
    double seconds = 0;     // game time played
    double mapSeconds = 0;  // game seconds from the map being laid to the end of the run
    std::string scene;
    std::string where;  // the map module or link room holding x, and x inside it
  };
  // "L_1_a + 21.9": the laid-out template (a child of the scene's map) that holds x.
  std::string Where(float x) {
    std::string best;
    float bestX = -1e9f;
    for (auto* m : rt.FindObjectsOfType<MapModuel>()) {
      const float mx = m->transform().position().x;
      if (mx <= x && mx > bestX) {
        bestX = mx;
        best = m->object().name();
      }
    }
    return best.empty() ? "" : best + " + " + std::to_string(x - bestX);
  }
  // Plays the active scene on the stored solutions until its goal, a death or the limit.
  Run Play(double limitSeconds = 120) {
    Run r;
    r.scene = rt.scenes().activeScene().name();
    double laid = -1;
    for (int i = 0; i < static_cast<int>(limitSeconds * 60); ++i) {
      rt.Frame(1.0 / 60);
      r.seconds += 1.0 / 60;
      GameManager* gm = GameManager::HasInstance() ? GameManager::Instance() : nullptr;
      if (gm && gm->mapReady && laid < 0) laid = rt.time().time();
      if (laid >= 0) r.mapSeconds = rt.time().time() - laid;
      PlayerMovement* p = gm ? gm->Player() : nullptr;
      if (!p) continue;
      r.x = p->transform().position().x;
      if (p->isDead) {
        r.dead = true;
        r.where = Where(r.x);
        return r;
      }
      if (gm->isGoalShow || !p->isActiveAndEnabled()) {  // the final goal disables the character
        r.completed = true;
        return r;
      }
    }
    r.where = Where(r.x);
    return r;
  }
  // Loads a story level with the generator's seed and the speed list position.
  void StartLevel(const std::string& level, int seed, int configIndex) {
    rt.clock().SetSource([seed] {
      eng::LocalTime t;
      t.millisecond = seed;
      return t;
    });
    GameManager::_index = configIndex;
    std::string err;
    auto c = g.catalogue().LoadNow<Config>("GameConfig", err);
    ASSERT_NE(c, nullptr) << err;
    SpeedController::Instance()->SetSpeed(c->Configs.at(static_cast<size_t>(configIndex)).Speed);
    ASSERT_TRUE(rt.scenes().LoadSceneNow(level));
  }

  int SpeedCount() {
    std::string err;
    auto c = g.catalogue().LoadNow<Config>("GameConfig", err);
    return c ? static_cast<int>(c->Configs.size()) : 0;
  }
};

}  // namespace dichroma::test
