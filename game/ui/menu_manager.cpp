#include "game/ui/menu_manager.hpp"

#include <algorithm>

#include "engine/core/runtime.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/audio/audio_manager.hpp"
#include "game/flow/player_data.hpp"
#include "game/ui/setting.hpp"

namespace dichroma {

namespace {
// The menu animates smoothly on fast phone and desktop screens.
constexpr int kMenuFrameRate = 144;
}  // namespace

std::string menuManager::VersionText() { return "Version：" + eng::Runtime::Version(); }

void menuManager::Start() {
  auto& rt = runtime();
  rt.time().SetTargetFrameRate(kMenuFrameRate);
  if (auto* s = rt.FindObjectOfType<Setting>(true)) s->Init();
  AudioManager::Instance()->PlayBgm();
  // Dimmed with a padlock until the final level has unlocked the endless mode, but still
  // pressable: a press says what unlocks it.
  const bool unlocked = PlayerData::TempData().endlessActive;
  if (eng::Button* b = endlessButton.Get()) {
    // the look of a disabled button
    if (!unlocked) b->normalColor = b->highlightedColor = b->pressedColor = b->disabledColor;
    b->SetInteractable(true);
  }
  if (eng::Object* lock = endlessLock.Get()) lock->SetActive(!unlocked);
  if (eng::Object* hint = endlessHint.Get()) hint->SetActive(false);
}

void menuManager::OnEnable() {
  if (overlayHandler_) return;
  if (auto* ui = runtime().Get<eng::UISystem>()) {
    eng::Handle<menuManager> self(this);
    overlayHandler_ = ui->onOverlay.Add([self] {
      if (auto* m = self.Get()) m->DrawVersion();
    });
  }
}

void menuManager::OnDisable() {
  if (!overlayHandler_) return;
  if (auto* ui = runtime().Get<eng::UISystem>()) ui->onOverlay.Remove(overlayHandler_);
  overlayHandler_ = 0;
}

void menuManager::DrawVersion() {
  auto* ui = runtime().Get<eng::UISystem>();
  if (!ui) return;
  const eng::Vec2 screen = ui->screenSize();
  ui->Label(eng::Rect{screen.x - width, screen.y - height, width, height}, VersionText(), 32, eng::Color::White());
}

void menuManager::NewGameForEndless() {
  if (PlayerData::TempData().endlessActive) {
    runtime().scenes().LoadScene(std::string(kEndlessScene));
    return;
  }
  eng::Object* hint = endlessHint.Get();
  if (!hint) return;
  hint->SetActive(true);
  // a second press keeps the hint up for the full time again
  if (hintRoutine_) StopCoroutine(hintRoutine_);
  hintRoutine_ = StartCoroutine(HideHint());
}

eng::Routine menuManager::HideHint() {
  co_await eng::WaitForSecondsRealtime(kHintSeconds);
  hintRoutine_ = {};
  if (eng::Object* hint = endlessHint.Get()) hint->SetActive(false);
}

void menuManager::Level0() { runtime().scenes().LoadScene(0); }

void menuManager::QuitGame() { runtime().RequestQuit(); }

void menuManager::continueGame() {
  auto& scenes = runtime().scenes();
  const auto& d = PlayerData::TempData();
  const int last = scenes.sceneCountInBuildSettings() - 1;
  // clamp to the level scenes: never the menu, never past the last scene (in 64 bits:
  // the stored level may be INT_MAX)
  int index = static_cast<int>(std::clamp<long long>(static_cast<long long>(d.currentLevel) + 1, 1, std::max(1, last)));
  // the endless mode stays behind its lock, whatever the record says
  if (!d.endlessActive && index > 1 && scenes.buildList()[static_cast<size_t>(index)].name == kEndlessScene) index -= 1;
  scenes.LoadScene(index);
}

}  // namespace dichroma
