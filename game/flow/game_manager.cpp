#include "game/flow/game_manager.hpp"

#include <functional>
#include <limits>
#include <string>

#include "engine/anim/animator.hpp"
#include "engine/assets/asset_catalogue.hpp"
#include "engine/core/platform.hpp"
#include "engine/core/runtime.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/follow_camera.hpp"
#include "engine/timeline/playable_director.hpp"
#include "engine/ui/button.hpp"
#include "game/ads/ads_manager.hpp"
#include "game/audio/audio_manager.hpp"
#include "game/core/focus_hook.hpp"
#include "game/diag/logger.hpp"
#include "game/flow/player_data.hpp"
#include "game/flow/speed_controller.hpp"
#include "game/player/player_movement.hpp"
#include "game/ui/dialog_panel.hpp"
#include "game/ui/ui_manager.hpp"

namespace dichroma {

namespace {
// Revival countdown, seconds of game time.
constexpr float kRebornSeconds = 3.0f;

// "Tutorial", "Tutorial_1": never frozen; "tutorial_1" is not a tutorial.
bool IsTutorialScene(const std::string& name) { return name.size() > 7 && name.compare(0, 8, "Tutorial") == 0; }

}  // namespace

PlayerMovement* GameManager::Player() const { return player.Get(); }

eng::Object* GameManager::Zero() {
  if (!_zero) _zero = runtime().Find("zero");
  return _zero.Get();
}

const ConfigInfo& GameManager::Entry(int i) {
  static const ConfigInfo kNone{};
  if (!config || config->Configs.empty()) {
    // read every airborne physics step: said once per scene
    if (!configFaultLogged) runtime().log().Error("GameManager: the speed list \"GameConfig\" is missing or empty");
    configFaultLogged = true;
    return kNone;
  }
  return config->Configs[static_cast<size_t>(i)];
}

const ConfigInfo& GameManager::TopConfig() {
  _index = 0;
  return Entry(_index);
}

const ConfigInfo& GameManager::NextConfig() {
  if (config && _index + 1 < static_cast<int>(config->Configs.size())) _index += 1;
  return Entry(_index);
}

const ConfigInfo& GameManager::CurConfig() {
  // Read every airborne physics step: once the entry is set, the refresh finishes at
  // once, so it is done here without starting (and allocating) a routine.
  if (curConfig) {
    curConfig = &Entry(_index);
    return *curConfig;
  }
  StartCoroutine(SetConfig());
  // an owner already being destroyed runs no routine
  if (!curConfig) curConfig = &Entry(_index);
  return *curConfig;
}

eng::Routine GameManager::SetConfig() {
  // the first read of a scene refreshes again at the end of the frame, picking up a
  // position moved later in that frame
  while (!curConfig) {
    curConfig = &Entry(_index);
    co_await eng::WaitForEndOfFrame();
  }
  curConfig = &Entry(_index);
}

void GameManager::Awake() {
  Singleton::Awake();
  auto& rt = runtime();
  isPauseShow = false;
  isLevelShow = false;
  isAddDeathNumber = false;
  // From the run's generator, not the clock: --random-seed repeats the layout, and the
  // run summary's seed repeats any run. The full non-negative range, so that levels of
  // many modules still reach every order.
  CurrentSeed = rt.random().Range(0, std::numeric_limits<int32_t>::max());

  if (auto* cat = rt.Get<eng::AssetCatalogue>()) {
    // the list first: the character reads its entry when it is created
    auto load = cat->LoadAssetAsync<Config>("GameConfig");
    load.Completed += [this](const eng::AsyncHandle<std::shared_ptr<Config>>& h) { config = h.Result(); };
    load.WaitForCompletion();
    if (load.Status() != eng::AsyncStatus::Succeeded)
      rt.log().Error("GameManager: the speed list \"GameConfig\" did not load: " + load.Error());
    load.Release();

    auto made = cat->InstantiateAsync("Player");
    made.Completed += [this](const eng::AsyncHandle<eng::Handle<eng::Object>>& h) {
      eng::Object* o = h.Result().Get();
      if (!o) {
        runtime().log().Error("GameManager: the character \"Player\" was not created: " + h.Error());
        return;
      }
      player = o->GetComponentInChildren<PlayerMovement>();
      if (!player) {
        runtime().log().Error("GameManager: the character \"Player\" has no PlayerMovement");
        return;
      }
      InitPlayer();
    };
    made.WaitForCompletion();
  } else {
    rt.log().Error("GameManager: no asset catalogue; no speed list and no character");
  }

  if (Instance() == this) FocusHook<GameManager>::Chain(rt.platform(), this);

  // a scene loaded from an open pause menu starts unpaused
  rt.time().SetTimeScale(1);
  AdsManager::Instance();
  gameState = GameState::Playing;
}

void GameManager::OnDestroy() {
  FocusHook<GameManager>::Unchain(runtime().platform(), this);
  Singleton::OnDestroy();
}

void GameManager::OnFocusChanged(bool focused) {
  if (focused) return;
  PlayerData::Flush();
  if (auto* log = runtime().FindObjectOfType<Logger>()) log->Flush();
  PlayerMovement* p = player.Get();
  // a level is running: not before the character exists, not dead (or counting down to
  // the revival), not at the goal, not already paused
  if (!p || p->isDead || gameOver || isGoalShow || isPauseShow) return;
  UIManager::Instance()->PauseBtn();
  // The menu stops the game only after its 0.21 s opening; a phone sent to the
  // background runs no frames in between, and its first frame back would run those 0.21 s
  // (up to a third of a second of game time) before the player sees anything.
  runtime().time().SetTimeScale(0);
}

void GameManager::InitPlayer() {
  auto& rt = runtime();
  eng::Object& body = player->object();
  if (auto* cam = rt.FindObjectOfType<eng::FollowCamera>()) cam->SetTarget(&body);
  else rt.log().Warning("GameManager: the scene has no follow camera");
  if (eng::Object* zero = Zero()) body.transform().SetPosition(zero->transform().position() + kPlayerOffset);
  else rt.log().Error("GameManager: the scene has no object \"zero\"");

  if (!mapReady) {
    if (IsTutorialScene(rt.scenes().activeScene().name())) {
      playerReady = true;
      return;
    }
    // frozen until the map generator reports the map laid out
    if (auto* rb = player->Rb()) rb->SetBodyType(eng::RigidbodyType2D::Static);
  }
  playerReady = true;
}

void GameManager::InitMap() {
  if (playerReady && player)
    if (auto* rb = player->Rb()) rb->SetBodyType(eng::RigidbodyType2D::Dynamic);
  mapReady = true;
}

void GameManager::Update() {
  if (!player) return;
  auto& rt = runtime();
  PlayerMovement* p = player.Get();
  gameOver = p->isDead;

  UIManager* ui = UIManager::Instance();
  if (ui->Btn_Resume)
    if (auto* b = ui->Btn_Resume->GetComponent<eng::Button>()) b->SetEnabled(!p->isDead);

  // A death while the pause menu opens (game time runs for its first 0.21 s) closes the
  // menu: Escape and resume do nothing while dead, so left open it would hold the player
  // there for good. The death panel follows in this same frame.
  if (isPauseShow && gameOver && !isGoalShow && !showDeath) StartCoroutine(ui->ClosePauseMenu());

  if (!isPauseShow && gameOver && !isGoalShow && !showDeath) {
    AudioManager::Instance()->StopBgm();
    AudioManager::Instance()->PlayDeadAFX();
    // the design's deadUI(true), with the panel held back 0.6 s of real time so the
    // player sees the hit first
    ui->DeadUIAfterDeath();
    showDeath = true;
    auto& prefs = rt.prefs();
    if (rt.scenes().activeScene().name() == "endless1") {
      prefs.AddInt(PlayerData::kEndLessDeathNumber, 1);
      isAddDeathNumber = true;
    } else if (!isAddDeathNumber) {
      // once per load of the scene: revivals do not count again
      prefs.AddInt(PlayerData::kDeathNumber, 1);
      // and the record's story deaths, which the final screen shows, count the same way
      PlayerData::AddDeathCount();
      isAddDeathNumber = true;
    }
  }

  auto& in = rt.input();
  if (in.GetBackDown() && !gameOver && !isGoalShow) {
    if (isPauseShow || isLevelShow) {
      StartCoroutine(ui->ClosePauseMenu());
      isLevelShow = false;
    } else {
      StartCoroutine(ui->OpenPauseMenu());
    }
  }

  // Taps on the screen's halves and the jump and switch keys reach a waiting line through
  // the character (ContinueDialog); Enter has no other use in a running level.
  if (in.GetKeyDown(SDLK_RETURN) || in.GetKeyDown(SDLK_KP_ENTER)) ContinueDialog();
}

bool GameManager::DialogWaits() const {
  return gameState == GameState::DialogWait && !isPauseShow && !gameOver && !isGoalShow;
}

bool GameManager::ContinueDialog() {
  if (!DialogWaits()) return false;
  ResumeTimeline();
  return true;
}

void GameManager::NewGame() {
  auto& sc = runtime().scenes();
  sc.LoadScene(sc.activeScene().buildIndex());
}

void GameManager::NextLevel() {
  auto& rt = runtime();
  auto& sc = rt.scenes();
  const int next = sc.activeScene().buildIndex() + 1;
  if (next >= sc.sceneCountInBuildSettings()) {
    rt.log().Error("GameManager: \"" + sc.activeScene().name() +
                   "\" is the last scene of the build; there is no next level");
    return;
  }
  sc.LoadScene(next);
}

void GameManager::MainMenu() { runtime().scenes().LoadScene(0); }

void GameManager::Reborn() { StartCoroutine(RebornRoutine()); }

eng::Routine GameManager::RebornRoutine() {
  auto& rt = runtime();
  float countDown = kRebornSeconds;
  std::string shown;
  while (countDown > 0) {
    countDown -= rt.time().fixedDeltaTime();
    const char* text = countDown <= 0 ? "" : countDown <= 1 ? "1" : countDown <= 2 ? "2" : "3";
    UIManager::Instance()->SetSubtitle(text);
    // a beep for each of "3", "2", "1", the go when the subtitle clears
    if (shown != text) {
      if (*text) AudioManager::Instance()->PlayCountdownAFX();
      else AudioManager::Instance()->PlayCountdownGoAFX();
      shown = text;
    }
    co_await eng::WaitForFixedUpdate();
  }
  PlayerMovement* p = player.Get();
  if (!p) co_return;
  if (p->anim) p->anim->Play("run");
  PlayerMovement::stableSpeed = SpeedController::Instance()->StableSpeed();
  p->isDead = false;
  p->isReviving = false;
  p->isAnimDone = false;
  showDeath = false;
  // the death stopped the music; the run goes on with it
  AudioManager::Instance()->PlayBgm();
  AdsManager::Instance()->OnRevived();
}

void GameManager::PauseTimeline(eng::PlayableDirector* director) {
  CurrentDirector = director;
  if (director) director->Pause();
  if (auto* panel = UIManager::Instance()->DialogPanel.Get()) panel->ToggleWaitTip(true);
}

void GameManager::ResumeTimeline() {
  if (auto* d = CurrentDirector.Get()) d->Resume();
  if (auto* panel = UIManager::Instance()->DialogPanel.Get()) panel->ToggleWaitTip(false);
  // The line waits no longer: the next tap is the character's again. (Left at DialogWait,
  // every later tap of the scene would be taken for the dialog.)
  if (gameState == GameState::DialogWait) gameState = GameState::Playing;
}

void GameManager::FinishDialog() {
  if (auto* panel = UIManager::Instance()->DialogPanel.Get()) {
    panel->ToggleDialogueBox(false);
    panel->ToggleWaitTip(false);
  }
  // no line waits any more: presses go to the character again
  if (gameState == GameState::DialogWait) gameState = GameState::Playing;
}

}  // namespace dichroma
